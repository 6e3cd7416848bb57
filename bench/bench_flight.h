#pragma once

#include <string>
#include <vector>

namespace kavro::bench {

// A full 16384-sample generated flight, as .kdf bytes and as a file on disk,
// made once for all benchmarks.
struct BenchFlight {
  std::vector<uint8_t> bytes;
  std::string path;
};
const BenchFlight& FullFlight();

// Median wall time in milliseconds of running the command (argv[0] is the
// program) runs times, its output thrown away.
double MedianProcessMilliseconds(const std::vector<std::string>& argv, int runs);

} // namespace kavro::bench
