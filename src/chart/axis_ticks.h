#pragma once

namespace kavro {

// The ends and tick count of an axis that spans some data: round ticks at
// 1, 2, 2.5 or 5 times a power of ten, at most maxIntervals of them, and
// the axis ending within one tick of the data on either side (so a 163.7 s
// flight gets a time axis to 175 s, not 200 s).
struct AxisTicks {
  double low = 0;
  double high = 1;
  int intervals = 1;
};

inline constexpr int kMaxAxisIntervals = 8;

// Both ends rounded out to ticks.
AxisTicks NiceAxisTicks(double low, double high, int maxIntervals = kMaxAxisIntervals);
// The lower end kept where it is, the ticks counted from it.
AxisTicks NiceAxisTicksFrom(double fixedLow, double high, int maxIntervals = kMaxAxisIntervals);

} // namespace kavro
