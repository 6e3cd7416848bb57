#pragma once

#include <string>

#include "core/rocket_db.h"

namespace kavro {

// Derives calibration, acceleration, velocity, inertial and barometric
// altitude, events and descent rates from the raw samples. Expects the
// derived series empty (after Reset or ClearDerived). Returns true; when the
// flight cannot be interpreted (a sample period or gain of 0) the derived
// series stay empty and db.InterpretProblem says why.
bool InterpretFlight(RocketDB& db);

// What the summary says about barometer samples without an altitude: that
// the barometric altitudes are unavailable and why, or how many samples hold
// the altitude before them; "" when every sample gave one. A sentence
// without its final full stop.
std::string BarometricNote(const RocketDB& db);

// The barometric sensors' transfer functions, shared with the flight
// generator. Sensor A is used for version-1 files and hardware type 1.
enum class BaroSensor { A, B };
BaroSensor BaroSensorFor(const RocketDB& db);
// Pressure in kPa for a reading in counts, with the volts and the pressure
// rounded to 32-bit floats as the altimeter's software stores them.
float BaroPressureKpa(BaroSensor sensor, double reading);
// Standard-atmosphere pressure altitude in feet for a pressure in kPa.
double PressureAltitudeFeet(double kpa);

} // namespace kavro
