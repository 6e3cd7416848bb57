#pragma once

namespace kavro {

// A unit a figure is shown in, and how to get there from the unit the
// flight record keeps it in (feet, ft/s, ft/s/s, inches, degrees
// Fahrenheit, inches of mercury).
struct DisplayUnit {
  const char* name;
  double scale = 1;
  double shift = 0; // added before scaling: only the temperature has one

  double From(double recordValue) const { return (recordValue + shift) * scale; }
  // A difference or a one-sigma spread: no shift.
  double SpreadFrom(double recordSpread) const { return recordSpread * scale; }
};

// The units of what the program writes for people to read.
struct DisplayUnits {
  bool metric = false;
  DisplayUnit altitude;
  DisplayUnit velocity;
  DisplayUnit acceleration;
  DisplayUnit length;   // of the rocket
  DisplayUnit diameter; // of the rocket
  DisplayUnit temperature;
  DisplayUnit pressure;
};

inline constexpr DisplayUnits kImperialUnits = {
    false, {"ft"}, {"ft/s"}, {"ft/s/s"}, {"in."}, {"in."}, {"\u00B0F"}, {"in. Hg"},
};

inline constexpr DisplayUnits kMetricUnits = {
    true,
    {"m", 0.3048},
    {"m/s", 0.3048},
    {"m/s/s", 0.3048},
    {"cm", 2.54},
    {"mm", 25.4},
    {"\u00B0C", 5.0 / 9.0, -32},
    {"hPa", 33.8639},
};

inline const DisplayUnits& UnitsFor(bool metric) {
  return metric ? kMetricUnits : kImperialUnits;
}

} // namespace kavro
