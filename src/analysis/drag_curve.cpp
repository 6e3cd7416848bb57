#include "analysis/drag_curve.h"

#include <cmath>

#include "analysis/motor_inputs.h"

namespace kavro {
namespace {

// The drag computation holds its constants in extended precision; the feet
// to metres factor is the 32-bit 0.3048 widened.
constexpr long double kMetresPerFoot = 0.3047999902464003L;
constexpr long double kMetresPerInch = 0.025400050800101603L;
constexpr double kPi = 3.141592653589793;
constexpr double kSeaLevelDensity = 1.225; // kg/m3
constexpr double kGravity = 9.805;         // m/s2
constexpr double kInverseScaleHeight = 0.000125;

// A coast sample at rest (apogee often is one) or any other zero divisor
// gives no drag coefficient: it is stored as 0 rather than as an infinity or
// NaN, so the series keep one entry per sample, the CSV stays numbers and the
// chart and its average get no point off every scale.
float StoredOrZero(long double value) {
  const auto stored = static_cast<float>(value);
  return std::isfinite(stored) ? stored : 0.0f;
}

} // namespace

float AirDensityRatio(float heightM) {
  return static_cast<float>(std::exp(-static_cast<long double>(heightM) * kInverseScaleHeight));
}

float SpeedOfSound(float launchTemperatureF, float heightM) {
  const long double fahrenheit =
      launchTemperatureF - kMetresPerFoot * heightM * (1.0L / 303) * 3.5L;
  const long double kelvin = (fahrenheit - 32) * 5.0L / 9.0L + 273.15L;
  return static_cast<float>(20.083L * std::sqrt(kelvin));
}

Status ComputeDragCurve(RocketDB& db) {
  db.DragCoefficient.clear();
  db.MachNumber.clear();
  Status usable = CheckDragInputs(db);
  if (!usable.ok())
    return usable;

  const long double diameterM = db.RocketDiameter * kMetresPerInch;
  const float area = static_cast<float>(diameterM * diameterM * 0.25L * kPi);
  const float burnOutMass = db.RocketWeight - db.PropellantMass;
  const auto first = static_cast<size_t>(db.MecoIndex);
  const auto last = static_cast<size_t>(db.ApogeeIndex);
  db.DragCoefficient.reserve(last - first + 1);
  db.MachNumber.reserve(last - first + 1);
  for (size_t i = first; i <= last; ++i) {
    const float height = static_cast<float>(db.BaroAltitude[i] * kMetresPerFoot);
    const float density = static_cast<float>(AirDensityRatio(height) * kSeaLevelDensity);
    // Twice the drag force: the coast deceleration beyond gravity.
    const float twiceDrag = static_cast<float>(
        (db.Acceleration[i] * kMetresPerFoot * burnOutMass + burnOutMass * kGravity) * -2);
    const float speed = static_cast<float>(db.Velocity[i] * kMetresPerFoot);
    db.DragCoefficient.push_back(
        StoredOrZero(twiceDrag / (static_cast<long double>(speed) * speed * density * area)));
    db.MachNumber.push_back(
        StoredOrZero(speed / static_cast<long double>(SpeedOfSound(db.LaunchTemperature, height))));
  }
  return Status::Ok();
}

} // namespace kavro
