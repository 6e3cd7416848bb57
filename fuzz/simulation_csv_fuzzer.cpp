// Reads arbitrary text as a simulation file; what it accepts must hold
// together and must compare with a flight without fault.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "analysis/flight_estimate.h"
#include "analysis/simulation_compare.h"
#include "analysis/simulation_import.h"
#include "sim/flight_generator.h"

namespace {

struct Flight {
  kavro::RocketDB db;
  kavro::FlightEstimate estimate;
};

// A short generated flight, made once.
const Flight& ComparedFlight() {
  // Built on the first call only, which keeps the generation and estimate out of every later
  // input; 1500 samples at 20 per second keep the flight short.
  static const Flight flight = [] {
    Flight f;
    kavro::sim::FlightPlan plan;
    plan.sampleRate = 20;
    plan.sampleCount = 1500;
    kavro::sim::GenerateFlight(plan, f.db);
    f.db.Interpret();
    f.estimate = kavro::EstimateFlight(f.db);
    return f;
  }();
  return flight;
}

void Check(bool holds) {
  if (!holds)
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kavro::SimulationRun run;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!kavro::ParseSimulationCsv(text, run).ok()) {
    // A rejected file must leave no times behind.
    Check(run.time.empty());
    return 0;
  }
  const size_t n = run.time.size();
  // An accepted run has at least two samples, one altitude per time, and starts at altitude 0.
  Check(n >= 2 && run.altitude.size() == n && run.altitude[0] == 0);
  for (const auto* series : {&run.velocity, &run.acceleration, &run.mach, &run.dragCoefficient})
    Check(series->empty() || series->size() == n);
  // Times may repeat but never go back; altitudes after the first must be finite.
  for (size_t i = 1; i < n; ++i)
    Check(run.time[i] >= run.time[i - 1] && std::isfinite(run.altitude[i]));
  kavro::SimulationComparison comparison;
  const Flight& flight = ComparedFlight();
  // The comparison's result is not examined; it only has to complete without aborting.
  kavro::CompareSimulation(flight.db, flight.estimate, run, comparison);
  return 0;
}
