#include "core/interpretation.h"

#include <cmath>
#include <string>

#include "core/imported_flight_kdf.h"
#include "core/interpretation_steps.h"

namespace kavro {
namespace {

bool AllFinite(const FloatSeries& series) {
  for (float value : series)
    if (!std::isfinite(value))
      return false;
  return true;
}

// Extreme stored calibration or readings outside a sensor's range can
// overflow or leave the pressure formula's domain; such a flight is reported
// rather than shown with holes.
bool DerivedValuesFinite(const RocketDB& db) {
  const float results[] = {db.DrogueDeployAltitude,
                           db.MainDeployAltitude,
                           db.DrogueDescentRate,
                           db.MainDescentRate,
                           db.MecoTime,
                           db.MaxAccelG,
                           db.MaxAccelGTime,
                           db.MaxAccel,
                           db.MaxAccelTime,
                           db.MaxVelocity,
                           db.MaxVelocityTime,
                           db.MaxBaroAltitude,
                           db.MaxBaroAltitudeTime,
                           db.InertialApogeeAltitude,
                           db.InertialApogeeTime};
  for (float value : results)
    if (!std::isfinite(value))
      return false;
  return AllFinite(db.BaroSeries) && AllFinite(db.Acceleration) &&
         AllFinite(db.AccelerationSmoothed) && AllFinite(db.Velocity) &&
         AllFinite(db.InertialAltitude) && AllFinite(db.BaroAltitude) &&
         AllFinite(db.BaroAltitudeSmoothed);
}

// Why the calibration cannot be used, or "" when it can. A download from
// hardware without calibration rules has neither gain nor period; the gain is
// named then.
std::string CalibrationProblem(const RocketDB& db) {
  const float used[] = {db.SamplePeriod, db.OneGCounts, db.AccGain, db.BaroPadCounts};
  for (float value : used)
    if (!std::isfinite(value))
      return "the flight's calibration holds a value that is not a number";
  if (db.AccGain == 0)
    return "the accelerometer gain is 0";
  if (db.SamplePeriod == 0)
    return "the flight's sample rate is 0";
  return "";
}

} // namespace

bool InterpretFlight(RocketDB& db) {
  db.InterpretProblem.clear();
  db.HeldBaroSamples = 0;
  db.BaroUnavailable.clear();
  db.InterpretNotice = TessikFlightNotice(db);
  // Every run starts from the samples as received, so that a re-run after a
  // calibration nudge gives what a fresh load with those values would.
  if (db.receivedAccHi_)
    db.AccHi = *db.receivedAccHi_;
  else
    db.receivedAccHi_ = db.AccHi;

  SettleCalibration(db);
  FoldStartupBurst(db.AccHi, db.SamplePeriod);
  db.SampleCount = static_cast<int32_t>(db.AccHi.size());
  DespikeAccHi(db.AccHi);

  db.InterpretProblem = CalibrationProblem(db);
  if (!db.InterpretProblem.empty())
    return true;

  DeriveInertial(db);
  DeriveBarometric(db);
  FindEvents(db);

  if (!DerivedValuesFinite(db)) {
    const int32_t sampleCount = db.SampleCount;
    db.ClearDerived();
    db.SampleCount = sampleCount;
    db.InterpretProblem = "the flight's samples give values out of range";
  }
  return true;
}

bool RocketDB::Interpret() {
  return InterpretFlight(*this);
}

} // namespace kavro
