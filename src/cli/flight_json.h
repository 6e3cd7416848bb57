#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/rocket_db.h"

namespace kavro::cli {

// JSON whose floating-point numbers are 32-bit floats, printed with the
// fewest digits that read back as the same float.
using FloatJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                       std::int64_t, std::uint64_t, float>;

// The record's fields under their own names.
FloatJson FlightToJson(const RocketDB& db);

// Writes the record's fields as JSON indented by two spaces, ending in a
// newline; with series, the derived series at full precision too, under
// "Series" after the fields. The series are written number by number rather
// than built as a JSON value: a full flight has over 100000 of them.
void WriteFlightJson(std::ostream& out, const RocketDB& db, bool withSeries);

// The same with the fields given, for callers that add fields of their own
// to FlightToJson's.
void WriteFlightJson(std::ostream& out, const FloatJson& fields, const RocketDB& db,
                     bool withSeries);

} // namespace kavro::cli
