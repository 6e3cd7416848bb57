// Runs the benchmarks, then prints one table: per benchmark its figure, the
// target it must meet and the ratio of the two (below 1 is within target).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_flight.h"
#include "bench_table.h"
#ifdef KAVRO_BENCH_ESTIMATE
#include "estimate_table.h"
namespace kavro::bench {
std::string SimulationFilePath(); // sim_compare_bench.cpp
}
#endif

namespace {

struct Target {
  const char* figure; // what is compared
  double limit;
  const char* unit;
};

// Targets on the development machine (2 cores).
const std::map<std::string, Target> kTargets{
    {"LoadFile", {"time per flight", 1.0, "ms"}},
    {"Interpret", {"time per sample", 60.0, "ns"}},
    {"RawCsv", {"time per flight", 10.0, "ms"}},
    {"InterpretedCsv", {"time per flight", 10.0, "ms"}},
    {"RunMotorAnalysis", {"time per flight", 2.0, "ms"}},
    {"EstimateFlight", {"time per flight", 5.0, "ms"}},
    {"SimCompare", {"flight and simulation read, compared", 50.0, "ms"}},
};

class CollectingReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> figures;

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      std::string name = run.benchmark_name();
      // With the counter's inverted rate flags this counter is seconds per sample, and multiplying
      // by 1e9 gives nanoseconds. For example, 0.9 ms for 16384 samples is about 55 ns.
      if (name == "Interpret")
        figures[name] = run.counters.at("per_sample_ns") * 1e9;
      else
        figures[name] = run.GetAdjustedRealTime(); // in the benchmark's unit, ms
    }
  }
};

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The shared flight is built and written here, before any benchmark runs, so that no benchmark's
  // timing includes writing it.
  kavro::bench::FullFlight();
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // Whole runs of the command-line tool, start-up included, as a shell
  // script would see them.
  const std::string& flight = kavro::bench::FullFlight().path;
  struct ProcessRow {
    const char* name;
    std::vector<std::string> argv;
    double targetMs;
  };
  // Each command is run 30 times, and its median wall time is compared with its own target in
  // milliseconds.
  const ProcessRow processRows[] = {
      {"kavro --help", {KAVRO_CLI_PATH, "--help"}, 3.0},
      {"kavro info", {KAVRO_CLI_PATH, "info", flight}, 5.0},
      {"kavro info --json", {KAVRO_CLI_PATH, "info", "--json", flight}, 20.0},
      {"kavro info --series", {KAVRO_CLI_PATH, "info", "--json", "--series", flight}, 12.0},
  };
  std::vector<double> processMs;
  for (const ProcessRow& row : processRows)
    processMs.push_back(kavro::bench::MedianProcessMilliseconds(row.argv, 30));

  PrintBenchmarkHeader();
  // The map is walked in name order. Only benchmarks that ran, and so have a figure, get a row.
  for (const auto& [name, target] : kTargets)
    if (reporter.figures.count(name))
      PrintBenchmarkRow(name.c_str(), target.figure, reporter.figures[name], target.limit,
                        target.unit);
  for (size_t i = 0; i < std::size(processRows); ++i)
    PrintBenchmarkRow(processRows[i].name, "process wall", processMs[i], processRows[i].targetMs,
                      "ms");
#ifdef KAVRO_BENCH_ESTIMATE
  // Only built with the estimate benchmarks. It runs the tool on the shared flight and its
  // simulation file, with a 50 ms target.
  const double simCompareMs = kavro::bench::MedianProcessMilliseconds(
      {KAVRO_CLI_PATH, "sim-compare", flight, kavro::bench::SimulationFilePath()}, 30);
  PrintBenchmarkRow("kavro sim-compare", "process wall", simCompareMs, 50.0, "ms");
  kavro::bench::PrintEstimateAccuracyTable();
#endif
  benchmark::Shutdown();
  return 0;
}
