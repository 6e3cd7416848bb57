/*
 * These tests run the kavro log subcommands as separate processes against logbooks kept in
 * temporary folders. Simulate writes a 1500-sample generated flight with a chosen rocket name and
 * launch date, and the tests scan such flights in with log add. They then check the counts and the
 * per-file progress on stderr, and read the list back as JSON for filtering and sorting. Bad
 * arguments must exit with 2, and a damaged logbook or an unloadable SQLite with 1. Other tests
 * point the default logbook at XDG_DATA_HOME and kill a scan with SIGKILL part-way. After the
 * kill, the logbook is opened in-process to confirm it is intact and that every flight the scan
 * reported is in it.
 */
#include <csignal>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/piped_process.h"
#include "support/run_process.h"
#include "core/kdf_file.h"
#include "logbook/logbook.h"
#include "sim/flight_generator.h"
#include "support/test_support.h"

namespace kavro::test {
namespace {

namespace fs = std::filesystem;

// Writes a short generated flight.
void Simulate(const std::string& path, int seed, const std::string& rocket = "Demo",
              const std::string& launchDate = "") {
  sim::FlightPlan plan;
  // The seed alone decides the generated flight, so different seeds give flights that the logbook
  // tells apart.
  plan.seed = static_cast<uint64_t>(seed);
  plan.sampleCount = 1500;
  RocketDB db;
  sim::GenerateFlight(plan, db);
  db.RocketName = rocket;
  db.LaunchDate = launchDate;
  // A failed save stops only this helper, because a fatal assertion in a void function returns
  // from it and not from the test.
  ASSERT_TRUE(SaveKdfFile(path, db).ok());
}

TEST(LogCommand, AddsListsShowsAndForgetsFlights) {
  TempDir dir;
  // The logbook's "log" folder does not exist yet, and add still succeeds.
  const std::string db = dir.file("log/logbook.sqlite");
  fs::create_directories(dir.file("flights"));
  Simulate(dir.file("flights/a.kdf"), 1);
  Simulate(dir.file("flights/b.kdf"), 2);
  // A file with no flight in it is counted as skipped and does not fail the scan.
  WriteText(dir.file("flights/broken.csv"), "no flight here\n");

  ProcessResult add = RunKavro({"log", "add", dir.file("flights"), "--db", db});
  EXPECT_EQ(add.exitCode, 0) << add.err;
  EXPECT_EQ(add.out, "2 added, 0 already in the logbook, 1 skipped\n");
  // Progress goes to stderr as "[i/n]". Here a.kdf is first and broken.csv third, as in name
  // order.
  EXPECT_NE(add.err.find("[1/3] added " + dir.file("flights/a.kdf") + "\n"), std::string::npos)
      << add.err;
  EXPECT_NE(add.err.find("[3/3] skipped " + dir.file("flights/broken.csv") + ": "),
            std::string::npos)
      << add.err;
  // Scanning the same folder again adds nothing: both flights count as already present and the
  // broken file is skipped again.
  EXPECT_EQ(RunKavro({"log", "add", dir.file("flights"), "--db", db}).out,
            "0 added, 2 already in the logbook, 1 skipped\n");

  ProcessResult list = RunKavro({"log", "list", "--json", "--db", db});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  const nlohmann::json flights = nlohmann::json::parse(list.out);
  ASSERT_EQ(flights.size(), 2u);
  EXPECT_EQ(flights[0]["Files"][0]["Path"], dir.file("flights/a.kdf"));
  EXPECT_EQ(flights[0]["RocketName"], "Demo");
  EXPECT_TRUE(flights[0]["MaxBaroAltitude"].is_number());

  // The details end in exactly what `kavro info --estimate` prints.
  const std::string hash = flights[1]["Hash"];
  // The first eight characters of the hash are enough for show to pick the flight.
  ProcessResult show = RunKavro({"log", "show", hash.substr(0, 8), "--db", db});
  ASSERT_EQ(show.exitCode, 0) << show.err;
  const std::string info = RunKavro({"info", dir.file("flights/b.kdf"), "--estimate"}).out;
  EXPECT_TRUE(show.out.ends_with(info)) << show.out;

  // Forgetting by file path reports the flight's number, which is 1 for the first file added.
  ProcessResult forget = RunKavro({"log", "forget", dir.file("flights/a.kdf"), "--db", db});
  EXPECT_EQ(forget.out, "Forgot flight 1 (" + dir.file("flights/a.kdf") + ")\n");
  ProcessResult table = RunKavro({"log", "list", "--db", db});
  EXPECT_EQ(table.out.find("a.kdf"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("b.kdf"), std::string::npos) << table.out;
}

// The rocket names differ only in case, and one date is written as month/day. The default order, z
// then y then x, follows the launch dates, which places 4/2/2026 between the other two.
TEST(LogCommand, SelectsAndSortsTheList) {
  TempDir dir;
  const std::string db = dir.file("logbook.sqlite");
  Simulate(dir.file("x.kdf"), 1, "Wildcat", "2026-06-01");
  Simulate(dir.file("y.kdf"), 2, "Arrow", "4/2/2026");
  Simulate(dir.file("z.kdf"), 3, "wildcat", "2025-09-30");
  ASSERT_EQ(RunKavro({"log", "add", dir.path(), "--db", db}).exitCode, 0);

  const struct {
    std::vector<std::string> options;
    std::vector<std::string> files; // in the order listed
  } cases[] = {
      {{}, {"z.kdf", "y.kdf", "x.kdf"}},
      {{"--rocket", "WILDCAT"}, {"z.kdf", "x.kdf"}},
      {{"--since", "2026-04-02"}, {"y.kdf", "x.kdf"}},
      {{"--sort", "rocket"}, {"y.kdf", "z.kdf", "x.kdf"}},
      {{"--sort", "apogee"}, {"x.kdf", "y.kdf", "z.kdf"}},
      {{"--rocket", "Arrow", "--since", "2026-04-03"}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"log", "list", "--json", "--db", db};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ProcessResult list = RunKavro(args);
    ASSERT_EQ(list.exitCode, 0) << list.err;
    std::vector<std::string> files;
    for (const auto& flight : nlohmann::json::parse(list.out))
      files.push_back(fs::path(flight["Files"][0]["Path"].get<std::string>()).filename());
    EXPECT_EQ(files, c.files) << testing::PrintToString(c.options);
  }
}

// Bad arguments exit with code 2. A logbook file that is not a database exits with 1 instead.
TEST(LogCommand, UnusableInputIsABadUsage) {
  TempDir dir;
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"log", "add", dir.file("nowhere")}, "nowhere: no such folder or file"},
      {{"log", "list", "--since", "yesterday"}, "--since: give the date as YYYY-MM-DD"},
      {{"log", "list", "--sort", "colour"}, "--sort: colour not in"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--db", dir.file("logbook.sqlite")});
    ProcessResult result = RunKavro(args);
    EXPECT_EQ(result.exitCode, 2) << c.error;
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
  }
  // 2048 '!' bytes give a file that exists but is not a logbook.
  WriteText(dir.file("corrupt.sqlite"), std::string(2048, '!'));
  ProcessResult corrupt = RunKavro({"log", "list", "--db", dir.file("corrupt.sqlite")});
  EXPECT_EQ(corrupt.exitCode, 1);
  EXPECT_NE(corrupt.err.find("damaged or not a logbook"), std::string::npos) << corrupt.err;
}

// SQLite is loaded only when a logbook is opened: without it, every other
// command works and the logbook's commands say what is missing.
TEST(LogCommand, AMissingSqliteStopsOnlyTheLogbook) {
  TempDir dir;
  Simulate(dir.file("a.kdf"), 1);
  fs::create_directories(dir.file("lib"));
  // A fake library put first on LD_LIBRARY_PATH makes loading SQLite fail.
  WriteText(dir.file("lib/libsqlite3.so.0"), "not a library");
  const std::vector<std::string> broken = {"LD_LIBRARY_PATH=" + dir.file("lib")};

  ProcessResult info = RunKavro({"info", dir.file("a.kdf")}, broken);
  EXPECT_EQ(info.exitCode, 0) << info.err;
  // Commands that do not use the logbook must print exactly what they print with SQLite available.
  EXPECT_EQ(info.out, RunKavro({"info", dir.file("a.kdf")}).out);

  ProcessResult list = RunKavro({"log", "list", "--db", dir.file("logbook.sqlite")}, broken);
  EXPECT_EQ(list.exitCode, 1);
  EXPECT_NE(list.err.find("SQLite, which keeps the logbook, cannot be loaded"), std::string::npos)
      << list.err;
  // The failed load must not create the logbook file.
  EXPECT_FALSE(fs::exists(dir.file("logbook.sqlite")));
}

TEST(LogCommand, UsesTheUsersDataFolderByDefault) {
  TempDir dir;
  // Even list, with no --db, creates the logbook under XDG_DATA_HOME/kavro.
  ASSERT_EQ(RunKavro({"log", "list"}, {"XDG_DATA_HOME=" + dir.file("data")}).exitCode, 0);
  EXPECT_TRUE(fs::exists(dir.file("data/kavro/logbook.sqlite")));
}

// A scan killed half-way leaves a logbook that opens and holds every flight
// it reported as recorded; scanning again records the rest.
TEST(LogCommand, AKilledScanKeepsEveryFlightItReported) {
  TempDir dir;
  const std::string db = dir.file("logbook.sqlite");
  fs::create_directories(dir.file("flights"));
  // Twenty-four flights keep the scan running long enough to be killed after its first reports.
  constexpr int kFlights = 24;
  for (int i = 0; i < kFlights; ++i)
    Simulate(dir.file("flights/f" + std::to_string(100 + i) + ".kdf"), i + 1);

  PipedProcess scan({KAVRO_CLI_PATH, "log", "add", dir.file("flights"), "--db", db});
  ASSERT_TRUE(scan.WaitFor(PipedProcess::kErr, "] added ", 3)) << scan.err();
  scan.Signal(SIGKILL);
  // Killed with no chance to clean up, the logbook holds only what the scan had already committed.
  scan.Finish();

  Status status;
  auto logbook = logbook::Logbook::Open(db, status);
  ASSERT_TRUE(status.ok()) << status.error;
  logbook::Statement check(logbook->database(), "PRAGMA integrity_check");
  // SQLite's integrity check returns one row reading "ok" when the file is sound.
  ASSERT_EQ(check.Step(), 100 /* a row */);
  EXPECT_EQ(check.Text(0), "ok");
  std::istringstream lines(scan.err());
  int reported = 0;
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find("] added ");
    if (at == std::string::npos)
      continue;
    ++reported;
    // Skipping the eight characters of "] added " leaves the flight's path, which must be found in
    // the logbook.
    EXPECT_TRUE(logbook->Find(line.substr(at + 8), status)) << line << ": " << status.error;
  }
  EXPECT_GE(reported, 3);
  // The logbook is closed here so the rescan process can open it.
  logbook.reset();

  ProcessResult rescan = RunKavro({"log", "add", dir.file("flights"), "--db", db});
  EXPECT_EQ(rescan.exitCode, 0) << rescan.err;
  const nlohmann::json all =
      nlohmann::json::parse(RunKavro({"log", "list", "--json", "--db", db}).out);
  // After the rescan, each of the 24 flights is listed once.
  EXPECT_EQ(all.size(), static_cast<size_t>(kFlights));
}

} // namespace
} // namespace kavro::test
