#pragma once

#include "core/interpretation.h"

namespace kavro::sim {

// The standard atmosphere's pressure altitude (ft) of a pressure (kPa).
double PressureAltitudeFt(double kpa);

// Pressure (kPa) at an altitude above the pad, from the standard-atmosphere
// pressure-altitude relation the interpretation inverts.
double PressureAtAltitudeKpa(double padKpa, double altitudeFt);

// The reading (counts, not rounded) that a barometric sensor gives at a
// pressure: the inverse of its transfer function.
double BaroReadingForPressure(BaroSensor sensor, double kpa);

} // namespace kavro::sim
