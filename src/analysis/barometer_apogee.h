#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/track_peaks.h"

namespace kavro {

// The apogee as the barometer alone shows it: near the top the rocket
// coasts under gravity alone, so the readings of a couple of seconds around
// the highest averaged reading lie on a parabola, whose vertex is the
// apogee. Slower to settle than the fused track and noisier, but it needs
// neither the accelerometer nor the launch: the yardstick the fused apogee
// is checked against. altitude is ft above the pad (NaN where set aside),
// variance each reading's noise squared; from is where to look from.
std::optional<PeakFix> BarometerApogee(const std::vector<double>& altitude,
                                       const std::vector<double>& variance, size_t from,
                                       double period);

} // namespace kavro
