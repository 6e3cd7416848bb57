// Comparing a simulation with a flight: a full 16384-sample flight and a
// simulation of about 2,000 lines, from the two files' bytes to the
// comparison, in the process and as kavro sim-compare.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "analysis/flight_estimate.h"
#include "analysis/simulation_compare.h"
#include "analysis/simulation_import.h"
#include "bench_flight.h"
#include "core/file_io.h"
#include "core/kdf_file.h"
#include "sim/flight_generator.h"
#include "sim/simulation_file.h"

namespace kavro::bench {
namespace {

// The simulation of the full flight's plan, at a step that gives it about
// 2,000 lines.
const std::string& SimulationText() {
  static const std::string text = [] {
    sim::SimulationFileOptions options;
    options.boostStepS = 0.003;
    return sim::FormatSimulationFile(sim::FlightPlan{}, options);
  }();
  return text;
}

void SimCompareInProcess(benchmark::State& state) {
  const std::string& text = SimulationText();
  for (auto _ : state) {
    RocketDB db;
    ParseKdf(FullFlight().bytes, db);
    db.Interpret();
    SimulationRun run;
    ParseSimulationCsv(text, run);
    SimulationComparison comparison;
    CompareSimulation(db, EstimateFlight(db), run, comparison);
    benchmark::DoNotOptimize(comparison);
  }
  SimulationRun run;
  ParseSimulationCsv(text, run);
  state.counters["simulation_lines"] = static_cast<double>(run.time.size());
}
BENCHMARK(SimCompareInProcess)->Name("SimCompare")->Unit(benchmark::kMillisecond);

} // namespace

std::string SimulationFilePath() {
  const std::string path = FullFlight().path + ".sim.csv";
  if (!WriteFileAtomically(path, SimulationText()).ok())
    std::perror(path.c_str());
  return path;
}

} // namespace kavro::bench
