/*
 * Writes NaN over barometric altitude readings that show something other than the air's pressure:
 * a short vent window after each drogue and main deployment, and every reading the fused track
 * puts at or above Mach 0.8. Both functions change the series in place.
 */
#include "analysis/baro_disturbances.h"

#include <algorithm>
#include <cmath>

#include "analysis/descent_events.h"

namespace kavro {
namespace {

// A vented bay clears in a few tenths of a second.
constexpr double kChargeVentS = 0.5;
constexpr size_t kFewestVentSamples = 2;
// The port's pressure departs from the air's from about Mach 0.8 on.
constexpr double kTransonicMach = 0.8;

} // namespace

void SetAsideEjectionCharges(std::vector<double>& altitude, std::span<const int32_t> flags,
                             size_t from, double period) {
  // The vent time becomes a whole number of samples, never fewer than two: at a 0.125 s period
  // ceil(4) gives 4, and at 1 s ceil(0.5) gives 1, which is raised to 2.
  const size_t vent =
      std::max(kFewestVentSamples, static_cast<size_t>(std::ceil(kChargeVentS / period)));
  for (int32_t flag : {kDrogueFlag, kMainFlag}) {
    const size_t fired = FindDeployment(flags, flag, from);
    if (fired == kNoSample)
      continue;
    // The window stops at the end of the series.
    for (size_t k = fired; k < std::min(fired + vent, altitude.size()); ++k)
      altitude[k] = NAN;
  }
}

size_t SetAsideTransonic(std::vector<double>& altitude, const FusedTrack& track,
                         const AirColumn& air) {
  size_t setAside = 0;
  const size_t end = std::min(altitude.size(), track.first + track.velocity.size());
  for (size_t k = track.first; k < end; ++k) {
    const double mach = std::abs(track.VelocityAt(k)) / air.SpeedOfSoundFtS(track.AltitudeAt(k));
    // Readings that are already NaN are not counted, so the return value is only the number newly
    // set aside.
    if (mach >= kTransonicMach && std::isfinite(altitude[k])) {
      altitude[k] = NAN;
      ++setAside;
    }
  }
  return setAside;
}

} // namespace kavro
