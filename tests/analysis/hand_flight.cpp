/*
 * Fills a record with fixed rocket and launch inputs and copies each hand sample's four values
 * into the parallel series, so a test can run the analysis without a generator; Reset first clears
 * any earlier series.
 */
#include "analysis/hand_flight.h"

namespace kavro::test {

void FillHandFlight(RocketDB& db, const std::vector<HandSample>& samples, int meco, int apogee) {
  db.Reset();
  db.DataLoaded = 1;
  db.OneGCounts = 100;
  db.AccGain = 10;
  db.SamplePeriod = 0.01f;
  db.RocketWeight = 2;
  db.PropellantMass = 0.2f;
  db.RocketDiameter = 2;
  db.LaunchTemperature = 59;
  db.LaunchPressure = 30;
  for (const HandSample& sample : samples) {
    db.AccHi.push_back(sample.accHi);
    db.Velocity.push_back(sample.velocity);
    db.BaroAltitude.push_back(sample.altitudeFt);
    db.Acceleration.push_back(sample.acceleration);
  }
  db.SampleCount = static_cast<int32_t>(samples.size());
  db.MecoIndex = meco;
  db.ApogeeIndex = apogee;
}

} // namespace kavro::test
