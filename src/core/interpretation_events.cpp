/*
 * Locates the drogue, main and apogee-detect samples from the per-sample flag and state bytes,
 * then the landing sample from the smoothed barometric altitude, and derives the two descent rates
 * from them. An index of 0 means "not found", and the scans set only an index still at 0. For that
 * reason FindEvents zeroes every index first, and the smoothed altitude must already be derived.
 */
#include <algorithm>

#include "core/interpretation_steps.h"

namespace kavro {
namespace {

constexpr int kDrogueBit = 0x20;
constexpr int kMainBit = 0x02;
constexpr int kApogeeDetectState = 4;
constexpr size_t kFirstEventSample = 2;
// The main flag is raised after the charge fires; the altitude ten samples
// earlier is nearer the deployment altitude.
constexpr size_t kMainLookBack = 10;
constexpr size_t kMainLookBackFrom = 13;
constexpr size_t kLandingSearchDelay = 9;
constexpr float kLandedBelowFeet = 40.0f;

bool AllEventsFound(const RocketDB& db) {
  return db.DrogueIndex != 0 && db.MainIndex != 0 && db.ApogeeDetectIndex != 0;
}

// Returns the first sample the scan did not look at.
size_t ScanDeploymentsAndApogee(RocketDB& db) {
  const FloatSeries& smoothed = db.BaroAltitudeSmoothed;
  const size_t end = std::min({db.AccBaroLo.size(), db.State.size(), smoothed.size()});
  size_t i = kFirstEventSample;
  // The scan stops once all three events are found, and where it stops sets where the landing
  // search may begin.
  for (; i < end && !AllEventsFound(db); ++i) {
    const int flags = db.AccBaroLo[i];
    const int index = static_cast<int>(i);
    if ((flags & kDrogueBit) && db.DrogueIndex == 0) {
      db.DrogueIndex = index;
      db.DrogueDeployAltitude = smoothed[i];
    }
    if ((flags & kMainBit) && db.MainIndex == 0) {
      db.MainIndex = index;
      // From sample 13 on, the main altitude is read ten samples back, so a flag at sample 40
      // takes the altitude of sample 30.
      db.MainDeployAltitude = smoothed[i >= kMainLookBackFrom ? i - kMainLookBack : i];
    }
    if (db.State[i] >= kApogeeDetectState && db.ApogeeDetectIndex == 0)
      db.ApogeeDetectIndex = index;
  }
  return i;
}

void FindLanding(RocketDB& db, size_t scanEnd) {
  const FloatSeries& smoothed = db.BaroAltitudeSmoothed;
  // Landing is the first smoothed altitude under 40 ft, sought from nine samples after the scan's
  // end.
  const size_t start = std::min(scanEnd + kLandingSearchDelay, smoothed.size());
  for (size_t i = start; i < smoothed.size(); ++i) {
    if (smoothed[i] < kLandedBelowFeet) {
      db.LandingIndex = static_cast<int>(i);
      return;
    }
  }
}

float DescentRate(double feet, int samples, double period) {
  // A negative rate, from the altitude rising between two events, reads as 0.
  const double rate = feet / (samples * period);
  return rate < 0 ? 0.0f : static_cast<float>(rate);
}

void ComputeDescentRates(RocketDB& db) {
  const double period = db.SamplePeriod;
  db.DrogueDescentRate = 0;
  db.MainDescentRate = 0;
  if (db.DrogueIndex != 0 && db.MainIndex != 0) {
    // Both flags in one sample: the main opened during that sample.
    if (db.MainIndex == db.DrogueIndex)
      ++db.MainIndex;
    // Drogue at sample 100 with 1000 ft and main at 300 with 500 ft, at 0.05 s per sample, give
    // 500 / (200 × 0.05) = 50 ft/s.
    db.DrogueDescentRate =
        DescentRate(static_cast<double>(db.DrogueDeployAltitude) - db.MainDeployAltitude,
                    db.MainIndex - db.DrogueIndex, period);
  }
  if (db.MainIndex != 0 && db.LandingIndex != 0) {
    if (db.LandingIndex == db.MainIndex)
      ++db.LandingIndex;
    db.MainDescentRate = DescentRate(db.MainDeployAltitude, db.LandingIndex - db.MainIndex, period);
  }
}

} // namespace

void FindEvents(RocketDB& db) {
  db.DrogueIndex = 0;
  db.DrogueDeployAltitude = 0;
  db.MainIndex = 0;
  db.MainDeployAltitude = 0;
  db.ApogeeDetectIndex = 0;
  db.LandingIndex = 0;
  const size_t scanEnd = ScanDeploymentsAndApogee(db);
  FindLanding(db, scanEnd);
  ComputeDescentRates(db);
}

} // namespace kavro
