#pragma once

#include "core/rocket_db.h"
#include "core/status.h"

namespace kavro {

// Air density at a height in metres relative to sea level, falling
// exponentially with a scale height of 8000 m.
float AirDensityRatio(float heightM);

// Speed of sound in m/s at a height in metres above a pad at the launch
// temperature (degrees Fahrenheit), the air cooling 3.5 F for every 303 units
// of 0.3048 x the height (about 994 m).
float SpeedOfSound(float launchTemperatureF, float heightM);

// Fills DragCoefficient and MachNumber with one entry per sample from
// MecoIndex to ApogeeIndex inclusive. An entry that comes out infinite or not
// a number (a sample at speed 0, no speed of sound) is stored as 0. Refuses,
// leaving both empty, when CheckDragInputs does.
Status ComputeDragCurve(RocketDB& db);

} // namespace kavro
