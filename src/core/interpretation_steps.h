#pragma once

#include <optional>

#include "core/rocket_db.h"

// The stages of InterpretFlight, one file each, declared here so that the
// stages can be tested on their own. Each stage mirrors the altimeter
// software's storage: every stored value is a 32-bit float, the arithmetic in
// between is double.
namespace kavro {

// Settles the pad readings, accelerometer calibration and sample period from
// the configuration image, the first state byte or the stored values. A
// sample-rate byte of 0 leaves a period of 0.
void SettleCalibration(RocketDB& db);

// The pad readings the altimeter stored for the flight, before any sample
// corrects them: what is known of the pad when the recording holds none of
// it. Empty where the flight stores none (newer firmware keeps no pad
// pressure; a stored value of 0 means none).
struct StoredPadReadings {
  std::optional<double> oneGCounts;
  std::optional<double> baroPadCounts;
};
StoredPadReadings ReadStoredPadReadings(const RocketDB& db);

// The altimeter records a fixed burst of accelerometer samples at start-up;
// folds it into a few means according to the sample period. Series shorter
// than 16 samples are left as they are.
void FoldStartupBurst(IntSeries& accHi, double samplePeriod);

// Replaces single-sample spikes by the mean of their neighbours, in place.
void DespikeAccHi(IntSeries& accHi);

// Acceleration, its smoothed copy, velocity and inertial altitude with their
// maxima, burn-out and inertial apogee. Needs a non-zero gain and period.
void DeriveInertial(RocketDB& db);

// The delayed barometric series, barometric altitude and its smoothed copy.
void DeriveBarometric(RocketDB& db);

// Deployment, apogee-detection and landing indices, then the descent rates.
void FindEvents(RocketDB& db);

} // namespace kavro
