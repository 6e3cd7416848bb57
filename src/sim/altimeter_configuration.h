#pragma once

#include "core/interpretation.h"
#include "core/rocket_db.h"
#include "sim/flight_plan.h"

namespace kavro::sim {

// The barometric sensor of the altimeter generation that writes a file of
// this version: sensor A for version-1 files, B for all others.
BaroSensor SensorForFileVersion(int fileVersion);

// Bits that the altimeter sets in the first state byte: the selected profile
// and the choice of 1 G reading, which only newer firmware records there.
int FirstStateBits(const FlightPlan& plan);

// Writes the altimeter's identity, configuration image and calibration as a
// download or a file of plan.fileVersion leaves them, so that the
// interpretation reads back the flight's sample rate, 1 G reading, gain and
// pad pressure. padBaroCounts is the barometric reading on the pad.
void WriteAltimeterConfiguration(const FlightPlan& plan, double padBaroCounts, RocketDB& db);

} // namespace kavro::sim
