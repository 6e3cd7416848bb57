#pragma once

#include "core/rocket_db.h"
#include "core/status.h"

namespace kavro {

// Derives the thrust curve, total impulse, peak and average thrust, specific
// impulse and motor designation from the boost samples, by subtracting the
// deceleration the coast shows at the same speed. Refuses, leaving the motor
// results cleared, when CheckThrustInputs does or when the boost samples sum
// to no net acceleration; never stores a value that is not finite.
Status ComputeThrustCurve(RocketDB& db);

// Rescales the curve after the caller has moved SpecificImpulse (by one
// second from the spin buttons) away from previousIsp. An Isp at or below 0
// becomes 1.0. Returns false, restoring previousIsp and leaving the curve as
// it was, when previousIsp gives no finite scale factor.
bool AdjustIsp(RocketDB& db, float previousIsp);

} // namespace kavro
