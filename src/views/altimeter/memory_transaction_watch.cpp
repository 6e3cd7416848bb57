#include "views/altimeter/memory_transaction_watch.h"

#include "ui/qt_altimeter_listener.h"

namespace kavro {

MemoryTransactionWatch::MemoryTransactionWatch(QtAltimeterListener& listener, QObject* parent)
    : QObject(parent) {
  connect(&listener, &QtAltimeterListener::linkState, this,
          &MemoryTransactionWatch::LinkStateChanged);
  connect(&listener, &QtAltimeterListener::memoryWriteAnswered, this,
          [this](int address, bool matched) {
            if (active_ && !matched)
              current_.refused.push_back(address);
          });
  connect(&listener, &QtAltimeterListener::memoryReadDisagreed, this,
          [this](int address, int first, int second) {
            if (active_)
              current_.disagreed.push_back({address, first, second});
          });
  connect(&listener, &QtAltimeterListener::profileRead, this,
          [this](int /*profileNumber*/, const Profile& profile) {
            if (active_)
              current_.profile = profile;
          });
  connect(&listener, &QtAltimeterListener::telemetryChannelRead, this, [this](int channel) {
    if (active_)
      current_.channel = channel;
  });
  connect(&listener, &QtAltimeterListener::latchTimesRead, this,
          [this](const std::array<float, 4>& seconds) {
            if (active_)
              current_.latchTimes = seconds;
          });
}

void MemoryTransactionWatch::Expect(LinkState state, Done done) {
  expected_.push_back({state, std::move(done)});
}

void MemoryTransactionWatch::LinkStateChanged(LinkState state) {
  if (active_ && state != active_->state) {
    // Every transaction returns to Waiting; Idle is a lost line and
    // Connecting a new link-up, both before the altimeter finished.
    current_.completed = state == LinkState::Waiting;
    Expected ended = std::move(*active_);
    active_.reset();
    MemoryTransaction outcome = std::move(current_);
    current_ = {};
    ended.done(outcome);
  }
  if (!active_ && !expected_.empty() && expected_.front().state == state) {
    active_ = std::move(expected_.front());
    expected_.pop_front();
    current_ = {};
    current_.state = state;
  }
}

} // namespace kavro
