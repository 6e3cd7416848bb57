/*
 * Tests the scan that walks folders for flight files, loads each one into a SQLite logbook and
 * reports one step per file through a callback. The helpers open the logbook under a temporary
 * folder, list every logged flight, and run a scan while collecting its steps, checking at each
 * call that the status is ok. The tests cover which files are picked by extension, the figures and
 * texts kept per flight, how a moved or copied file is matched to an existing flight by content,
 * how a vanished file is marked missing, and how cancelling stops the scan between files.
 */
#include <cctype>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "core/flight_formats.h"
#include "core/flight_loader.h"
#include "core/flight_summary.h"
#include "logbook/folder_scan.h"
#include "logbook/logbook.h"
#include "logbook/logbook_flights.h"
#include "support/test_support.h"

namespace kavro::logbook {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Opens or creates the logbook at data/logbook.sqlite inside the temporary folder; a failed open
// is recorded as a test failure, but the returned pointer is still handed back.
std::unique_ptr<Logbook> OpenLogbook(const TempDir& dir) {
  Status status;
  auto logbook = Logbook::Open(dir.file("data/logbook.sqlite"), status);
  EXPECT_TRUE(status.ok()) << status.error;
  return logbook;
}

// An empty filter lists every flight in the logbook.
std::vector<LoggedFlight> All(const Logbook& logbook) {
  Status status;
  std::vector<LoggedFlight> flights = logbook.List({}, status);
  EXPECT_TRUE(status.ok()) << status.error;
  return flights;
}

// Passing no step vector still installs a callback, which then ignores each step.
ScanResult Scan(Logbook& logbook, const std::string& folder,
                std::vector<ScanStep>* steps = nullptr) {
  ScanResult result = ScanFolders(logbook, {folder}, [steps](const ScanStep& step) {
    if (steps)
      steps->push_back(step);
  });
  EXPECT_TRUE(result.status.ok()) << result.status.error;
  return result;
}

// The two files under deeper/ are the only ones expected to be skipped, each with a non-empty
// reason; notes.txt has no flight extension, so it never produces a step.
TEST(LogbookScan, ReadsEveryFormatAndSkipsWhatItCannotReadWithAReason) {
  TempDir dir;
  const std::string flights = dir.file("flights");
  fs::create_directories(flights + "/deeper");
  const int count = test::WriteFlightInEveryFormat(flights);
  test::WriteText(flights + "/deeper/broken.kdf", "not a flight at all");
  test::WriteBytes(flights + "/deeper/lonely.dat", std::vector<uint8_t>(8196, 0));
  test::WriteText(flights + "/notes.txt", "not looked at");
  auto logbook = OpenLogbook(dir);

  std::vector<ScanStep> steps;
  ScanResult result = Scan(*logbook, flights, &steps);
  EXPECT_EQ(result.added, static_cast<size_t>(count));
  EXPECT_EQ(result.skipped, 2u);
  // One step per flight file plus the two broken ones; the last step reports done equal to total.
  ASSERT_EQ(steps.size(), static_cast<size_t>(count + 2));
  EXPECT_EQ(steps.back().done, steps.back().total);
  for (const ScanStep& step : steps) {
    const bool broken = step.path.find("/deeper/") != std::string::npos;
    EXPECT_EQ(step.outcome == FileOutcome::Skipped, broken) << step.path << ": " << step.reason;
    EXPECT_EQ(step.reason.empty(), !broken) << step.path;
  }
  // Since only skipped steps carry a reason, this requires the second reported step to be one of
  // the deeper/ files, with a reason that mentions calibration.
  EXPECT_NE(steps[1].reason.find("calibration"), std::string::npos) << steps[1].path;

  std::set<std::string> formats;
  for (const LoggedFlight& flight : All(*logbook)) {
    formats.insert(flight.facts.format);
    EXPECT_EQ(flight.arrivedBy, "scanned");
    EXPECT_FALSE(flight.facts.summary.empty());
  }
  // Each format written by the helper shows up once as its format name.
  EXPECT_EQ(formats, (std::set<std::string>{"kdf", "csv-old", "pre098", "tessik"}));
}

TEST(LogbookScan, LooksAtExactlyTheFilesWithAFlightFormatsExtension) {
  std::set<std::string> extensions;
  for (const FlightFormatEntry& entry : FlightFormats())
    extensions.insert(entry.extensions.begin(), entry.extensions.end());
  EXPECT_EQ(extensions, (std::set<std::string>{".kdf", ".csv", ".dat"}));

  TempDir dir;
  const std::string folder = dir.file("flights");
  fs::create_directories(folder + "/sub");
  std::set<std::string> expected;
  for (const std::string& extension : extensions) {
    std::string upper = extension;
    for (char& c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A lowercase name at the top and an uppercase name one level down must both be found, so
    // matching ignores case and descends into subfolders.
    for (const std::string& name : {"a" + extension, "sub/B" + upper}) {
      test::WriteText(folder + "/" + name, "x");
      expected.insert(folder + "/" + name);
    }
    // Decoys with text after the extension, or the bare extension without its dot, must not be
    // picked.
    for (const std::string& decoy :
         {"a" + extension + ".bak", "a" + extension + "~", extension.substr(1)})
      test::WriteText(folder + "/" + decoy, "x");
  }
  for (const char* other : {"flight.cal", "notes.txt", "flight"})
    test::WriteText(folder + "/" + other, "x");

  const std::vector<std::string> found = FlightFilesUnder({folder});
  EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), expected);
}

