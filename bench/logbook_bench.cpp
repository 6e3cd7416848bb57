// The logbook's figures: scanning a folder of 1000 generated flights (each
// read, interpreted, estimated and committed on its own) and listing them as
// JSON with the command-line tool.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench_flight.h"
#include "bench_table.h"
#include "core/kdf_file.h"
#include "logbook/folder_scan.h"
#include "logbook/logbook.h"
#include "sim/flight_generator.h"

namespace {

namespace fs = std::filesystem;
using namespace kavro;

// The number of files generated, and the exact count the scan must report as added.
constexpr int kFlights = 1000;

// Full-length recordings with rockets, rates and dates that vary as a
// season's flights do.
void GenerateFlights(const std::string& folder) {
  const char* rockets[] = {"Wildcat", "Arrow", "Nimbus", "Kestrel", "Sparrow"};
  const int rates[] = {200, 100, 50, 20, 10};
  for (int i = 0; i < kFlights; ++i) {
    sim::FlightPlan plan;
    plan.seed = static_cast<uint64_t>(i + 1);
    plan.sampleRate = rates[i % 5];
    plan.liftoffMassKg = 1.5 + (i % 7) * 0.1;
    RocketDB db;
    sim::GenerateFlight(plan, db);
    db.RocketName = rockets[i % 5];
    db.LaunchDate = "2026-" + std::to_string(1 + i % 12) + "-" + std::to_string(1 + i % 28);
    const std::string name = folder + "/flight" + std::to_string(1000 + i) + ".kdf";
    if (!SaveKdfFile(name, db).ok()) {
      std::fprintf(stderr, "cannot write %s\n", name.c_str());
      std::exit(1);
    }
  }
}

} // namespace

int main() {
  // The process id in the folder name keeps two runs at once from sharing files.
  const fs::path root =
      fs::temp_directory_path() / ("kavro-logbook-bench-" + std::to_string(getpid()));
  const std::string folder = (root / "flights").string();
  const std::string database = (root / "logbook.sqlite").string();
  fs::create_directories(folder);
  std::fprintf(stderr, "generating %d flights in %s\n", kFlights, folder.c_str());
  GenerateFlights(folder);

  Status status;
  auto logbook = logbook::Logbook::Open(database, status);
  if (!logbook) {
    std::fprintf(stderr, "%s\n", status.error.c_str());
    return 1;
  }
  // Only ScanFolders is timed; generating the files happens before the clock starts.
  const auto start = std::chrono::steady_clock::now();
  const logbook::ScanResult scan =
      logbook::ScanFolders(*logbook, {folder}, [](const logbook::ScanStep& step) {
        if (step.done % 100 == 0 || step.done == step.total)
          std::fprintf(stderr, "scanned %zu of %zu\n", step.done, step.total);
      });
  const double scanSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Releases the open logbook before the scan is checked and before the command-line tool reads
  // the same database.
  logbook.reset();
  // On failure the program returns before remove_all, so the temporary folder stays on disk.
  if (!scan.status.ok() || scan.added != kFlights) {
    std::fprintf(stderr, "scan failed: %s (%zu added)\n", scan.status.error.c_str(), scan.added);
    return 1;
  }
  // KAVRO_CLI_PATH comes from the build; the listing is started 7 times and the median is kept.
  const double listMs = bench::MedianProcessMilliseconds(
      {KAVRO_CLI_PATH, "log", "list", "--json", "--db", database}, 7);

  PrintBenchmarkHeader();
  PrintBenchmarkRow("logbook scan", "1000 flights", scanSeconds, 10, "s");
  PrintBenchmarkRow("kavro log list --json", "1000 flights", listMs, 100, "ms");
  fs::remove_all(root);
  return 0;
}
