#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/launch_and_burnout.h"

namespace kavro {

inline constexpr int32_t kDrogueFlag = 0x20;
inline constexpr int32_t kMainFlag = 0x02;

// The first sample from `from` on where the altimeter raised the deployment
// flag (set there, clear in the sample before); kNoSample when it never did.
size_t FindDeployment(std::span<const int32_t> flags, int32_t flag, size_t from);

struct LandingFix {
  size_t sample = 0; // first sample on the ground
  TimeFix time;
  double restAltitude = 0; // ft above the pad where the rocket came to rest
};

// The landing from the barometer (the accelerometer reads the same under a
// steady parachute as on the ground): the recording must end at rest, and
// the landing is where the last descent meets the rest altitude. altitude is
// ft above the pad (NaN where no reading), variance the squared noise of
// each reading in ft; the descent is searched from `from` on, and its line is fitted no
// earlier than lastDescentFrom (where the last parachute has opened). Empty
// when the recording ends before the rocket is down.
std::optional<LandingFix> FindLanding(const std::vector<double>& altitude,
                                      const std::vector<double>& variance, size_t from,
                                      size_t lastDescentFrom, double period);

} // namespace kavro
