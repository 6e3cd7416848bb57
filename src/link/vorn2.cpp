/*
 * Carries out the altimeter model's commands and its state reporting. Commands that need a link
 * state refuse without sending anything when the link is not in it. Otherwise they set the new
 * state and receive scratch, send their bytes and only then call NotifyStateChange, all under the
 * lock shared with ReceiveByte. Listener calls for the light, status texts and state go out only
 * on a real change. waitNumber_ counts distinct waits, and CurrentWait hands it to a deadline
 * watcher.
 */
#include "link/vorn2.h"

#include <fmt/format.h>

namespace kavro {

TVORN2::TVORN2(AltimeterReplies& replies, ByteOutput& port, AltimeterListener& listener)
    : replies_(replies), port_(port), listener_(listener) {
  // StatusTexts start empty, so this text counts as a change and reaches the listener.
  SetStatusText(0, "COM Port not set");
}

void TVORN2::Send(const uint8_t* bytes, int32_t length) {
  port_.sendData(bytes, length);
}

void TVORN2::SetLight(uint32_t color) {
  // Called with the lock held; an unchanged colour is not passed to the listener.
  if (ReadyLightColor == color)
    return;
  ReadyLightColor = color;
  listener_.ReadyLightChanged(color);
}

void TVORN2::SetStatusText(int index, const std::string& text) {
  Lock lock(mutex_);
  SetStatusTextLocked(index, text);
}

void TVORN2::SetStatusTextLocked(int index, std::string_view text) {
  if (index < 0 || index > 2 || StatusTexts[static_cast<size_t>(index)] == text)
    return;
  StatusTexts[static_cast<size_t>(index)] = text;
  listener_.StatusTextChanged(index, StatusTexts[static_cast<size_t>(index)]);
}

void TVORN2::NotifyStateChange() {
  // An unchanged state returns here without bumping waitNumber_, which is why LinkUp and
  // SendClosingCommand bump it themselves to start a new wait in the same state.
  if (notifiedState_ == linkState_)
    return;
  // The handshake's second prompt is awaited as part of the first.
  const bool handshakeGoesOn = afterLinkUp_ && linkState_ == LinkState::Waiting;
  // After LinkUp, Connecting keeps afterLinkUp_ true and bumps the count. The next Waiting
  // continues the handshake, so the flag stays and the count does not move. The next Ready, or any
  // state but Connecting, clears the flag and bumps the count.
  afterLinkUp_ = handshakeGoesOn || linkState_ == LinkState::Connecting;
  if (!handshakeGoesOn)
    ++waitNumber_;
  notifiedState_ = linkState_;
  listener_.LinkStateChanged(linkState_);
}

Status TVORN2::Refuse(bool showMessage) {
  // Every refusal fails with the same one-line text; showMessage only decides whether RefusalShown
  // is raised.
  if (showMessage)
    listener_.RefusalShown();
  return Status::Fail(kRefusalLine);
}

void TVORN2::FailDownload(const std::string& why) {
  // A no-op outside Downloading, so LinkUp calls it unconditionally; it drops the partial flight
  // and leaves linkState_ to its caller.
  if (linkState_ != LinkState::Downloading)
    return;
  download_.reset();
  listener_.DownloadFailed(why + "; the flight held before is unchanged");
}

void TVORN2::LinkUp(int32_t flag) {
  if (flag != 1)
    return;
  Lock lock(mutex_);
  FailDownload("download abandoned: the link was restarted");
  linkState_ = LinkState::Connecting;
  // A link-up begins a new wait even when the link was already connecting.
  afterLinkUp_ = true;
  ++waitNumber_;
  Send('\r');
  NotifyStateChange();
}

void TVORN2::LinkLost() {
  Lock lock(mutex_);
  if (linkState_ == LinkState::Downloading)
    FailDownload(recordTotal_ > 0 ? fmt::format("the altimeter hung up after {} of {} records",
                                                recordIndex_, recordTotal_)
                                  : std::string("the altimeter hung up before the flight data"));
  linkState_ = LinkState::Idle;
  // Nothing answers any more: the light and the link text must not go on
  // saying "Altimeter Ready".
  SetLight(kRed);
  SetStatusTextLocked(1, "No Com w/ Altimeter");
  NotifyStateChange();
}

void TVORN2::AbortDownload(const std::string& why) {
  Lock lock(mutex_);
  if (linkState_ != LinkState::Downloading)
    return;
  FailDownload(why);
  linkState_ = LinkState::Idle;
  NotifyStateChange();
}

bool TVORN2::IsReady() const {
  Lock lock(mutex_);
  return linkState_ == LinkState::Ready;
}

Status TVORN2::SendCommandByte(char command) {
  Lock lock(mutex_);
  if (linkState_ != LinkState::Ready)
    return Refuse(true);
  linkState_ = LinkState::Waiting;
  SetLight(kRed);
  SetStatusTextLocked(1, "Altimeter Busy");
  Send(static_cast<uint8_t>(command));
  NotifyStateChange();
  return Status::Ok();
}

void TVORN2::SendClosingCommandLocked(int32_t number) {
  linkState_ = LinkState::Waiting;
  // The number goes out as one ASCII digit, so 1 sends 'c' then '1'.
  const uint8_t bytes[2] = {'c', static_cast<uint8_t>('0' + number)};
  Send(bytes, 2);
}

Status TVORN2::SendClosingCommand(int32_t number) {
  // Accepted in any link state: unlike the other commands it checks nothing before sending.
  Lock lock(mutex_);
  // Its prompt is a wait of its own, even when the link was waiting already.
  afterLinkUp_ = false;
  ++waitNumber_;
  SendClosingCommandLocked(number);
  NotifyStateChange();
  return Status::Ok();
}

Status TVORN2::StartRadioTest() {
  Lock lock(mutex_);
  if (linkState_ != LinkState::Ready)
    return Refuse(true);
  linkState_ = LinkState::RadioTesting;
  Send('r');
  NotifyStateChange();
  return Status::Ok();
}

Status TVORN2::RequestPyroStatus() {
  Lock lock(mutex_);
  if (linkState_ != LinkState::Ready)
    return Refuse(true);
  linkState_ = LinkState::ReadingPyroStatus;
  linkSubState_ = 1;
  Send('s');
  NotifyStateChange();
  return Status::Ok();
}

Status TVORN2::RequestVersion() {
  Lock lock(mutex_);
  if (linkState_ != LinkState::Ready)
    return Refuse(true);
  linkState_ = LinkState::ReadingVersion;
  linkSubState_ = 1;
  versionLine_[0].clear();
  versionLine_[1].clear();
  Send('v');
  NotifyStateChange();
  return Status::Ok();
}

Status TVORN2::StartDownload() {
  Lock lock(mutex_);
  if (linkState_ != LinkState::Ready)
    return Refuse(false);
  // The listener hears DownloadStarted and progress 0 of kMaxSampleCount before the 'd' goes out;
  // the record buffer reserves four entries per sample.
  listener_.DownloadStarted();
  listener_.DownloadProgress(0, RocketDB::kMaxSampleCount);
  download_ = std::make_unique<DownloadedFlight>();
  download_->records.reserve(static_cast<size_t>(RocketDB::kMaxSampleCount) * 4);
  recordIndex_ = 0;
  recordTotal_ = 0;
  byteIndex_ = 0;
  linkState_ = LinkState::Downloading;
  linkSubState_ = 0;
  Send('d');
  NotifyStateChange();
  return Status::Ok();
}

Status TVORN2::BeginSensorStream() {
  Lock lock(mutex_);
  if (linkState_ != LinkState::Ready)
    return Refuse(false);
  listener_.SensorWindowShown(true);
  linkState_ = LinkState::StreamingSensors;
  linkSubState_ = 1;
  Send('a');
  NotifyStateChange();
  return Status::Ok();
}

Status TVORN2::StopSensorStream() {
  Lock lock(mutex_);
  if (linkState_ != LinkState::StreamingSensors)
    return Refuse(false);
  listener_.SensorWindowShown(false);
  linkState_ = LinkState::Waiting;
  Send('\r');
  NotifyStateChange();
  return Status::Ok();
}

void TVORN2::CalibrationStep() {
  Lock lock(mutex_);
  // calibrationStep_ cycles 0 to 3. Step 0 sets Idle and sends 'a'. Steps 1, 2 and 3 enter
  // kCalibrationPositions[0], [1] and [2] (+1 g, 0 g, -1 g) without sending. The fourth call wraps
  // back to 0.
  switch (calibrationStep_) {
  case 0:
    linkState_ = LinkState::Idle;
    Send('a');
    break;
  default:
    linkSubState_ = 1;
    linkState_ = kCalibrationPositions[static_cast<size_t>(calibrationStep_ - 1)];
    break;
  }
  calibrationStep_ = (calibrationStep_ + 1) % 4;
  NotifyStateChange();
}

void TVORN2::CancelCalibration() {
  Lock lock(mutex_);
  calibrationStep_ = 0;
  CalibrationActive = false;
  // Only a summing state is forced to Idle; any other state is left as it is.
  if (linkState_ == LinkState::CalibratingPlusOneG || linkState_ == LinkState::CalibratingZeroG ||
      linkState_ == LinkState::CalibratingMinusOneG)
    linkState_ = LinkState::Idle;
  NotifyStateChange();
}

LinkState TVORN2::GetLinkState() const {
  Lock lock(mutex_);
  return linkState_;
}
int32_t TVORN2::GetLinkSubState() const {
  Lock lock(mutex_);
  return linkSubState_;
}
LinkWait TVORN2::CurrentWait() const {
  Lock lock(mutex_);
  // Read under one lock, so the state, flag and count all belong to the same moment.
  return {linkState_, afterLinkUp_, waitNumber_};
}
std::string TVORN2::GetStatusText(int index) const {
  Lock lock(mutex_);
  // An index outside 0..2 gives an empty string.
  return index >= 0 && index <= 2 ? StatusTexts[static_cast<size_t>(index)] : std::string();
}
uint32_t TVORN2::GetReadyLightColor() const {
  Lock lock(mutex_);
  return ReadyLightColor;
}
Profile TVORN2::GetProfileIn() const {
  Lock lock(mutex_);
  return ProfileIn;
}
Profile TVORN2::GetProfileOut() const {
  Lock lock(mutex_);
  return ProfileOut;
}
std::array<float, 4> TVORN2::GetLatchTimes() const {
  Lock lock(mutex_);
  return LatchTimes;
}
uint8_t TVORN2::GetMemAddress() const {
  Lock lock(mutex_);
  return MemAddress;
}

Status TVORN2::FillRams() {
  return Status::Fail("the altimeter has no command to fill its RAMs");
}
Status TVORN2::UploadFirmwareImage(const std::string& /*path*/) {
  return Status::Fail("the altimeter has no command to take a firmware image");
}

} // namespace kavro
