#include "analysis/true_altitude.h"

#include <algorithm>
#include <cmath>

namespace kavro {
namespace {

constexpr double kScaleHeightFt = 145366.45;
constexpr double kLapseKPerFt = 0.0065 * 0.3048;
// A launch temperature read on the pad stands for the air there to a
// kelvin or so.
constexpr double kThermometerK = 1.0;
// A real day's lapse rate departs from the standard 6.5 K/km by this much;
// the column's mean temperature then departs by half of it times the height.
constexpr double kLapseDepartureKPerFt = 0.002 * 0.3048;
// Launch temperatures outside this range (F) are typing errors.
constexpr double kColdestF = -60, kHottestF = 140;

constexpr double kGasConstant = 287.05; // J/(kg K), dry air
constexpr double kHeatCapacityRatio = 1.4;
constexpr double kFeetPerMetre = 1 / 0.3048;

} // namespace

double AirColumn::SpeedOfSoundFtS(double heightFt) const {
  const double kelvin = std::max(launchKelvin - kLapseKPerFt * heightFt, 150.0);
  return std::sqrt(kHeatCapacityRatio * kGasConstant * kelvin) * kFeetPerMetre;
}

double AirColumn::TrueHeightSigma(double heightFt) const {
  if (!temperatureKnown)
    return 0;
  const double columnK = std::hypot(kThermometerK, 0.5 * kLapseDepartureKPerFt * heightFt);
  return std::abs(heightFt) * columnK / launchKelvin;
}

std::optional<double> LaunchTemperatureKelvin(const RocketDB& db) {
  const double f = db.LaunchTemperature;
  if (!(std::isfinite(f) && f != 0 && f > kColdestF && f < kHottestF))
    return std::nullopt;
  return (f - 32) * 5.0 / 9.0 + 273.15;
}

AirColumn AirColumnAbovePad(std::optional<double> launchKelvin, double padPressureAltitudeFt) {
  AirColumn air;
  // The standard atmosphere's scale height, 145366.45 ft, times its lapse
  // rate gives its sea-level temperature as the pressure-altitude formula has it.
  const double standardKelvin = kLapseKPerFt * (kScaleHeightFt - padPressureAltitudeFt);
  if (standardKelvin > 0)
    air.launchKelvin = standardKelvin;
  if (!launchKelvin || !(standardKelvin > 0))
    return air;
  air.temperatureKnown = true;
  air.launchKelvin = *launchKelvin;
  air.trueFeetPerPressureFoot = *launchKelvin / standardKelvin;
  return air;
}

} // namespace kavro
