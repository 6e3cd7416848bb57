#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kavro {

inline constexpr const char* kCalibrationCaption = "Altimeter Calibration";
inline constexpr const char* kCalibrationWarning =
    "***WARNING***\nThis will overwrite any previous calibration!\n\nAre you sure you want to do "
    "this?";
// What the calibration window asks for in each of the three positions.
inline constexpr std::array<const char*, 3> kCalibrationPositionTexts = {
    "Place the altimeter in the +1g position\n(pyro channels facing UP)",
    "Place the altimeter in the 0g position\n(horizontal)",
    "Place the altimeter in the -1g position\n(pyro channels facing DOWN)"};

// The outcome of the three 64-reading sums: +1 g (plus), 0 g (zero), -1 g (minus).
struct CalibrationResults {
  float lowGain = 0;  // counts per g between -1 g and 0 g
  float highGain = 0; // counts per g between 0 g and +1 g
  std::string text;   // the results window's label
  // (address, value) offered for storing, in the order they are offered.
  std::array<std::pair<uint8_t, uint8_t>, 6> bytes{};
};

CalibrationResults ComputeCalibration(int32_t plusSum, int32_t zeroSum, int32_t minusSum);

inline constexpr const char* kCalibrationStoredText = "Calibration stored.";
// Tells which of the stored bytes the altimeter refused (answered "N").
std::string CalibrationRefusedText(const std::vector<uint8_t>& refusedAddresses);

} // namespace kavro
