#include "cli/rocket_data_options.h"

#include <charconv>
#include <cmath>

#include "analysis/mass_units.h"

namespace kavro::cli {

Status ParseMass(const std::string& text, MassArgument& mass) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  double value = 0;
  auto [rest, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || !std::isfinite(value))
    return Status::Fail("mass \"" + text + "\" is not a number with kg or lbs");
  std::string unit(rest, end);
  unit.erase(0, unit.find_first_not_of(' '));
  if (unit.empty() || unit == "kg") {
    mass = {static_cast<float>(value), false};
  } else if (unit == "lbs" || unit == "lb" || unit == "lbs.") {
    mass = {PoundsToKilograms(value), true};
  } else {
    return Status::Fail("mass \"" + text + "\" has unit \"" + unit + "\"; use kg or lbs");
  }
  return Status::Ok();
}

Status ApplyRocketData(const RocketDataOverrides& overrides, RocketDB& db) {
  MassArgument mass;
  if (!overrides.weight.empty()) {
    Status parsed = ParseMass(overrides.weight, mass);
    if (!parsed.ok())
      return Status::Fail("--weight: " + parsed.error);
    db.RocketWeight = mass.kilograms;
    db.WeightUnits = mass.pounds ? 0 : 1;
  }
  if (!overrides.propellant.empty()) {
    Status parsed = ParseMass(overrides.propellant, mass);
    if (!parsed.ok())
      return Status::Fail("--propellant: " + parsed.error);
    db.PropellantMass = mass.kilograms;
    db.PropellantUnits = mass.pounds ? 0 : 1;
  }
  if (!overrides.motorMass.empty()) {
    Status parsed = ParseMass(overrides.motorMass, mass);
    if (!parsed.ok())
      return Status::Fail("--motor-mass: " + parsed.error);
    db.MotorTotalMass = mass.kilograms;
  }
  if (overrides.diameter)
    db.RocketDiameter = *overrides.diameter;
  if (overrides.temperature)
    db.LaunchTemperature = *overrides.temperature;
  if (overrides.pressure)
    db.LaunchPressure = *overrides.pressure;
  return Status::Ok();
}

} // namespace kavro::cli
