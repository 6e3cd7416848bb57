#pragma once

#include <optional>

#include "core/rocket_db.h"

namespace kavro {

// A barometric altimeter turns pressure into altitude through the standard
// atmosphere. Air warmer than standard is thinner per foot, so the pressure
// falls more slowly with height and the altimeter reads low; cold air
// makes it read high. With the launch temperature, the true height above
// the pad is the pressure altitude above the pad times the ratio of the
// pad's temperature to the standard temperature at the pad's pressure
// altitude (exact for a troposphere of the standard lapse rate).
struct AirColumn {
  double trueFeetPerPressureFoot = 1;
  double launchKelvin = 288.15; // the standard atmosphere's on the pad without a temperature
  bool temperatureKnown = false;

  double SpeedOfSoundFtS(double heightFt) const;

  // One sigma of the true height (ft) of a point this many true feet above
  // the pad: the thermometer on the pad, and the lapse rate of a real day
  // against the standard one.
  double TrueHeightSigma(double heightFt) const;
};

// The launch temperature of the flight information, in kelvin; none when
// it is not a temperature anyone would launch at (0, the empty field, counts
// as none).
std::optional<double> LaunchTemperatureKelvin(const RocketDB& db);

// The air between the pad, at the given pressure altitude, and the
// apogee; the standard atmosphere's without a launch temperature.
AirColumn AirColumnAbovePad(std::optional<double> launchKelvin, double padPressureAltitudeFt);

} // namespace kavro
