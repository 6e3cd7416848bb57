#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "core/status.h"

namespace kavro {

// Every byte of a link in both directions, one line each: seconds since the
// clock started (six decimals), ">" sent or "<" received, the byte in hex,
// e.g. "0.001234 > 3E". Nothing is recorded while no path is set. Any
// thread may record; the lines keep the order in which they were recorded.
class ByteTrace {
public:
  void SetPath(std::string path);
  // Starts the clock; later calls leave it running, so a trace that spans
  // a reconnection keeps one time line.
  void StartClock();
  void Record(char direction, const uint8_t* bytes, int32_t length);
  // Writes the lines to the path atomically; Ok when no path is set.
  Status Write();
  // Writes only when something was recorded since the last write.
  Status WriteIfChanged();

private:
  mutable std::mutex mutex_;
  std::string path_;
  std::optional<std::chrono::steady_clock::time_point> start_;
  std::string lines_;
  bool changed_ = false;
};

} // namespace kavro
