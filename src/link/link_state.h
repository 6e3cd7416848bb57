#pragma once

#include <cstdint>

namespace kavro {

// What the link to the altimeter is doing. The numbers are the ones the
// state display shows ("%d-%d" with the substate), so they never change.
enum class LinkState : int32_t {
  Idle = -1,      // every byte is ignored until the next link-up
  Connecting = 0, // link-up sent; the first prompt is answered with CR
  Waiting = 1,    // a command or transaction ended; the next prompt makes it Ready
  Ready = 2,      // the altimeter is prompting and takes a command
  StreamingSensors = 3,
  ReadingPyroStatus = 5,
  ReadingVersion = 6,
  Downloading = 8,
  CalibratingPlusOneG = 10,
  CalibratingZeroG = 11,
  CalibratingMinusOneG = 12,
  RadioTesting = 20,
  WritingMemoryBytes = 30, // single bytes at any addresses (the stored calibration)
  WritingProfile = 40,
  ReadingProfile = 50,
  ReadingTelemetryChannel = 60,
  WritingTelemetryChannel = 70,
  ReadingLatchTimes = 80,
  WritingLatchTimes = 90,
};

// The number the state display shows.
constexpr int32_t StateNumber(LinkState state) {
  return static_cast<int32_t>(state);
}

} // namespace kavro
