#pragma once

namespace kavro {

// The conversions the flight information uses, held as 32-bit floats
// (neither is the exact factor: 4.537205 kg shown in pounds reads 10.000).
inline constexpr float kKilogramsPerPound = 0.4537205f;
inline constexpr float kPoundsPerKilogram = 2.204f;

inline float PoundsToKilograms(double pounds) {
  return static_cast<float>(pounds * kKilogramsPerPound);
}
inline float KilogramsToPounds(float kilograms) {
  return static_cast<float>(static_cast<double>(kilograms) * kPoundsPerKilogram);
}

} // namespace kavro
