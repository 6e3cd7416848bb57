/*
 * Names a settings-memory address by trying, in order, the two profile ranges, the telemetry
 * address, eight latch-time bytes and six calibration-sum bytes; any other address is just
 * "settings byte". Both profiles share one name table, indexed by the offset from their base.
 */
#include "link/settings_byte_names.h"

#include <fmt/format.h>

#include "link/profile_codec.h"

namespace kavro {
namespace {

// Field and byte of each offset of a profile; a two-byte field's high byte
// comes first.
struct ProfileByte {
  const char* field;
  const char* part;
};
// A null part marks a one-byte field, whose name then carries no byte suffix.
constexpr ProfileByte kProfileByteNames[kProfileBytes] = {
    {"sample rate", nullptr},
    {"channel 1 trigger", nullptr},
    {"channel 1 delay", "high byte"},
    {"channel 1 delay", "low byte"},
    {"channel 1 altitude", "high byte"},
    {"channel 1 altitude", "low byte"},
    {"channel 1 barometric counts", "high byte"},
    {"channel 1 barometric counts", "low byte"},
    {"channel 2 trigger", nullptr},
    {"channel 2 delay", "high byte"},
    {"channel 2 delay", "low byte"},
    {"channel 2 altitude", "high byte"},
    {"channel 2 altitude", "low byte"},
    {"channel 2 barometric counts", "high byte"},
    {"channel 2 barometric counts", "low byte"},
};

// The calibration sums sit low byte first, -1 g at 0x14, 0 g, then +1 g.
constexpr uint8_t kCalibrationFirstAddress = 0x14;
constexpr const char* kCalibrationPositions[3] = {"-1g", "0g", "+1g"};

} // namespace

std::string SettingsByteName(uint8_t address) {
  for (const uint8_t base : {kProfile1Base, kProfile2Base}) {
    if (address >= base && address < base + kProfileBytes) {
      const ProfileByte& byte = kProfileByteNames[address - base];
      return byte.part == nullptr ? std::string(byte.field)
                                  : fmt::format("{}, {}", byte.field, byte.part);
    }
  }
  if (address == kTelemetryAddress)
    return "telemetry channel";
  const int latch = address - kLatchTimesAddress;
  // Latch bytes go profile first, then channel, high byte first: offset 5 gives profile 5/4+1 = 2,
  // channel 5/2%2+1 = 1, and the low byte.
  if (latch >= 0 && latch < 8)
    return fmt::format("profile {} channel {} latch time, {}", latch / 4 + 1, latch / 2 % 2 + 1,
                       latch % 2 == 0 ? "high byte" : "low byte");
  const int calibration = address - kCalibrationFirstAddress;
  // Address 0x17 is offset 3, which gives position 3/2 = 1 (the 0g sum) and 3%2 = 1 (its high
  // byte).
  if (calibration >= 0 && calibration < 6)
    return fmt::format("{} calibration sum, {} byte", kCalibrationPositions[calibration / 2],
                       calibration % 2 == 0 ? "low" : "high");
  return "settings byte";
}

} // namespace kavro
