/*
 * Runs the kavro executable as a child process on flights made by its own simulate command, and
 * checks what info, export and convert print or write. The expected values come from the
 * generator's --truth output, from the core library loading the same file with LoadKdfFile and
 * Interpret in-process, or from fixed messages. Each test works in its own TempDir, and several
 * runs reuse one file name there, so every simulate overwrites the flight before it. The exit
 * codes checked are 0 for success and help, 1 for failed writes and exports of uninterpretable
 * flights, and 2 for bad input files and usage errors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "analysis/flight_estimate.h"
#include "analysis/simulation_csv.h"
#include "support/run_process.h"
#include "core/csv_export.h"
#include "core/kdf_file.h"
#include "support/test_support.h"

namespace kavro::test {
namespace {

using nlohmann::json;

// The two JSON documents of one flight: the generator's truth from simulate --truth, and the
// interpretation from info --json.
struct SimulatedFlight {
  json truth;
  json info;
};

// The seed is fixed at 3, so each rate and version gives the same flight on every run. If a run
// fails, its empty output makes json::parse throw, which ends the test with an error after the
// recorded exit-code failure.
SimulatedFlight SimulateAndRead(const TempDir& dir, int rate, int version) {
  std::string path = dir.file("flight.kdf");
  ProcessResult made =
      RunKavro({"simulate", "-o", path, "--seed", "3", "--rate", std::to_string(rate), "--version",
                std::to_string(version), "--truth"});
  EXPECT_EQ(made.exitCode, 0) << made.err;
  ProcessResult info = RunKavro({"info", path, "--json"});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  return {json::parse(made.out), json::parse(info.out)};
}

// Fifteen flights: every rate from 200 down to 10 Hz with each of the file versions 1, 2 and 3.
TEST(KavroCli, SimulatedFlightsOfEveryRateAndVersionInterpretPlausibly) {
  TempDir dir;
  for (int rate : {200, 100, 50, 20, 10}) {
    for (int version : {1, 2, 3}) {
      SCOPED_TRACE("rate " + std::to_string(rate) + ", version " + std::to_string(version));
      auto [truth, info] = SimulateAndRead(dir, rate, version);
      double period = 1.0 / rate;
      EXPECT_EQ(info["SourceVersion"], version);
      // The sample period is the reciprocal of the rate, for example 0.05 s at 20 Hz.
      EXPECT_NEAR(info["SamplePeriod"].get<double>(), period, 1e-6);
      double apogee = truth["apogeeAltitudeFt"];
      EXPECT_NEAR(info["MaxBaroAltitude"].get<double>(), apogee, apogee * 0.05);
      // The event indices must fall within one sample of the generator's indices.
      EXPECT_NEAR(info["DrogueIndex"].get<int>(), truth["drogueSample"].get<int>(), 1);
      EXPECT_NEAR(info["MainIndex"].get<int>(), truth["mainSample"].get<int>(), 1);
      EXPECT_NEAR(info["ApogeeDetectIndex"].get<int>(), truth["apogeeDetectSample"].get<int>(), 1);
      // Burn-out and inertial apogee are found on the folded accelerometer
      // series; a few samples of slack cover the folding and the +4 advance.
      double slack = 6 * period + 0.05;
      EXPECT_NEAR(info["MecoTime"].get<double>(), truth["burnoutTimeS"].get<double>(), slack);
      EXPECT_NEAR(info["ApogeeIndex"].get<int>() * period, truth["apogeeTimeS"].get<double>(),
                  slack + 0.5);
    }
  }
}

TEST(KavroCli, InfoPrintsASummaryAndSeriesThatReadBackAsFloats) {
  TempDir dir;
  std::string path = dir.file("f.kdf");
  ASSERT_EQ(RunKavro({"simulate", "-o", path, "--samples", "3000"}).exitCode, 0);

  ProcessResult table = RunKavro({"info", path});
  EXPECT_EQ(table.exitCode, 0);
  EXPECT_NE(table.out.find("Max altitude"), std::string::npos);
  EXPECT_NE(table.out.find("Drogue deployment"), std::string::npos);

  ProcessResult full = RunKavro({"info", path, "--json", "--series"});
  ASSERT_EQ(full.exitCode, 0) << full.err;
  json j = json::parse(full.out);
  RocketDB db;
  ASSERT_TRUE(LoadKdfFile(path, db).error.empty());
  db.Interpret();
  const auto& velocity = j["Series"]["Velocity"];
  ASSERT_EQ(velocity.size(), db.Velocity.size());
  for (size_t i = 0; i < db.Velocity.size(); ++i)
    ASSERT_EQ(velocity[i].get<float>(), db.Velocity[i]) << "element " << i;
  EXPECT_EQ(j["MaxBaroAltitude"].get<float>(), db.MaxBaroAltitude);
}

// Each unreadable input must give exit 2, nothing on stdout, and exactly one line on stderr that
// starts with the file's path.
TEST(KavroCli, BadInputIsOneLineOnStderrWithExitCode2) {
  TempDir dir;
  WriteBytes(dir.file("empty.kdf"), {});
  WriteText(dir.file("text.kdf"), "hello, this is not a flight file at all");
  std::string full = dir.file("full.kdf");
  ASSERT_EQ(RunKavro({"simulate", "-o", full}).exitCode, 0);
  std::vector<uint8_t> bytes = ReadBytes(full);
  std::vector<uint8_t> version7 = bytes;
  version7[13] = 7; // the version byte, after the magic's length and text
  WriteBytes(dir.file("version7.kdf"), version7);
  // Cuts the file after the summed lengths, leaving 4000 sample bytes, which is the number the
  // expected message reports as present.
  bytes.resize(13 + 4 + 16 + 256 + 16 + 4000);
  WriteBytes(dir.file("cut.kdf"), bytes);

  struct Case {
    std::string file;
    std::string message; // the start of the single line printed
  };
  // Most messages check only the path and colon. The version-7 and /dev/zero messages end in a
  // newline, so those two check the whole line.
  const std::vector<Case> cases{
      {dir.file("missing.kdf"), dir.file("missing.kdf") + ": "},
      {dir.path(), dir.path() + ": "},
      {dir.file("empty.kdf"), dir.file("empty.kdf") + ": "},
      {dir.file("text.kdf"), dir.file("text.kdf") + ": "},
      {dir.file("cut.kdf"),
       dir.file("cut.kdf") + ": truncated: 8 × 16384 sample bytes announced, 4000 present"},
      {dir.file("version7.kdf"), dir.file("version7.kdf") +
                                     ": version 7 is not a flight file version this program "
                                     "reads (1, 2 or 3)\n"},
      {"/dev/zero", "/dev/zero: is a device or pipe, not a file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ProcessResult result = RunKavro({"info", c.file});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    // rfind at position 0 returns 0 only when err starts with the message.
    EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
}

// Each of these lines is a usage error, including the bare command with no words, an unknown
// command, a missing file, a rejected rate of 33, an unknown unit, and --series without --json.
// Each must give exit 2 and one stderr line ending in the hint " (see --help)".
TEST(KavroCli, UsageErrorsAreOneLineWithExitCode2AndHelpExits0) {
  for (auto args : std::vector<std::vector<std::string>>{
           {},
           {"frobnicate"},
           {"info"},
           {"simulate", "-o", "/tmp/x.kdf", "--rate", "33"},
           {"export", "interpreted", "f.kdf", "-o", "x", "--acc", "furlongs"},
           {"info", "f.kdf", "--series"},
           {"altimeter", "--port", "/dev/null", "profile-read", "3"},
       }) {
    ProcessResult result = RunKavro(args);
    SCOPED_TRACE(result.err);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    EXPECT_TRUE(result.err.ends_with(" (see --help)\n"));
  }
  // Help, for the top level or for a nested command, exits 0 and prints its usage on stdout.
  for (auto args : std::vector<std::vector<std::string>>{
           {"--help"}, {"info", "--help"}, {"export", "interpreted", "--help"}}) {
    ProcessResult help = RunKavro(args);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage"), std::string::npos);
  }
}

// Each export must write exactly the bytes that the core formatter gives for the same loaded and
// interpreted flight.
TEST(KavroCli, ExportsAreTheCoreWritersBytes) {
  TempDir dir;
  std::string path = dir.file("f.kdf");
  ASSERT_EQ(RunKavro({"simulate", "-o", path, "--samples", "2000", "--rate", "50"}).exitCode, 0);
  RocketDB db;
  ASSERT_TRUE(LoadKdfFile(path, db).error.empty());
  db.Interpret();

  ASSERT_EQ(RunKavro({"export", "raw", path, "-o", dir.file("raw.csv")}).exitCode, 0);
  EXPECT_EQ(ReadText(dir.file("raw.csv")), FormatRawCsv(db));

  ASSERT_EQ(RunKavro({"export", "interpreted", path, "-o", dir.file("all.csv")}).exitCode, 0);
  EXPECT_EQ(ReadText(dir.file("all.csv")), FormatInterpretedCsv(db, DefaultExportOptions(db)));

  ASSERT_EQ(RunKavro({"export", "sim", path, "-o", dir.file("sim.csv")}).exitCode, 0);
  EXPECT_EQ(ReadText(dir.file("sim.csv")), FormatSimulationCsv(db, EstimateFlight(db)));

  // The command-line choices must map to the options struct built below: five column flags with
  // only the first and last set, unit choice 1 for those two, a tab delimiter, and the time window
  // from 1.5 to 2 s.
  ProcessResult chosen = RunKavro({"export", "interpreted", path, "-o", dir.file("some.csv"),
                                   "--columns", "palt,met", "--met", "index", "--palt", "m",
                                   "--delimiter", "tab", "--start", "1.5", "--end", "2"});
  ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
  InterpretedExportOptions options = DefaultExportOptions(db);
  options.columns = {true, false, false, false, true};
  options.units = {1, 0, 0, 0, 1};
  options.delimiter = "\t";
  options.startTime = 1.5f;
  options.endTime = 2.0f;
  EXPECT_EQ(ReadText(dir.file("some.csv")), FormatInterpretedCsv(db, options));
  // The header starts the file and names MET before pAlt.
  EXPECT_EQ(ReadText(dir.file("some.csv")).substr(0, 12), "# MET pAlt \n");

  ProcessResult none =
      RunKavro({"export", "interpreted", path, "-o", dir.file("none.csv"), "--columns", "none"});
  ASSERT_EQ(none.exitCode, 0) << none.err;
  EXPECT_EQ(ReadText(dir.file("none.csv")).substr(0, 4), "# \n\n");
}

// Writes into a folder that does not exist exit 1 for export, convert and simulate alike. A start
// after the end, or a NaN end, is rejected as a usage error with exit 2.
TEST(KavroCli, FailedWritesExit1AndTimesAreChecked) {
  TempDir dir;
  std::string path = dir.file("f.kdf");
  ASSERT_EQ(RunKavro({"simulate", "-o", path, "--samples", "500"}).exitCode, 0);
  std::string nowhere = dir.file("no/such/folder/out.csv");
  EXPECT_EQ(RunKavro({"export", "raw", path, "-o", nowhere}).exitCode, 1);
  EXPECT_EQ(RunKavro({"convert", path, "-o", dir.file("no/such/x.kdf")}).exitCode, 1);
  EXPECT_EQ(RunKavro({"simulate", "-o", dir.file("no/such/x.kdf")}).exitCode, 1);
  EXPECT_EQ(RunKavro({"export", "interpreted", path, "-o", dir.file("x.csv"), "--start", "2",
                      "--end", "1"})
                .exitCode,
            2);
  EXPECT_EQ(
      RunKavro({"export", "interpreted", path, "-o", dir.file("x.csv"), "--end", "nan"}).exitCode,
      2);
}

// For each file version, converting a native file must reproduce it byte for byte.
TEST(KavroCli, ConvertKeepsTheFilesVersionAndSamples) {
  TempDir dir;
  for (int version : {1, 2, 3}) {
    std::string in = dir.file("in.kdf"), out = dir.file("out.kdf");
    ASSERT_EQ(
        RunKavro({"simulate", "-o", in, "--samples", "1000", "--version", std::to_string(version)})
            .exitCode,
        0);
    ASSERT_EQ(RunKavro({"convert", in, "-o", out}).exitCode, 0);
    EXPECT_EQ(ReadBytes(in), ReadBytes(out)) << "version " << version;
  }
}

// A flight whose sample rate is 0 still opens: info exits 0 and gives the reason on stdout. An
// interpreted export has nothing to write, so it exits 1 with the same reason on stderr.
TEST(KavroCli, AFlightThatCannotBeInterpretedSaysWhy) {
  TempDir dir;
  RocketDB db;
  FillFlightWithoutSampleRate(db);
  std::string path = dir.file("zero-rate.kdf");
  ASSERT_TRUE(SaveKdfFile(path, db).ok());

  ProcessResult info = RunKavro({"info", path});
  EXPECT_EQ(info.exitCode, 0);
  EXPECT_NE(info.out.find("the flight's sample rate is 0"), std::string::npos) << info.out;
  ProcessResult exported = RunKavro({"export", "interpreted", path, "-o", dir.file("x.csv")});
  EXPECT_EQ(exported.exitCode, 1);
  EXPECT_NE(exported.err.find("the flight's sample rate is 0"), std::string::npos);
}

} // namespace
} // namespace kavro::test
