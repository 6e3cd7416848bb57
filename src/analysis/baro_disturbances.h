#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/fusion_smoother.h"
#include "analysis/true_altitude.h"

namespace kavro {

// An ejection charge fills the altimeter's bay with gas: the barometer reads
// the charge, not the air, until the bay has vented. The readings from each
// deployment flag on for that long are set aside (NaN).
void SetAsideEjectionCharges(std::vector<double>& altitude, std::span<const int32_t> flags,
                             size_t from, double period);

// Near Mach 1 the shock waves around the rocket lower the pressure at the
// static port: the readings taken while the track says the rocket flew that
// fast are set aside. Returns how many were.
size_t SetAsideTransonic(std::vector<double>& altitude, const FusedTrack& track,
                         const AirColumn& air);

} // namespace kavro
