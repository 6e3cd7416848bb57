#include "link/vorn2.h"

#include <fmt/format.h>

namespace kavro {

TVORN2::TVORN2(RocketDB& db, ByteOutput& port, AltimeterListener& listener)
    : db_(db), port_(port), listener_(listener) {
  SetStatusText(0, "COM Port not set");
}

void TVORN2::Send(const uint8_t* bytes, int32_t length) {
  port_.sendData(bytes, length);
}

void TVORN2::SetLight(uint32_t color) {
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
  if (notifiedState_ == LinkState)
    return;
  notifiedState_ = LinkState;
  listener_.LinkStateChanged(LinkState);
}

bool TVORN2::Refuse(bool showMessage) {
  if (showMessage)
    listener_.RefusalShown();
  return false;
}

void TVORN2::FailDownload(const std::string& why) {
  if (LinkState != 8)
    return;
  download_.reset();
  listener_.DownloadFailed(why + "; the flight held before is unchanged");
}

void TVORN2::LinkUp(int32_t flag) {
  if (flag != 1)
    return;
  Lock lock(mutex_);
  FailDownload("download abandoned: the link was restarted");
  LinkState = 0;
  Send('\r');
  NotifyStateChange();
}

void TVORN2::LinkLost() {
  Lock lock(mutex_);
  if (LinkState == 8)
    FailDownload(recordTotal_ > 0 ? fmt::format("the altimeter hung up after {} of {} records",
                                                recordIndex_, recordTotal_)
                                  : std::string("the altimeter hung up before the flight data"));
  LinkState = -1;
  NotifyStateChange();
}

void TVORN2::AbortDownload(const std::string& why) {
  Lock lock(mutex_);
  if (LinkState != 8)
    return;
  FailDownload(why);
  LinkState = -1;
  NotifyStateChange();
}

bool TVORN2::IsReady() const {
  Lock lock(mutex_);
  return LinkState == 2;
}

bool TVORN2::SendCommandByte(char command) {
  Lock lock(mutex_);
  if (LinkState != 2)
    return Refuse(true);
  LinkState = 1;
  SetLight(kRed);
  SetStatusTextLocked(1, "Altimeter Busy");
  Send(static_cast<uint8_t>(command));
  NotifyStateChange();
  return true;
}

void TVORN2::SendClosingCommandLocked(int32_t number) {
  LinkState = 1;
  const uint8_t bytes[2] = {'c', static_cast<uint8_t>('0' + number)};
  Send(bytes, 2);
}

bool TVORN2::SendClosingCommand(int32_t number) {
  Lock lock(mutex_);
  SendClosingCommandLocked(number);
  NotifyStateChange();
  return true;
}

bool TVORN2::StartRadioTest() {
  Lock lock(mutex_);
  if (LinkState != 2)
    return Refuse(true);
  LinkState = 20;
  Send('r');
  NotifyStateChange();
  return true;
}

bool TVORN2::RequestPyroStatus() {
  Lock lock(mutex_);
  if (LinkState != 2)
    return Refuse(true);
  LinkState = 5;
  LinkSubState = 1;
  Send('s');
  NotifyStateChange();
  return true;
}

bool TVORN2::RequestVersion() {
  Lock lock(mutex_);
  if (LinkState != 2)
    return Refuse(true);
  LinkState = 6;
  LinkSubState = 1;
  versionLine_[0].clear();
  versionLine_[1].clear();
  Send('v');
  NotifyStateChange();
  return true;
}

bool TVORN2::StartDownload() {
  Lock lock(mutex_);
  if (LinkState != 2)
    return false;
  listener_.DownloadStarted();
  listener_.DownloadProgress(0, RocketDB::kMaxSampleCount);
  download_ = std::make_unique<DownloadedFlight>();
  download_->records.reserve(static_cast<size_t>(RocketDB::kMaxSampleCount) * 4);
  recordIndex_ = 0;
  recordTotal_ = 0;
  byteIndex_ = 0;
  LinkState = 8;
  LinkSubState = 0;
  Send('d');
  NotifyStateChange();
  return true;
}

bool TVORN2::BeginSensorStream() {
  Lock lock(mutex_);
  if (LinkState != 2)
    return false;
  listener_.SensorWindowShown(true);
  LinkState = 3;
  LinkSubState = 1;
  Send('a');
  NotifyStateChange();
  return true;
}

bool TVORN2::StopSensorStream() {
  Lock lock(mutex_);
  if (LinkState != 3)
    return false;
  listener_.SensorWindowShown(false);
  LinkState = 1;
  Send('\r');
  NotifyStateChange();
  return true;
}

int32_t TVORN2::CalibrationStep() {
  Lock lock(mutex_);
  switch (calibrationStep_) {
  case 0:
    LinkState = -1;
    Send('a');
    break;
  default:
    LinkSubState = 1;
    LinkState = 9 + calibrationStep_; // 10, 11, 12 for +1 g, 0 g, -1 g
    break;
  }
  calibrationStep_ = (calibrationStep_ + 1) % 4;
  NotifyStateChange();
  return 0;
}

int32_t TVORN2::GetLinkState() const {
  Lock lock(mutex_);
  return LinkState;
}
int32_t TVORN2::GetLinkSubState() const {
  Lock lock(mutex_);
  return LinkSubState;
}
std::string TVORN2::GetStatusText(int index) const {
  Lock lock(mutex_);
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

} // namespace kavro
