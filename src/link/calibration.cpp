/*
 * Turns the three accelerometer sums from the calibration positions into two gains, the results
 * label and six settings bytes to store, and words the message for refused bytes.
 */
#include "link/calibration.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include "link/settings_byte_names.h"

namespace kavro {

CalibrationResults ComputeCalibration(int32_t plusSum, int32_t zeroSum, int32_t minusSum) {
  CalibrationResults r;
  // Each gain is the difference of two averages of 64 readings, in single precision.
  r.lowGain = static_cast<float>(zeroSum - minusSum) * 0.015625f;
  r.highGain = static_cast<float>(plusSum - zeroSum) * 0.015625f;
  r.text =
      fmt::sprintf("-1g=%d    %d\n 0g=%d    %d    %.2f\n+1g=%d             %.2f", minusSum,
                   zeroSum - minusSum, zeroSum, plusSum - zeroSum, r.lowGain, plusSum, r.highGain);
  auto low = [](int32_t v) { return static_cast<uint8_t>(v & 0xFF); };
  auto high = [](int32_t v) { return static_cast<uint8_t>((v >> 8) & 0xFF); };
  // Each sum is split with its low byte at the lower address, keeping only the low 16 bits; for
  // example, 8000 (0x1F40) stores 0x40 at 0x16 and 0x1F at 0x17.
  r.bytes = {{{0x14, low(minusSum)},
              {0x15, high(minusSum)},
              {0x18, low(plusSum)},
              {0x19, high(plusSum)},
              {0x16, low(zeroSum)},
              {0x17, high(zeroSum)}}};
  return r;
}

std::string CalibrationRefusedText(const std::vector<uint8_t>& refusedAddresses) {
  std::string bytes;
  for (size_t i = 0; i < refusedAddresses.size(); ++i) {
    // This joins the addresses as "A", "A and B" or "A, B and C".
    const char* separator = i == 0 ? "" : i + 1 == refusedAddresses.size() ? " and " : ", ";
    bytes += fmt::format("{}0x{:02X} ({})", separator, refusedAddresses[i],
                         SettingsByteName(refusedAddresses[i]));
  }
  return fmt::format("The altimeter refused the calibration byte{} at {}.\nThe calibration is "
                     "not completely stored: calibrate again.",
                     refusedAddresses.size() > 1 ? "s" : "", bytes);
}

} // namespace kavro
