#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/flight_input.h"
#include "core/rocket_db.h"
#include "core/status.h"

namespace kavro::cli {

// A mass as typed on the command line: a number with an optional unit
// ("4.5kg", "10lbs", "10 lb"); without a unit it is in kilograms.
struct MassArgument {
  float kilograms = 0;
  bool pounds = false; // the unit the user chose, as the unit boxes remember it
};
Status ParseMass(const std::string& text, MassArgument& mass);

// Rocket data given on the command line; each overrides what the file holds.
struct RocketDataOverrides {
  std::string weight;
  std::string propellant;
  std::string motorMass;
  std::optional<float> diameter;
  std::optional<float> temperature;
  std::optional<float> pressure;
};
Status ApplyRocketData(const RocketDataOverrides& overrides, RocketDB& db);

// The options that fill overrides: --weight, --propellant, then
// --motor-mass where the command uses it, --diameter, --temperature and
// --pressure.
void AddRocketDataOptions(CLI::App& command, RocketDataOverrides& rocket, bool withMotorMass);

// Loads the flight and lays the command line's rocket data over it.
Status LoadFlightWithRocketData(const FlightSource& source, const RocketDataOverrides& rocket,
                                RocketDB& db);

} // namespace kavro::cli
