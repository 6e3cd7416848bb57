#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "link/altimeter_listener.h"
#include "link/byte_output.h"
#include "link/vorn2.h"

namespace kavro::test {

// Keeps what the engine sends, for engine-only tests.
class BufferOutput : public ByteOutput {
public:
  int32_t sendData(const uint8_t* data, int32_t length) override {
    if (length > 0)
      bytes.insert(bytes.end(), data, data + length);
    return length == 0 ? -1 : 0;
  }
  // The bytes sent since the last call.
  std::vector<uint8_t> Take() {
    std::vector<uint8_t> taken;
    taken.swap(bytes);
    return taken;
  }
  std::vector<uint8_t> bytes;
};

// Records every effect; thread-safe, so the port thread may call it.
class RecordingListener : public AltimeterListener {
public:
  void StatusTextChanged(int index, const std::string& text) override;
  void ReadyLightChanged(uint32_t color) override;
  void LinkStateChanged(LinkState state) override;
  void PortClosed() override;
  void RefusalShown() override;
  void BaroValue(const BaroReading& reading) override;
  void AccValue(int32_t counts) override;
  void VersionReplyStored() override;
  void PyroReplyStored() override;
  void DownloadFinished(std::unique_ptr<DownloadedFlight> flight) override;
  void DownloadFailed(const std::string& why) override;
  void MemoryWriteAnswered(uint8_t address, bool matched) override;
  void MemoryReadDisagreed(uint8_t address, uint8_t first, uint8_t second) override;
  void MemoryByteRead(uint8_t address, uint8_t value) override;
  void ProfileRead(int32_t profileNumber, const Profile& profile) override;
  void TelemetryChannelRead(int32_t channel) override;
  void LatchTimesRead(const std::array<float, 4>& seconds) override;

  // Waits (hang guard 10 s) until the predicate holds under the lock.
  template <typename Predicate> bool Wait(Predicate predicate) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return predicate(*this); });
  }

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> events; // "text1 Altimeter Ready", "light 65280", ...
  int refusals = 0;
  int versionReplies = 0;
  int pyroReplies = 0;
  LinkState state = LinkState::Idle;
  int portsClosed = 0;
  std::vector<BaroReading> baro;
  std::vector<int32_t> acc;
  std::unique_ptr<DownloadedFlight> flight;
  std::vector<std::string> failures;
  std::vector<std::pair<uint8_t, bool>> writeAnswers; // address, echo matched
  std::vector<std::pair<int32_t, Profile>> profiles;
  // "0x20 Y" / "0x20 N" per write answer, "0x20 = 7" per byte peeked,
  // "0x20 7/9" per read whose copies disagreed.
  std::vector<std::string> memory;
  std::vector<int32_t> channels;
  std::vector<std::array<float, 4>> latchTimes;

private:
  void Note(const std::function<void()>& change);
};

// Feeds a text or byte list to the engine.
void Feed(TVORN2& engine, const std::vector<uint8_t>& bytes);
void Feed(TVORN2& engine, const std::string& text);

} // namespace kavro::test

namespace kavro {
// Link states print as the numbers the state display shows.
inline void PrintTo(LinkState state, std::ostream* os) {
  *os << StateNumber(state);
}
} // namespace kavro
