/*
 * Connects the tool to an altimeter and lets a command thread wait for what the link's engine
 * reports. The engine calls the listener methods from its port thread. Each call stores its report
 * in events_ or state_ under mutex_ and wakes waiters through changed_. WaitUntil looks at the
 * LinkWatch without the lock, then checks the caller's condition and the failure fields, sleeping
 * at most 100 ms between checks. Connect comes first, and Finish or the destructor closes the
 * port.
 */
#include "cli/link_session.h"

#include <fmt/format.h>

namespace kavro::cli {

LinkSession::LinkSession(std::chrono::seconds silenceLimit, std::string tracePath)
    : watch_(silenceLimit) {
  link_.SetTracePath(std::move(tracePath));
}

LinkSession::~LinkSession() {
  // The port thread reports to this object, so it ends while this is whole.
  (void)link_.Disconnect();
}

// The change runs under the lock but the notify comes after it, so a woken waiter can take the
// lock at once.
void LinkSession::Changed(const std::function<void()>& change) {
  {
    std::lock_guard lock(mutex_);
    change();
  }
  changed_.notify_all();
}

Status LinkSession::Connect(const std::string& port) {
  // Anything but kOpenOk fails with the link's own open error, before any waiting.
  if (link_.Connect(port) != Tserial_event::kOpenOk)
    return Status::Fail(link_.LastOpenError());
  return WaitReady("the altimeter's prompt");
}

Status LinkSession::WaitUntil(const std::function<bool(const LinkEvents&)>& done,
                              const std::string& waitingFor,
                              const std::function<void(const LinkEvents&)>& onWake) {
  std::unique_lock lock(mutex_);
  for (;;) {
    // The watch asks the engine, which reports to this object inside its
    // own lock: this lock is not held meanwhile.
    lock.unlock();
    const std::optional<LinkOverrun> overrun = watch_.Look(link_);
    lock.lock();
    // done is tested before the failures, so a condition met in the same wake as a hangup or
    // failure still succeeds.
    if (done(events_))
      return Status::Ok();
    if (!events_.failure.empty())
      return Status::Fail(events_.failure);
    if (events_.hungUp)
      return Status::Fail(fmt::format("the altimeter hung up while waiting for {}", waitingFor));
    if (overrun)
      return Status::Fail(overrun->Message(waitingFor));
    // The timed wait makes sure the watch is looked at again even when no report arrives. onWake
    // runs after every wake, timed out or not, with the lock held.
    changed_.wait_for(lock, std::chrono::milliseconds(100));
    if (onWake)
      onWake(events_);
  }
}

Status LinkSession::WaitReady(const std::string& waitingFor) {
  // Tests state_, the last state the engine reported; waitingFor only words the failure messages.
  return WaitUntil([this](const LinkEvents&) { return state_ == LinkState::Ready; }, waitingFor);
}

void LinkSession::WithEvents(const std::function<void(LinkEvents&)>& f) {
  std::lock_guard lock(mutex_);
  f(events_);
}

Status LinkSession::Finish() {
  return link_.Disconnect();
}

void LinkSession::LinkStateChanged(LinkState state) {
  Changed([&] {
    state_ = state;
    events_.transactions.LinkStateChanged(state);
  });
}
void LinkSession::PortClosed() {
  Changed([&] { events_.hungUp = true; });
}
void LinkSession::BaroValue(const BaroReading& reading) {
  Changed([&] { events_.baro.push_back(reading); });
}
void LinkSession::AccValue(int32_t counts) {
  Changed([&] { events_.acc.push_back(counts); });
}
void LinkSession::VersionReplyStored() {
  Changed([&] { events_.transactions.VersionReplyStored(); });
}
void LinkSession::PyroReplyStored() {
  Changed([&] { events_.transactions.PyroReplyStored(); });
}
// Unlike the other reports this one does not notify, so a waiter sees progress at its next wake,
// at latest after its 100 ms timeout.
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
void LinkSession::MemoryReadDisagreed(uint8_t address, uint8_t first, uint8_t second) {
  Changed([&] { events_.transactions.MemoryReadDisagreed(address, first, second); });
}
void LinkSession::MemoryWriteAnswered(uint8_t address, bool matched) {
  Changed([&] { events_.transactions.MemoryWriteAnswered(address, matched); });
}
void LinkSession::MemoryByteRead(uint8_t address, uint8_t value) {
  Changed([&] { events_.transactions.MemoryByteRead(address, value); });
}
void LinkSession::ProfileRead(int32_t profileNumber, const Profile& profile) {
  Changed([&] { events_.transactions.ProfileRead(profileNumber, profile); });
}
void LinkSession::TelemetryChannelRead(int32_t channel) {
  Changed([&] { events_.transactions.TelemetryChannelRead(channel); });
}
void LinkSession::LatchTimesRead(const std::array<float, 4>& seconds) {
  Changed([&] { events_.transactions.LatchTimesRead(seconds); });
}

} // namespace kavro::cli
