#pragma once
// Stand-in until the shared loader lands.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/rocket_db.h"
#include "core/tessik_calibration.h"

namespace kavro {
enum class FlightFormat { Auto, Kdf, OldCsv, Pre098, Tessik };
struct LoadCalibration {
  TessikCalTable* tessik = nullptr;
  const RocketDB* held = nullptr;
};
struct FlightLoad {
  std::unique_ptr<RocketDB> record;
  FlightFormat format = FlightFormat::Auto;
  std::string error;
  std::vector<std::string> warnings;
  bool ok() const { return record != nullptr; }
};
FlightLoad LoadFlight(std::span<const uint8_t> bytes, FlightFormat format,
                      const LoadCalibration& calibration, std::string_view fileName = {});
} // namespace kavro
