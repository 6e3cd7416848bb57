// Runs the benchmarks, then prints one table: per benchmark its figure, the
// target it must meet and the ratio of the two (below 1 is within target).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench_flight.h"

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
};

class CollectingReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> figures;

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      std::string name = run.benchmark_name();
      if (name == "Interpret")
        figures[name] = run.counters.at("per_sample_ns") * 1e9;
      else
        figures[name] = run.GetAdjustedRealTime(); // in the benchmark's unit, ms
    }
  }
};

void PrintRow(const std::string& name, const Target& target, double figure) {
  std::printf("%-22s %-16s %10.3f %-3s %8.3f %-3s %6.2f%s\n", name.c_str(), target.figure, figure,
              target.unit, target.limit, target.unit, figure / target.limit,
              figure > target.limit ? "  OVER" : "");
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  kavro::bench::FullFlight();
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  double infoMs = kavro::bench::MedianProcessMilliseconds(
      {KAVRO_CLI_PATH, "info", "--json", kavro::bench::FullFlight().path}, 30);

  std::printf("\n%-22s %-16s %14s %12s %6s\n", "benchmark", "figure", "measured", "target",
              "ratio");
  for (const auto& [name, target] : kTargets)
    if (reporter.figures.count(name))
      PrintRow(name, target, reporter.figures[name]);
  PrintRow("kavro info --json", {"process wall", 20.0, "ms"}, infoMs);
  benchmark::Shutdown();
  return 0;
}
