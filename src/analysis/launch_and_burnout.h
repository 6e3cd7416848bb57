#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kavro {

inline constexpr size_t kNoSample = SIZE_MAX;

// A moment found between samples, with its one-sigma uncertainty.
struct TimeFix {
  double time = 0;  // s after the first sample
  double sigma = 0; // s
};

// First sample of the first run of samples whose net acceleration is well
// above the pad's and lasts long enough to be a motor rather than a knock on
// the pad; kNoSample when the flight has none.
size_t FindSustainedAcceleration(const std::vector<double>& acceleration, double period);

struct LaunchFix {
  size_t firstMotion = 0; // first sample that shows the rocket moving
  TimeFix liftoff;
  TimeFix ignition; // the thrust reaches the weight a little after ignition
};

// Walks back from the sustained acceleration to the first sample above the
// pad noise and places lift-off between that sample and the one before.
LaunchFix RefineLaunch(const std::vector<double>& acceleration, size_t onset, double noiseSigma,
                       double period);

// First sample from `from` on whose acceleration is below -1 G: the thrust
// no longer covers the drag. kNoSample when the recording ends first.
size_t FindCoastStart(const std::vector<double>& acceleration, size_t from);

struct BurnOutFix {
  size_t lastBurning = 0; // last sample with thrust
  TimeFix time;
};

// Burn-out from the specific thrust (thrust over mass, ft/s/s) of the samples
// from firstMotion to the end of f: after the last sample of the burn with
// thrust above the noise, where the tail of the thrust curve reaches zero.
BurnOutFix RefineBurnOut(const std::vector<double>& specificThrust, size_t firstMotion,
                         double noiseSigma, double period);

} // namespace kavro
