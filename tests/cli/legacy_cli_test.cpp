#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "cli/run_process.h"
#include "support/test_support.h"

namespace kavro::test {
namespace {

using nlohmann::json;

// The summary fields that must survive a conversion.
json SummaryOf(const json& info) {
  json summary;
  for (const char* key :
       {"MaxBaroAltitude", "MaxBaroAltitudeTime", "MaxVelocity", "MaxVelocityTime", "MaxAccel",
        "MaxAccelG", "MaxAccelTime", "InertialApogeeAltitude", "InertialApogeeTime", "DrogueIndex",
        "MainIndex", "DrogueDescentRate", "MainDescentRate"})
    summary[key] = info[key];
  return summary;
}

json Info(const std::vector<std::string>& args) {
  std::vector<std::string> command{"info", "--json"};
  command.insert(command.end(), args.begin(), args.end());
  ProcessResult info = RunKavro(command);
  EXPECT_EQ(info.exitCode, 0) << info.err;
  return info.exitCode == 0 ? json::parse(info.out) : json{};
}

TEST(KavroLegacyCli, ConvertedOldFlightsOpenToTheSameSummary) {
  TempDir dir;
  for (const char* format : {"csv-old", "pre098"}) {
    SCOPED_TRACE(format);
    const std::string in = dir.file(std::string("flight.") + (format[0] == 'c' ? "csv" : "kdf"));
    ASSERT_EQ(RunKavro({"simulate", "--format", format, "-o", in, "--seed", "4"}).exitCode, 0);
    const json imported = Info({in}); // found by extension or by content
    ASSERT_EQ(imported["SourceVersion"], 0);
    ProcessResult converted = RunKavro({"convert", in, "-o", dir.file("out.kdf")});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    EXPECT_NE(converted.err.find("written as version 2"), std::string::npos);
    const json reopened = Info({dir.file("out.kdf")});
    EXPECT_EQ(reopened["SourceVersion"], 2);
    EXPECT_EQ(SummaryOf(reopened), SummaryOf(imported));
  }
}

TEST(KavroLegacyCli, ReadsATessikFlightWithItsCalibration) {
  TempDir dir;
  const std::string dat = dir.file("flight.dat");
  ASSERT_EQ(RunKavro({"simulate", "--format", "tessik", "-o", dat}).exitCode, 0);
  // The .cal file beside the flight is found by its name.
  const json beside = Info({dat});
  EXPECT_EQ(beside["SampleCount"], 4080);

  std::filesystem::rename(dir.file("flight.cal"), dir.file("other.cal"));
  ProcessResult missing = RunKavro({"info", dat});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("--cal"), std::string::npos);
  EXPECT_EQ(Info({dat, "--cal", dir.file("other.cal")}), beside);

  // Converted, it opens again and says what the file could not carry.
  ProcessResult converted =
      RunKavro({"convert", dat, "--cal", dir.file("other.cal"), "-o", dir.file("t.kdf")});
  ASSERT_EQ(converted.exitCode, 0) << converted.err;
  ProcessResult reopened = RunKavro({"info", dir.file("t.kdf")});
  ASSERT_EQ(reopened.exitCode, 0) << reopened.err;
  EXPECT_NE(reopened.out.find("Note"), std::string::npos);
  EXPECT_NE(reopened.out.find("Tessik"), std::string::npos);
}

TEST(KavroLegacyCli, ReportsTheLineWhereAnOldCsvStopsParsing) {
  TempDir dir;
  WriteText(dir.file("bad.csv"), "902,500\n1f4,8,386,1\n1f4,8\n1f4,8,386,1\n");
  ProcessResult info = RunKavro({"info", dir.file("bad.csv")});
  EXPECT_EQ(info.exitCode, 0);
  EXPECT_NE(info.err.find("bad.csv: line 3: "), std::string::npos) << info.err;

  WriteBytes(dir.file("short.dat"), std::vector<uint8_t>(8195, 0));
  WriteText(dir.file("short.cal"), "do/dg 8\n");
  ProcessResult refused = RunKavro({"info", dir.file("short.dat")});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("8195 bytes!\nI was expecting 8196 bytes."), std::string::npos);
}

} // namespace
} // namespace kavro::test
