#pragma once

namespace kavro::bench {

// Prints, per sample rate, the median and worst error of each figure the
// best estimate is held to, the exact method's beside it, and the share of
// flights within the target.
void PrintEstimateAccuracyTable();

} // namespace kavro::bench
