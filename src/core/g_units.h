#pragma once

namespace kavro {

// One G in ft/s/s. The interpretation integrates the accelerometer with
// 32.17; the summary, the graph and the exports convert to and from G with
// 32.15. Both are kept as the altimeter's own program has them, so that
// every figure matches what rocketeers compare against.
inline constexpr double kInterpretationFtS2PerG = 32.17;
inline constexpr double kDisplayFtS2PerG = 32.15;

} // namespace kavro
