/*
 * Turns each altimeter-listener callback into an entry in the recording listener's vectors,
 * counters or fields, and feeds text or bytes into the engine one byte at a time. Every callback
 * goes through Note, which applies the change under the listener's mutex and then wakes the
 * condition variable, so a test thread blocked in Wait re-checks its predicate after each recorded
 * effect. The Feed overloads call ReceiveByte once per byte, in order.
 */
#include "link/engine_test_support.h"

#include <fmt/format.h>

namespace kavro::test {

// The change runs under the lock so Wait's predicate never sees a half-updated vector; the lock is
// released before notify_all, and every call notifies even if nothing changed.
void RecordingListener::Note(const std::function<void()>& change) {
  {
    std::lock_guard lock(mutex);
    change();
  }
  changed.notify_all();
}

void RecordingListener::StatusTextChanged(int index, const std::string& text) {
  Note([&] { events.push_back(fmt::format("text{} {}", index, text)); });
}
void RecordingListener::ReadyLightChanged(uint32_t color) {
  // The color prints as six uppercase hex digits: 65280 becomes "light 00FF00".
  Note([&] { events.push_back(fmt::format("light {:06X}", color)); });
}
void RecordingListener::LinkStateChanged(LinkState newState) {
  Note([&] { state = newState; });
}
void RecordingListener::PortClosed() {
  Note([&] { ++portsClosed; });
}
void RecordingListener::RefusalShown() {
  Note([&] { ++refusals; });
}
void RecordingListener::BaroValue(const BaroReading& reading) {
  Note([&] { baro.push_back(reading); });
}
void RecordingListener::AccValue(int32_t counts) {
  Note([&] { acc.push_back(counts); });
}
void RecordingListener::VersionReplyStored() {
  Note([&] { ++versionReplies; });
}
void RecordingListener::PyroReplyStored() {
  Note([&] { ++pyroReplies; });
}
void RecordingListener::DownloadFinished(std::unique_ptr<DownloadedFlight> downloaded) {
  // A later finished download replaces the kept flight, destroying the earlier one.
  Note([&] { flight = std::move(downloaded); });
}
void RecordingListener::DownloadFailed(const std::string& why) {
  Note([&] { failures.push_back(why); });
}
void RecordingListener::MemoryWriteAnswered(uint8_t address, bool matched) {
  Note([&] {
    // Each answer is kept twice, as text in memory for order checks and as a typed pair in
    // writeAnswers: address 0x20 matched gives "0x20 Y" and {0x20, true}.
    memory.push_back(fmt::format("0x{:02X} {}", address, matched ? 'Y' : 'N'));
    writeAnswers.emplace_back(address, matched);
  });
}
void RecordingListener::MemoryReadDisagreed(uint8_t address, uint8_t first, uint8_t second) {
  Note([&] { memory.push_back(fmt::format("0x{:02X} {}/{}", address, first, second)); });
}
void RecordingListener::MemoryByteRead(uint8_t address, uint8_t value) {
  Note([&] { memory.push_back(fmt::format("0x{:02X} = {}", address, value)); });
}
void RecordingListener::ProfileRead(int32_t profileNumber, const Profile& profile) {
  Note([&] { profiles.emplace_back(profileNumber, profile); });
}
void RecordingListener::TelemetryChannelRead(int32_t channel) {
  Note([&] { channels.push_back(channel); });
}
void RecordingListener::LatchTimesRead(const std::array<float, 4>& seconds) {
  Note([&] { latchTimes.push_back(seconds); });
}

void Feed(TVORN2& engine, const std::vector<uint8_t>& bytes) {
  for (uint8_t byte : bytes)
    engine.ReceiveByte(byte);
}

void Feed(TVORN2& engine, const std::string& text) {
  // The cast keeps a char with its high bit set as its byte value, so '\xAF' reaches the engine as
  // 0xAF.
  for (char c : text)
    engine.ReceiveByte(static_cast<uint8_t>(c));
}

} // namespace kavro::test
