#pragma once

#include <string>
#include <string_view>

#include "sim/altimeter_emulator.h"

namespace kavro::sim {

// The control lines vorn-sim takes on its standard input, so that a person
// can turn the emulated altimeter during a calibration and a script can play
// one through exactly:
//   orient +1 | orient 0 | orient -1   turn the altimeter
//   frames N                           send N more sensor frames, then hold
//   frames all                         let the sensor frames run freely
//   memory ADDRESS [COUNT]             show settings memory (address 0x14 or 20)
// Returns the line to print: what was done, or why the line was not taken.
std::string ApplyControlLine(AltimeterEmulator& emulator, std::string_view line);

// "+1 g", "0 g" or "-1 g".
const char* OrientationName(Orientation orientation);

// The orientation after this one in the order of a calibration: +1 g, 0 g,
// -1 g, then +1 g again.
Orientation NextOrientation(Orientation orientation);

} // namespace kavro::sim
