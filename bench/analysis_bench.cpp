// The motor and drag analysis on a flight with a 3 s burn at 200 samples/s:
// 600 boost samples matched against a coast of about 3000.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "analysis/motor_analysis.h"
#include "core/rocket_db.h"
#include "sim/flight_generator.h"

namespace kavro::bench {
namespace {

void LongBurnFlight(RocketDB& db) {
  sim::FlightPlan plan;
  plan.sampleRate = 200;
  plan.padSamples = 0;
  plan.liftoffMassKg = 4.5;
  plan.propellantMassKg = 0.45;
  plan.thrustCurve = {{0, 0}, {0.05, 330}, {2.9, 250}, {3.0, 0}};
  sim::GenerateFlight(plan, db);
  db.Interpret();
}

void RunMotorAnalysisBench(benchmark::State& state) {
  RocketDB db;
  LongBurnFlight(db);
  for (auto _ : state)
    if (!RunMotorAnalysis(db))
      throw std::runtime_error("the benchmark flight cannot be analysed");
  state.counters["boost_samples"] = db.MecoIndex;
  state.counters["coast_samples"] = db.ApogeeIndex - db.MecoIndex;
}
BENCHMARK(RunMotorAnalysisBench)->Name("RunMotorAnalysis")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kavro::bench
