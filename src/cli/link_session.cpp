#include "cli/link_session.h"

#include <fmt/format.h>

#include "core/file_io.h"

namespace kavro::cli {

LinkSession::LinkSession(RocketDB& db, std::chrono::seconds silenceLimit, std::string tracePath)
    : silenceLimit_(silenceLimit), tracePath_(std::move(tracePath)),
      start_(std::chrono::steady_clock::now()), engine_(db, output_, *this) {}

LinkSession::~LinkSession() {
  port_.disconnectAndWait();
}

void LinkSession::Changed(const std::function<void()>& change) {
  {
    std::lock_guard lock(mutex_);
    change();
  }
  changed_.notify_all();
}

void LinkSession::Trace(char direction, const uint8_t* bytes, int32_t length) {
  if (tracePath_.empty())
    return;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  std::lock_guard lock(mutex_);
  for (int32_t i = 0; i < length; ++i)
    trace_ += fmt::format("{:.6f} {} {:02X}\n", seconds, direction, bytes[i]);
}

int32_t LinkSession::TracingOutput::sendData(const uint8_t* data, int32_t length) {
  session_.Trace('>', data, length);
  return session_.port_.sendData(data, length);
}

Status LinkSession::Connect(const std::string& port) {
  port_.setOnByteReceived([this](uint8_t byte) {
    Trace('<', &byte, 1);
    {
      std::lock_guard lock(mutex_);
      lastByte_ = std::chrono::steady_clock::now();
    }
    engine_.ReceiveByte(byte);
  });
  port_.setOnDisconnected([this] {
    engine_.LinkLost();
    Changed([&] { events_.hungUp = true; });
  });
  {
    std::lock_guard lock(mutex_);
    lastByte_ = std::chrono::steady_clock::now();
  }
  if (port_.connect(port) != Tserial_event::kOpenOk)
    return Status::Fail(port_.lastOpenError());
  engine_.LinkUp(1);
  return WaitReady("the altimeter's prompt");
}

Status LinkSession::WaitUntil(const std::function<bool(const LinkEvents&)>& done,
                              const std::string& waitingFor,
                              const std::function<void(const LinkEvents&)>& onWake) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (done(events_))
      return Status::Ok();
    if (!events_.failure.empty())
      return Status::Fail(events_.failure);
    if (events_.hungUp)
      return Status::Fail(fmt::format("the altimeter hung up while waiting for {}", waitingFor));
    if (std::chrono::steady_clock::now() - lastByte_ > silenceLimit_)
      return Status::Fail(fmt::format("no reply from the altimeter for {} seconds while waiting "
                                      "for {}",
                                      silenceLimit_.count(), waitingFor));
    changed_.wait_for(lock, std::chrono::milliseconds(100));
    if (onWake)
      onWake(events_);
  }
}

Status LinkSession::WaitReady(const std::string& waitingFor) {
  return WaitUntil([this](const LinkEvents&) { return state_ == 2; }, waitingFor);
}

void LinkSession::WithEvents(const std::function<void(LinkEvents&)>& f) {
  std::lock_guard lock(mutex_);
  f(events_);
}

Status LinkSession::Finish() {
  port_.disconnectAndWait();
  if (tracePath_.empty())
    return Status::Ok();
  std::string trace;
  {
    std::lock_guard lock(mutex_);
    trace = trace_;
  }
  return WriteFileAtomically(tracePath_, trace);
}

void LinkSession::LinkStateChanged(int32_t state) {
  Changed([&] { state_ = state; });
}
void LinkSession::BaroValue(const BaroReading& reading) {
  Changed([&] { events_.baro.push_back(reading); });
}
void LinkSession::AccValue(int32_t counts) {
  Changed([&] { events_.acc.push_back(counts); });
}
void LinkSession::VersionReplyStored() {
  Changed([&] { events_.versionStored = true; });
}
void LinkSession::PyroReplyStored() {
  Changed([&] { events_.pyroStored = true; });
}
void LinkSession::DownloadProgress(int32_t position, int32_t maximum) {
  // Every record lands here; only the waiting command looks at it.
  std::lock_guard lock(mutex_);
  events_.progress = position;
  events_.progressMaximum = maximum;
}
void LinkSession::DownloadFinished(std::unique_ptr<DownloadedFlight> flight) {
  Changed([&] { events_.flight = std::move(flight); });
}
void LinkSession::DownloadFailed(const std::string& why) {
  Changed([&] { events_.failure = why; });
}
void LinkSession::MemoryWriteAnswered(uint8_t address, bool matched) {
  Changed([&] {
    ++events_.writesAnswered;
    if (!matched)
      events_.refusedAddresses.push_back(address);
  });
}
void LinkSession::ProfileRead(int32_t, const Profile& profile) {
  Changed([&] {
    events_.profileRead = true;
    events_.profile = profile;
  });
}
void LinkSession::TelemetryChannelRead(int32_t channel) {
  Changed([&] {
    events_.channelRead = true;
    events_.channel = channel;
  });
}
void LinkSession::LatchTimesRead(const std::array<float, 4>& seconds) {
  Changed([&] {
    events_.latchRead = true;
    events_.latchTimes = seconds;
  });
}

} // namespace kavro::cli