TEST(LogbookScan, KeepsTheExactFiguresAndTexts) {
  TempDir dir;
  const std::string path = dir.file("one.kdf");
  test::WriteFlightFile(path, 7, "Wildcat", "5/17/2026");
  auto logbook = OpenLogbook(dir);
  Scan(*logbook, dir.path());

  const std::vector<uint8_t> bytes = test::ReadBytes(path);
  // The file is loaded directly so the logbook's stored figures can be compared with the loader's
  // own values.
  FlightLoad load = LoadFlight(bytes, FlightFormat::Auto, {});
  ASSERT_TRUE(load.ok());
  const RocketDB& db = *load.record;
  std::vector<LoggedFlight> flights = All(*logbook);
  ASSERT_EQ(flights.size(), 1u);
  const FlightFacts& f = flights[0].facts;
  EXPECT_EQ(f.rocket, "Wildcat");
  // The month/day/year text given to the writer is stored as year-month-day.
  EXPECT_EQ(f.flightDay, "2026-05-17");
  EXPECT_EQ(f.apogeeFt, db.MaxBaroAltitude);
  EXPECT_EQ(f.maxVelocity, db.MaxVelocity);
  EXPECT_EQ(f.drogueRate, db.DrogueDescentRate);
  EXPECT_EQ(f.mainRate, db.MainDescentRate);
  EXPECT_DOUBLE_EQ(*f.sampleRate, 1.0 / db.SamplePeriod);
  // The summary is built with the lexically normalised path, which is the same path the scan
  // found.
  EXPECT_EQ(f.summary, FlightSummary(db, fs::path(path).lexically_normal().string()));
  EXPECT_NE(f.estimate.find("Best estimate"), std::string::npos);
  EXPECT_TRUE(f.estimateApogeeFt.has_value());
  EXPECT_EQ(flights[0].path(), path);
}

TEST(LogbookScan, FindsAMovedFileByItsContentAndCountsACopyOnce) {
  TempDir dir;
  fs::create_directories(dir.file("a/b"));
  test::WriteFlightFile(dir.file("a/first.kdf"), 1);
  test::WriteFlightFile(dir.file("a/second.kdf"), 2);
  auto logbook = OpenLogbook(dir);
  Scan(*logbook, dir.file("a"));
  ASSERT_EQ(All(*logbook).size(), 2u);
  const int64_t firstId = All(*logbook)[0].id;
  ASSERT_TRUE(logbook->SetNotes(firstId, "windy; recovered in the trees").ok());
  ASSERT_TRUE(logbook->SetTags(firstId, "L1 cert").ok());

  // The renamed file keeps its content, and the copy duplicates the second flight's content.
  fs::rename(dir.file("a/first.kdf"), dir.file("a/b/renamed.kdf"));
  fs::copy_file(dir.file("a/second.kdf"), dir.file("a/b/copy.kdf"));
  ScanResult rescan = Scan(*logbook, dir.file("a"));
  EXPECT_EQ(rescan.added, 0u);
  // Three known files: the renamed one, the original second file and its copy. None of them adds a
  // flight.
  EXPECT_EQ(rescan.known, 3u);

  std::vector<LoggedFlight> flights = All(*logbook);
  ASSERT_EQ(flights.size(), 2u);
  // The moved flight still comes first and keeps its id, notes and tags, with only the new path
  // left in its files.
  const LoggedFlight& moved = flights[0];
  EXPECT_EQ(moved.id, firstId);
  ASSERT_EQ(moved.files.size(), 1u);
  EXPECT_EQ(moved.path(), dir.file("a/b/renamed.kdf"));
  EXPECT_EQ(moved.notes, "windy; recovered in the trees");
  EXPECT_EQ(moved.tags, "L1 cert");
  // The original and its copy both belong to the same flight, which is counted once.
  ASSERT_EQ(flights[1].files.size(), 2u);
  EXPECT_FALSE(flights[1].missing());
}

TEST(LogbookScan, MarksAVanishedFileMissingAndKeepsItsFigures) {
  TempDir dir;
  test::WriteFlightFile(dir.file("gone.kdf"), 3);
  test::WriteFlightFile(dir.file("copy-gone.kdf"), 4);
  fs::create_directories(dir.file("other"));
  fs::copy_file(dir.file("copy-gone.kdf"), dir.file("other/kept.kdf"));
  auto logbook = OpenLogbook(dir);
  Scan(*logbook, dir.path());
  fs::remove(dir.file("gone.kdf"));
  fs::remove(dir.file("copy-gone.kdf"));
  Scan(*logbook, dir.path());

  // The copy still there now stands for its flight; the other flight keeps
  // its vanished file, marked missing.
  std::vector<LoggedFlight> flights = All(*logbook);
  // Both flights stay in the logbook even though two of their files are gone.
  ASSERT_EQ(flights.size(), 2u);
  for (const LoggedFlight& flight : flights) {
    const bool copyKept = flight.path() == dir.file("other/kept.kdf");
    EXPECT_EQ(flight.missing(), !copyKept) << flight.path();
    EXPECT_EQ(flight.path(), copyKept ? dir.file("other/kept.kdf") : dir.file("gone.kdf"));
    EXPECT_TRUE(flight.facts.apogeeFt.has_value());
  }
}

// The callback sets the cancel flag after the first file, so the scan stops before the second and
// only one flight is added.
TEST(LogbookScan, StopsBetweenFilesWhenCancelled) {
  TempDir dir;
  test::WriteFlightFile(dir.file("a.kdf"), 1);
  test::WriteFlightFile(dir.file("b.kdf"), 2);
  auto logbook = OpenLogbook(dir);
  std::atomic<bool> cancel{false};
  ScanResult result = ScanFolders(
      *logbook, {dir.path()}, [&](const ScanStep&) { cancel = true; }, &cancel);
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(All(*logbook).size(), 1u);
}

} // namespace
} // namespace kavro::logbook
