#pragma once

#include "core/rocket_db.h"
#include "core/status.h"

namespace kavro {

// Why the events and series of the record do not allow the thrust
// computation (burn-out before the first sample, fewer than two samples
// between burn-out and apogee, events beyond the series, a zero sample period
// or accelerometer gain, a burn time too long for a float); Ok when they do.
Status CheckThrustInputs(const RocketDB& db);

// Why the drag computation cannot run: events out of order or beyond the
// series. Ok when it can.
Status CheckDragInputs(const RocketDB& db);

// The burn time the record's MECO gives, in single precision as the motor
// results keep it; not finite for a period that is not a number.
float BurnTimeOf(const RocketDB& db);

} // namespace kavro
