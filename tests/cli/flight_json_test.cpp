// The JSON of `kavro info --json --series` is written series by series; it
// must be byte for byte what the JSON library prints for the whole document.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

#include "cli/flight_json.h"
#include "cli/json_float.h"
#include "support/run_process.h"
#include "core/kdf_file.h"
#include "support/test_support.h"

namespace kavro::test {
namespace {

using cli::FloatJson;

// The document as the JSON library prints it when every series is a value in
// it.
std::string LibraryJson(const RocketDB& db) {
  FloatJson j = cli::FlightToJson(db);
  FloatJson series;
  series["Acceleration"] = db.Acceleration;
  series["AccelerationSmoothed"] = db.AccelerationSmoothed;
  series["Velocity"] = db.Velocity;
  series["InertialAltitude"] = db.InertialAltitude;
  series["BaroSeries"] = db.BaroSeries;
  series["BaroAltitude"] = db.BaroAltitude;
  series["BaroAltitudeSmoothed"] = db.BaroAltitudeSmoothed;
  j["Series"] = series;
  return j.dump(2) + '\n';
}

std::string Written(const RocketDB& db, bool withSeries) {
  std::ostringstream out;
  cli::WriteFlightJson(out, db, withSeries);
  return out.str();
}

TEST(FlightJson, GeneratedFlightsPrintAsTheLibraryWould) {
  TempDir dir;
  for (auto args : std::vector<std::vector<std::string>>{
           {"--seed", "4", "--rate", "100", "--version", "3", "--samples", "4000"},
           {"--seed", "9", "--rate", "20", "--version", "1", "--samples", "800"},
       }) {
    std::string path = dir.file("f.kdf");
    std::vector<std::string> simulate{"simulate", "-o", path};
    simulate.insert(simulate.end(), args.begin(), args.end());
    ASSERT_EQ(RunKavro(simulate).exitCode, 0);
    RocketDB db;
    ASSERT_TRUE(LoadKdfFile(path, db).error.empty());
    db.Interpret();
    ASSERT_FALSE(db.Velocity.empty());

    ProcessResult info = RunKavro({"info", path, "--json", "--series"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_TRUE(info.out == LibraryJson(db)) << "seed " << args[1];
  }
}

TEST(FlightJson, UnusualNumbersAndEmptySeriesPrintAsTheLibraryWould) {
  const float inf = std::numeric_limits<float>::infinity();
  RocketDB db;
  db.Acceleration = {0.0f,       -0.0f,         1.0f,
                     -1.0f,      1.00390625f, // a tie between two shortest spellings
                     0.0001f,    0.00009999f,   1e-5f,
                     123456.0f,  999999.0f,     1e6f,
                     1234567.0f, 3.4028235e38f, 1.17549435e-38f,
                     1.4e-45f,   0.1f,          16777216.0f,
                     -2.5e-7f};
  db.Velocity = {std::nanf(""), inf, -inf, 2.0f};
  db.BaroSeries = {42.0f};
  // The other series are empty, as when a flight cannot be interpreted.
  EXPECT_TRUE(Written(db, true) == LibraryJson(db)) << Written(db, true);
  EXPECT_EQ(Written(db, false), cli::FlightToJson(db).dump(2) + '\n');
}

// The series' numbers are written without the library; every float must
// still read as the library writes it. (All 2^32 were compared once; here a
// million spread over them, ties between two shortest spellings among them.)
TEST(FlightJson, FloatsPrintAsTheLibraryWould) {
  cli::JsonFloatAppender appender;
  for (uint64_t bits = 0; bits <= 0xFFFFFFFF; bits += 4093) {
    const auto value = std::bit_cast<float>(static_cast<uint32_t>(bits));
    if (!std::isfinite(value))
      continue;
    char library[32];
    char ours[32];
    const std::string_view want(library, nlohmann::detail::to_chars(library, library + 32, value));
    ASSERT_EQ(std::string_view(ours, cli::WriteJsonFloat(ours, value)), want) << "bits " << bits;
    // Twice, so that the second is a remembered text.
    std::string appended;
    appender.Append(appended, value);
    appender.Append(appended, value);
    ASSERT_EQ(appended, std::string(want) + std::string(want)) << "bits " << bits;
  }
  for (float tie : {4137.53125f, 1.00390625f, -210641.125f, 0.5f, 1e-5f, 123456.0f}) {
    char library[32];
    char ours[32];
    EXPECT_EQ(std::string_view(ours, cli::WriteJsonFloat(ours, tie)),
              std::string_view(library, nlohmann::detail::to_chars(library, library + 32, tie)));
  }
}

} // namespace
} // namespace kavro::test
