#pragma once

#include <cstddef>

namespace kavro {

// A Tessik .dat file is a fixed image.
inline constexpr size_t kTessikFileSize = 8196;
inline constexpr int kTessikSampleCount = 4080;
inline constexpr size_t kTessikFirstSample = 32;
// A barometric reading of this value ends the recorded flight.
inline constexpr int kTessikEndMarker = 0xFE;

// Byte positions of the Tessik .dat head.
namespace tessik {
inline constexpr size_t kDrogueSeconds = 4;
inline constexpr size_t kDrogueSixteenths = 5;
inline constexpr size_t kDrogueBaro = 7;
inline constexpr size_t kMainSeconds = 8;
inline constexpr size_t kMainSixteenths = 9;
inline constexpr size_t kMainBaro = 11;
inline constexpr size_t kEventFlags = 12; // bit 0: the drogue event is valid
inline constexpr size_t kPadBaro = 13;
inline constexpr size_t kLaunchBaro = 14; // for the last two launch readings
inline constexpr size_t kPadRingNewest = 15;
inline constexpr size_t kPadRing = 16;   // four accelerometer readings
inline constexpr size_t kLaunchAcc = 21; // four accelerometer readings
} // namespace tessik

} // namespace kavro
