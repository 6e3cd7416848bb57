#include "chart/axis_ticks.h"

#include <algorithm>
#include <cmath>

namespace kavro {
namespace {

// Rounding noise of a division that should come out whole.
constexpr double kSlack = 1e-9;

// The round steps in increasing order, starting at or below the given one:
// 1, 2, 2.5, 5, 10, 20, 25, 50 ... times a power of ten.
class RoundSteps {
public:
  explicit RoundSteps(double atMost) : decade_(std::pow(10.0, std::floor(std::log10(atMost)))) {}
  double Next() {
    static constexpr double kMantissas[] = {1, 2, 2.5, 5};
    const double step = kMantissas[index_] * decade_;
    if (++index_ == 4) {
      index_ = 0;
      decade_ *= 10;
    }
    return step;
  }

private:
  double decade_;
  int index_ = 0;
};

// The first round step that spans [low, high] in at most maxIntervals.
template <typename Ends> AxisTicks FirstFit(double low, double high, int maxIntervals, Ends ends) {
  const int intervals = std::max(1, maxIntervals);
  RoundSteps steps((high - low) / intervals);
  for (;;) {
    const double step = steps.Next();
    const AxisTicks ticks = ends(step);
    if (ticks.intervals <= intervals)
      return ticks;
  }
}

} // namespace

AxisTicks NiceAxisTicks(double low, double high, int maxIntervals) {
  if (!std::isfinite(low) || !std::isfinite(high) || !(high > low))
    return {low - 1, low + 1, 2};
  return FirstFit(low, high, maxIntervals, [&](double step) {
    const double first = std::floor(low / step + kSlack);
    const double last = std::ceil(high / step - kSlack);
    return AxisTicks{first * step, last * step, static_cast<int>(last - first)};
  });
}

AxisTicks NiceAxisTicksFrom(double fixedLow, double high, int maxIntervals) {
  if (!std::isfinite(fixedLow) || !std::isfinite(high) || !(high > fixedLow))
    return {fixedLow, fixedLow + 1, 1};
  return FirstFit(fixedLow, high, maxIntervals, [&](double step) {
    const double count = std::max(1.0, std::ceil((high - fixedLow) / step - kSlack));
    return AxisTicks{fixedLow, fixedLow + count * step, static_cast<int>(count)};
  });
}

} // namespace kavro
