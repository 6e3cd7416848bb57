#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/rocket_db.h"

namespace kavro::cli {

// JSON whose floating-point numbers are 32-bit floats, printed with the
// fewest digits that read back as the same float.
using FloatJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                       std::int64_t, std::uint64_t, float>;

// The record's fields under their own names; with series, the derived series
// at full precision too.
FloatJson FlightToJson(const RocketDB& db, bool withSeries);

} // namespace kavro::cli
