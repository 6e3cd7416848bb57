/*
 * Checks how kavro reads flights in older formats, which it makes itself with simulate --format:
 * old CSV, pre-0.98 kdf, and Tessik .dat with a .cal calibration file. Converting these writes a
 * version-2 kdf and prints a line on stderr for each value that the new file cannot hold. Other
 * tests damage single values inside otherwise readable files and require that no output ever shows
 * an infinity or NaN. Info runs info --json and parses the result, and EveryOutput gathers the
 * summary, the JSON and the interpreted CSV of one flight into one text for these searches.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/run_process.h"
#include "core/rocket_db.h"
#include "support/test_support.h"

namespace kavro::test {
namespace {

using nlohmann::json;

// The summary fields that must survive a conversion.
json SummaryOf(const json& info) {
  // Only these fields are copied, so that comparing before and after conversion ignores fields
  // such as SourceVersion, which conversion is meant to change.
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
  // On failure an empty json is returned instead of parsing, so the failure is recorded once by
  // the EXPECT rather than ending the test with a parse exception.
  return info.exitCode == 0 ? json::parse(info.out) : json{};
}

TEST(KavroLegacyCli, ConvertedOldFlightsOpenToTheSameSummary) {
  TempDir dir;
  for (const char* format : {"csv-old", "pre098"}) {
    SCOPED_TRACE(format);
    // csv-old is written as flight.csv and pre098 as flight.kdf, so both ways of recognizing a
    // format are exercised.
    const std::string in = dir.file(std::string("flight.") + (format[0] == 'c' ? "csv" : "kdf"));
    ASSERT_EQ(RunKavro({"simulate", "--format", format, "-o", in, "--seed", "4"}).exitCode, 0);
    const json imported = Info({in}); // found by extension or by content
    ASSERT_EQ(imported["SourceVersion"], 0);
    ProcessResult converted = RunKavro({"convert", in, "-o", dir.file("out.kdf")});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    // A plain old flight converts with only the "written as version 2" line and no warnings.
    EXPECT_NE(converted.err.find("written as version 2"), std::string::npos);
    EXPECT_EQ(converted.err.find("warning"), std::string::npos) << converted.err;
    const json reopened = Info({dir.file("out.kdf")});
    EXPECT_EQ(reopened["SourceVersion"], 2);
    EXPECT_EQ(SummaryOf(reopened), SummaryOf(imported));
  }
}

// Adds to a float of a pre-0.98 file's head.
void Nudge(std::vector<uint8_t>& file, size_t at, float by) {
  // The float is read and written through memcpy at a byte offset that need not be aligned. The
  // offset plus four must lie inside the file, since the vector is indexed without a check.
  float value = 0;
  std::memcpy(&value, &file[at], sizeof value);
  value += by;
  std::memcpy(&file[at], &value, sizeof value);
}

TEST(KavroLegacyCli, ConvertSaysWhatTheFileCannotHold) {
  TempDir dir;
  const std::string in = dir.file("flight.kdf");
  ASSERT_EQ(RunKavro({"simulate", "--format", "pre098", "-o", in, "--seed", "4"}).exitCode, 0);
  // A pad reading and 1 G nudged off whole counts, which a version-2 file
  // holds only as whole counts.
  std::vector<uint8_t> file = ReadBytes(in);
  // Adding 0.5 to one value and 0.25 to the other leaves both off whole counts, which produces the
  // two expected warnings.
  Nudge(file, 0, 0.5f);
  Nudge(file, 4, 0.25f);
  WriteBytes(in, file);
  const json imported = Info({in});

  const std::string out = dir.file("out.kdf");
  ProcessResult converted = RunKavro({"convert", in, "-o", out});
  ASSERT_EQ(converted.exitCode, 0) << converted.err;
  EXPECT_EQ(converted.err,
            out + ": written as version 2\n" + out +
                ": warning: the file cannot hold this exactly: the barometric pad reading is not "
                "a whole count of 0 to 65535\n" +
                out +
                ": warning: the file cannot hold this exactly: the 1 G reading is not a whole "
                "count of 0 to 65535\n");
  const json reopened = Info({out});
  // The version-2 file stores the rounded count. For example, an imported value of N + 0.25
  // reopens as N.
  EXPECT_EQ(reopened["OneGCounts"], std::round(imported["OneGCounts"].get<double>()));
}

TEST(KavroLegacyCli, ReadsATessikFlightWithItsCalibration) {
  TempDir dir;
  const std::string dat = dir.file("flight.dat");
  ASSERT_EQ(RunKavro({"simulate", "--format", "tessik", "-o", dat}).exitCode, 0);
  // The .cal file beside the flight is found by its name.
  const json beside = Info({dat});
  EXPECT_EQ(beside["SampleCount"], 4080);
  // A longer file is read up to the end of the altimeter's image.
  std::vector<uint8_t> longer = ReadBytes(dat);
  // Appends 100 filler bytes. The reading must stop at the end of the image, so the JSON equals
  // that of the original file when the same .cal is given with --cal.
  longer.resize(longer.size() + 100, 0x55);
  WriteBytes(dir.file("longer.dat"), longer);
  EXPECT_EQ(Info({dir.file("longer.dat"), "--cal", dir.file("flight.cal")}), beside);

  // After the rename, the calibration can no longer be found by name, so info must fail with exit
  // 2 and point to --cal. Naming the renamed file with --cal restores the same result.
  std::filesystem::rename(dir.file("flight.cal"), dir.file("other.cal"));
  ProcessResult missing = RunKavro({"info", dat});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("--cal"), std::string::npos);
  EXPECT_EQ(Info({dat, "--cal", dir.file("other.cal")}), beside);

  // Converted, it opens again and says what the file could not carry.
  ProcessResult converted =
      RunKavro({"convert", dat, "--cal", dir.file("other.cal"), "-o", dir.file("t.kdf")});
  ASSERT_EQ(converted.exitCode, 0) << converted.err;
  EXPECT_NE(
      converted.err.find("t.kdf: warning: the file cannot hold this exactly: the Tessik "
                         "barometric calibration and event times have no place in the file\n"),
      std::string::npos)
      << converted.err;
  ProcessResult reopened = RunKavro({"info", dir.file("t.kdf")});
  ASSERT_EQ(reopened.exitCode, 0) << reopened.err;
  // The reopened summary carries a note about what came from Tessik.
  EXPECT_NE(reopened.out.find("Note"), std::string::npos);
  EXPECT_NE(reopened.out.find("Tessik"), std::string::npos);
}

// What no output of a flight may ever hold.
bool HoldsNoInfinityOrNan(const std::string& text) {
  // "null" is included because the JSON library writes NaN and infinities as null.
  for (const char* word : {"inf", "nan", "null"})
    if (text.find(word) != std::string::npos)
      return false;
  return true;
}

// Every text a flight gives: the summary, its JSON and the interpreted CSV.
std::string EveryOutput(const std::vector<std::string>& flight, const std::string& csv) {
  std::string all;
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"info"}, std::vector<std::string>{"info", "--json"},
        std::vector<std::string>{"export", "interpreted", "-o", csv}}) {
    std::vector<std::string> args = command;
    // The flight's words go after "info", or after "export interpreted", so that -o and the CSV
    // path stay at the end. The same CSV path is overwritten on each call.
    args.insert(args.begin() + (command[0] == "export" ? 2 : 1), flight.begin(), flight.end());
    ProcessResult run = RunKavro(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    all += run.out + run.err;
  }
  std::vector<uint8_t> written = ReadBytes(csv);
  return all + std::string(written.begin(), written.end());
}

TEST(KavroLegacyCli, BadValuesInsideGoodFilesNeverGiveInfinityOrNan) {
  TempDir dir;
  const std::string dat = dir.file("flight.dat");
  ASSERT_EQ(RunKavro({"simulate", "--format", "tessik", "-o", dat}).exitCode, 0);
  const std::string csv = dir.file("out.csv");

  // A calibration without a usable pad pressure: named when read, and the
  // flight shows its inertial results without the barometric ones.
  const std::vector<uint8_t> cal = ReadBytes(dir.file("flight.cal"));
  std::string badCal(cal.begin(), cal.end());
  // An actbp line whose value is not a number is taken as 0. This must give a warning naming the
  // .cal file, with the barometric results marked unavailable and the inertial ones still shown.
  badCal += "actbp abc\n";
  WriteText(dir.file("bad.cal"), badCal);
  const std::string all = EveryOutput({dat, "--cal", dir.file("bad.cal")}, csv);
  EXPECT_TRUE(HoldsNoInfinityOrNan(all)) << all;
  EXPECT_NE(all.find("bad.cal: warning: actbp (Actual Barometric Pressure) is 0, and the "
                     "pressure model needs the pad's pressure and reading above 0\n"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("Max altitude       unavailable (barometric)\n"), std::string::npos) << all;
  EXPECT_NE(all.find("Inertial apogee "), std::string::npos);

  // One barometer reading of 0 in the flight file.
  std::vector<uint8_t> zeroSample = ReadBytes(dat);
  // Zeroes one byte so that exactly one barometer reading is 0, as the comment above says. The
  // summary must count it as one sample that gave no altitude.
  zeroSample[20 + 2 * 40 + 1] = 0;
  WriteBytes(dir.file("zero.dat"), zeroSample);
  const std::string zero =
      EveryOutput({dir.file("zero.dat"), "--cal", dir.file("flight.cal")}, csv);
  EXPECT_TRUE(HoldsNoInfinityOrNan(zero)) << zero;
  EXPECT_NE(zero.find("Barometer          1 barometer sample gave no altitude"), std::string::npos)
      << zero;

  // One corrupted barometer sample of a downloaded flight.
  const std::string kdf = dir.file("flight.kdf");
  ASSERT_EQ(RunKavro({"simulate", "-o", kdf}).exitCode, 0);
  RocketDB db;
  ASSERT_TRUE(db.LoadFile(kdf));
  // Puts a negative value into the middle barometer sample. The flight must still be interpreted,
  // and the JSON must count one sample in HeldBaroSamples.
  db.BaroHi[db.BaroHi.size() / 2] = -14215;
  ASSERT_GT(db.SaveFile(dir.file("corrupted.kdf")), 0);
  const std::string corrupted = EveryOutput({dir.file("corrupted.kdf")}, csv);
  EXPECT_TRUE(HoldsNoInfinityOrNan(corrupted)) << corrupted;
  EXPECT_EQ(corrupted.find("Not interpreted"), std::string::npos) << corrupted;
  EXPECT_NE(corrupted.find("\"HeldBaroSamples\": 1"), std::string::npos) << corrupted;
}

TEST(KavroLegacyCli, ReportsTheLineWhereAnOldCsvStopsParsing) {
  TempDir dir;
  WriteText(dir.file("bad.csv"), "902,500\n1f4,8,386,1\n1f4,8\n1f4,8,386,1\n");
  ProcessResult info = RunKavro({"info", dir.file("bad.csv")});
  EXPECT_EQ(info.exitCode, 0);
  EXPECT_NE(info.err.find("bad.csv: line 3: "), std::string::npos) << info.err;

  // A .dat of 8195 bytes is refused with exit 2 even though a .cal file is beside it, and the
  // message states the size found and the size expected.
  WriteBytes(dir.file("short.dat"), std::vector<uint8_t>(8195, 0));
  WriteText(dir.file("short.cal"), "do/dg 8\n");
  ProcessResult refused = RunKavro({"info", dir.file("short.dat")});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("8195 bytes!\nI was expecting 8196 bytes."), std::string::npos);
}

} // namespace
} // namespace kavro::test
