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
  PeekingMemory = 65, // one settings-memory byte read for the peek window
  WritingTelemetryChannel = 70,
  PokingMemory = 75, // one settings-memory byte written for the poke window
  ReadingLatchTimes = 80,
  WritingLatchTimes = 90,
};

// The wait the engine is in, as a watch on the link sees it.
struct LinkWait {
  LinkState state = LinkState::Idle;
  // The prompts after a link-up, until the link is first Ready: they are
  // awaited as one wait.
  bool afterLinkUp = false;
  // Changes whenever a new wait begins: a link-up, a new state (except the
  // handshake's second prompt), each sensor or calibration frame. A watch
  // that looks now and then sees from it that a wait began, even when it
  // missed the states the link passed through.
  uint64_t number = 0;
};

// The number the state display shows.
constexpr int32_t StateNumber(LinkState state) {
  return static_cast<int32_t>(state);
}

} // namespace kavro
