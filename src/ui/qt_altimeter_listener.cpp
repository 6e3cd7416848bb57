/*
 * Takes the altimeter's events from whatever thread calls it and turns each into a Qt signal
 * emitted on this object's thread. Every handler copies its arguments into a lambda that
 * OnGuiThread queues, so emits and updates of statusTexts_, readyLight_ and recorder_ run one at a
 * time on that thread. Events that concern recorder_ reach it before the matching signal, so a
 * slot sees the recorder already updated.
 */
#include "ui/qt_altimeter_listener.h"

namespace kavro {

QtAltimeterListener::QtAltimeterListener(QObject* parent) : QObject(parent) {}

template <typename F> void QtAltimeterListener::OnGuiThread(F effect) {
  // Queued even on the object's own thread, so the effect never runs inside the caller's call and
  // always after effects posted earlier.
  QMetaObject::invokeMethod(this, std::move(effect), Qt::QueuedConnection);
}

void QtAltimeterListener::StatusTextChanged(int index, const std::string& text) {
  // Converted while the caller's string is still alive; an out-of-range index is not stored but is
  // still emitted.
  OnGuiThread([this, index, text = QString::fromStdString(text)] {
    if (index >= 0 && index < static_cast<int>(statusTexts_.size()))
      statusTexts_[index] = text;
    emit statusText(index, text);
  });
}

void QtAltimeterListener::ReadyLightChanged(uint32_t color) {
  OnGuiThread([this, color] {
    readyLight_ = color;
    emit readyLight(color);
  });
}

void QtAltimeterListener::LinkStateChanged(LinkState state) {
  OnGuiThread([this, state] {
    recorder_.LinkStateChanged(state);
    // Taken right after the state is recorded, so transactionFinished follows linkState for the
    // same state.
    std::optional<TransactionOutcome> ended = recorder_.TakeEnded();
    emit linkState(state);
    if (ended)
      emit transactionFinished(*ended);
  });
}

void QtAltimeterListener::PortClosed() {
  OnGuiThread([this] { emit portClosed(); });
}

void QtAltimeterListener::RefusalShown() {
  OnGuiThread([this] { emit refusalShown(); });
}

void QtAltimeterListener::SensorWindowShown(bool shown) {
  OnGuiThread([this, shown] { emit sensorWindowShown(shown); });
}

void QtAltimeterListener::BaroValue(const BaroReading& reading) {
  OnGuiThread([this, reading] { emit baroValue(reading); });
}

void QtAltimeterListener::AccValue(int32_t counts) {
  OnGuiThread([this, counts] { emit accValue(counts); });
}

void QtAltimeterListener::VersionReplyStored() {
  OnGuiThread([this] {
    recorder_.VersionReplyStored();
    emit versionReplyStored();
  });
}

void QtAltimeterListener::PyroReplyStored() {
  OnGuiThread([this] {
    recorder_.PyroReplyStored();
    emit pyroReplyStored();
  });
}

void QtAltimeterListener::DownloadStarted() {
  OnGuiThread([this] { emit downloadStarted(); });
}

void QtAltimeterListener::DownloadProgress(int32_t position, int32_t maximum) {
  OnGuiThread([this, position, maximum] { emit downloadProgress(position, maximum); });
}

void QtAltimeterListener::DownloadFinished(std::unique_ptr<DownloadedFlight> flight) {
  // A shared_ptr, so the flight stays alive in the queued lambda and can reach more than one slot.
  std::shared_ptr<DownloadedFlight> shared = std::move(flight);
  OnGuiThread([this, shared] { emit downloadFinished(shared); });
}

void QtAltimeterListener::DownloadFailed(const std::string& why) {
  OnGuiThread([this, why = QString::fromStdString(why)] { emit downloadFailed(why); });
}

void QtAltimeterListener::MemoryWriteAnswered(uint8_t address, bool matched) {
  OnGuiThread([this, address, matched] {
    recorder_.MemoryWriteAnswered(address, matched);
    emit memoryWriteAnswered(address, matched);
  });
}

void QtAltimeterListener::MemoryReadDisagreed(uint8_t address, uint8_t first, uint8_t second) {
  OnGuiThread([this, address, first, second] {
    recorder_.MemoryReadDisagreed(address, first, second);
    emit memoryReadDisagreed(address, first, second);
  });
}

void QtAltimeterListener::MemoryByteRead(uint8_t address, uint8_t value) {
  OnGuiThread([this, address, value] {
    recorder_.MemoryByteRead(address, value);
    emit memoryByteRead(address, value);
  });
}

void QtAltimeterListener::ProfileRead(int32_t profileNumber, const Profile& profile) {
  // Profile, telemetry channel and latch times only update recorder_; no signal is emitted for
  // them.
  OnGuiThread([this, profileNumber, profile] { recorder_.ProfileRead(profileNumber, profile); });
}

void QtAltimeterListener::TelemetryChannelRead(int32_t channel) {
  OnGuiThread([this, channel] { recorder_.TelemetryChannelRead(channel); });
}

void QtAltimeterListener::LatchTimesRead(const std::array<float, 4>& seconds) {
  OnGuiThread([this, seconds] { recorder_.LatchTimesRead(seconds); });
}

} // namespace kavro
