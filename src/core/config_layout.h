#pragma once

namespace kavro::config {

// Where the altimeter keeps what the interpretation needs in its 256-byte
// configuration image. Words are 16-bit little-endian.
constexpr int kBaroPadWord = 0;       // barometric pad reading, counts (older firmware)
constexpr int kOneGWord = 2;          // 1 G: counts (older firmware) or eighths of a count
constexpr int kProfileByte = 8;       // selected profile, 1 or 2 (older firmware)
constexpr int kSecondOneGWord = 12;   // second 1 G reading, eighths of a count
constexpr int kMinusOneGWord = 20;    // -1 G reading, 64ths of a count
constexpr int kZeroGWord = 22;        // 0 G reading, counts
constexpr int kPlusOneGWord = 24;     // +1 G reading, 64ths of a count
constexpr int kProfile1RateByte = 32; // samples per second
constexpr int kProfile2RateByte = 48;

// Bits of the first state byte (newer firmware).
constexpr int kProfile2StateBit = 0x80;
constexpr int kSecondOneGStateBit = 0x40;

} // namespace kavro::config
