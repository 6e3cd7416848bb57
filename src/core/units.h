#pragma once

// The units the program converts between: the G, the rocket's mass, and the
// units figures are shown in.

namespace kavro {

// One G in ft/s/s. The interpretation integrates the accelerometer with
// 32.17; the summary, the graph and the exports convert to and from G with
// 32.15. Both are kept as the altimeter's own program has them, so that
// every figure matches what rocketeers compare against.
inline constexpr double kInterpretationFtS2PerG = 32.17;
inline constexpr double kDisplayFtS2PerG = 32.15;

// The conversions the flight information uses, held as 32-bit floats
// (neither is the exact factor: 4.537205 kg shown in pounds reads 10.000).
inline constexpr float kKilogramsPerPound = 0.4537205f;
inline constexpr float kPoundsPerKilogram = 2.204f;

inline float PoundsToKilograms(double pounds) {
  return static_cast<float>(pounds * kKilogramsPerPound);
}
inline float KilogramsToPounds(float kilograms) {
  return static_cast<float>(static_cast<double>(kilograms) * kPoundsPerKilogram);
}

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
