#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace kavro {

// The altimeter's converters give 10-bit counts, so a flight of thousands
// of samples needs each conversion of a count at most once: this keeps each
// result the first time it is asked for. A reading that is not a whole
// count from 0 to 1023 is converted every time.
template <typename Convert> class CountTable {
public:
  using Result = std::invoke_result_t<Convert&, double>;

  explicit CountTable(Convert convert) : convert_(std::move(convert)) {}

  Result operator()(double reading) {
    if (!(reading >= 0 && reading < static_cast<double>(kCounts)) || reading != std::floor(reading))
      return convert_(reading);
    const auto count = static_cast<size_t>(reading);
    if (!known_[count]) {
      results_[count] = convert_(reading);
      known_[count] = true;
    }
    return results_[count];
  }

private:
  static constexpr size_t kCounts = 1024;
  Convert convert_;
  std::array<Result, kCounts> results_{};
  std::array<bool, kCounts> known_{};
};

} // namespace kavro
