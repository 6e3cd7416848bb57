#pragma once

#include <optional>

#include "analysis/estimate_types.h"
#include "analysis/track_peaks.h"

namespace kavro {

// What the fused figures are held against: the apogee the barometer alone
// shows (true ft above the pad), and how many true feet a pressure-altitude
// foot is.
struct ConsistencyCheck {
  std::optional<PeakFix> barometerApogee;
  double padSigma = 0; // true ft: how well the pad's reading is known
  double trueFeetPerPressureFoot = 1;
  // The barometer's altitude (true ft) around the moment of the fused peak
  // speed, with its sigma; none where it has no readings there.
  std::optional<double> altitudeAtMaxVelocity;
  double altitudeAtMaxVelocitySigma = 0;
};

// The fusion leans on the accelerometer between barometer readings; a wrong
// 1 G reading, a saturated or broken accelerometer, or a launch found in
// the wrong place can lead it astray. Where the fused apogee disagrees with
// the barometer's own beyond both uncertainties, or lies below the pad or
// before the launch, the apogee falls back to the barometer alone (its
// wider sigma and the method said), and the figures read from the fused
// track and the accelerometer (peak speed and acceleration, the motor) are
// refused with the reason. The peak speed must be at least what it takes to
// coast against gravity alone from where it was reached to the barometer's
// apogee, and burn-out must lie between launch and apogee.
void CheckAgainstBarometer(const ConsistencyCheck& check, FlightEstimate& e);

} // namespace kavro
