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
  // Placed along the thrust's rise, which the samples showed; otherwise only
  // between the first moving sample and the one before.
  bool alongRise = false;
};

// Walks back from the sustained acceleration to the first sample above the
// pad noise and places lift-off between that sample and the one before.
LaunchFix RefineLaunch(const std::vector<double>& acceleration, size_t onset, double noiseSigma,
                       double period);

// First sample from `from` on whose acceleration is below -1 G: the thrust
// no longer covers the drag. kNoSample when the recording ends first.
// A lift-off placed only between two samples, placed again by the speed the
// rocket had at its first moving sample: it gained that speed at about that
// sample's acceleration since lift-off. velocity and its sigma are ft/s,
// from a track that knows the whole flight.
void RefineLaunchBySpeed(LaunchFix& launch, double velocity, double velocitySigma,
                         double acceleration, double period);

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
