/*
 * Turns command-line rocket data into RocketDB fields. ParseMass reads a number with an optional
 * kg or pound unit, ApplyRocketData writes each given override, and AddRocketDataOptions registers
 * the options that fill the overrides. LoadFlightWithRocketData loads the file first and applies
 * the overrides after, so the command line wins over the file.
 */
#include "cli/rocket_data_options.h"

#include <charconv>
#include <cmath>

#include "core/units.h"

namespace kavro::cli {

Status ParseMass(const std::string& text, MassArgument& mass) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  double value = 0;
  auto [rest, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || !std::isfinite(value))
    return Status::Fail("mass \"" + text + "\" is not a number with kg or lbs");
  // This is the text after the number with leading spaces dropped: "10 lb" gives 10 and "lb",
  // stored in kilograms with pounds set.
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
  // Overrides apply one by one, so a later parse failure returns after earlier fields of db have
  // already changed.
  if (!overrides.weight.empty()) {
    Status parsed = ParseMass(overrides.weight, mass);
    if (!parsed.ok())
      return Status::Fail("--weight: " + parsed.error);
    db.RocketWeight = mass.kilograms;
    // The unit flag stores 0 for pounds and 1 for kilograms.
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
  // These three are stored as given, with no unit conversion.
  if (overrides.diameter)
    db.RocketDiameter = *overrides.diameter;
  if (overrides.temperature)
    db.LaunchTemperature = *overrides.temperature;
  if (overrides.pressure)
    db.LaunchPressure = *overrides.pressure;
  return Status::Ok();
}

void AddRocketDataOptions(CLI::App& command, RocketDataOverrides& rocket, bool withMotorMass) {
  command.add_option("--weight", rocket.weight,
                     "Weight on the pad, rocket and motor (4.5kg, 10lbs)");
  command.add_option("--propellant", rocket.propellant, "Propellant mass (0.12kg, 0.3lbs)");
  // With false, motorMass stays empty and ApplyRocketData leaves MotorTotalMass as loaded.
  if (withMotorMass)
    command.add_option("--motor-mass", rocket.motorMass,
                       "Total mass of the loaded motor (kg, lbs)");
  command.add_option("--diameter", rocket.diameter, "Rocket diameter, inches");
  command.add_option("--temperature", rocket.temperature, "Launch temperature, degrees F");
  command.add_option("--pressure", rocket.pressure, "Launch pressure, inches of mercury");
}

Status LoadFlightWithRocketData(const FlightSource& source, const RocketDataOverrides& rocket,
                                RocketDB& db) {
  if (Status loaded = LoadFlight(source, db); !loaded.ok())
    return loaded;
  return ApplyRocketData(rocket, db);
}

} // namespace kavro::cli
