#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

namespace kavro::sim {

// Normally distributed sensor noise from a 64-bit Mersenne Twister by the
// Box-Muller method. The standard library's normal distribution may differ
// between library versions; this one gives the same flight for a seed on
// every machine.
class GaussianNoise {
public:
  explicit GaussianNoise(uint64_t seed) : engine_(seed) {}

  double Next(double standardDeviation) {
    if (hasSpare_) {
      hasSpare_ = false;
      return spare_ * standardDeviation;
    }
    // u1 in (0, 1] keeps the logarithm finite.
    const double u1 = (static_cast<double>(engine_() >> 11) + 1.0) * 0x1.0p-53;
    const double u2 = static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    const double radius = std::sqrt(-2.0 * std::log(u1));
    const double angle = 2.0 * std::numbers::pi * u2;
    spare_ = radius * std::sin(angle);
    hasSpare_ = true;
    return radius * std::cos(angle) * standardDeviation;
  }

private:
  std::mt19937_64 engine_;
  double spare_ = 0;
  bool hasSpare_ = false;
};

} // namespace kavro::sim
