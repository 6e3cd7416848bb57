// The drag scale against pairs of a flight flown with k times a drag
// coefficient and the simulation of the coefficient itself.
#include <gtest/gtest.h>

#include <cmath>

#include <fmt/format.h>

#include "analysis/estimate_accuracy.h"
#include "analysis/simulation_pairs.h"
#include "sim/varied_flight.h"

namespace kavro::test {
namespace {

constexpr double kScales[] = {0.7, 0.85, 1.0, 1.2, 1.5};
constexpr int kRates[] = {10, 20, 50, 100, 200};

struct Outcome {
  std::optional<double> error; // relative
  double sigma = 0;            // relative
  std::string reason;
};

Outcome ScaleError(const sim::FlightPlan& plan, double k) {
  FlightAndSimulation pair = FlyPair(plan, k);
  SimulationComparison comparison;
  const Status compared = CompareSimulation(pair.db, pair.estimate, pair.run, comparison);
  if (!compared.ok())
    return {std::nullopt, 0, compared.error};
  if (!comparison.drag.scale)
    return {std::nullopt, 0, comparison.drag.missingReason};
  return {*comparison.drag.scale / k - 1, comparison.drag.sigma / k, ""};
}

// Every kind of flight the generator varies, every rate and version, and
// the whole range of k. At 100 and 200 samples per second every pair is
// within 3 %. At 10 to 50 per second a slow flight's coast holds too few
// samples for the accelerometer's noise to average out: there most pairs
// are within 3 %, and the sigma the comparison gives covers the rest.
TEST(SimulationDragScale, WithinThreePercentOverKindsRatesAndScales) {
  size_t flights = 0, within = 0;
  double worst = 0;
  std::string worstCase;
  uint64_t seed = 100;
  for (sim::FlightKind kind : sim::kAllFlightKinds)
    for (size_t r = 0; r < std::size(kRates); ++r)
      for (size_t j = 0; j < std::size(kScales); ++j) {
        ++seed;
        const double k = kScales[j];
        // Every pair of rate and scale once per kind.
        const int rate = kRates[(r + j) % std::size(kRates)];
        const sim::FlightPlan plan =
            sim::VariedFlightPlan(seed, rate, SweepFileVersion(seed, kind), kind);
        const Outcome outcome = ScaleError(plan, k);
        const std::string name =
            fmt::format("{} seed {} at {}/s v{}, k {}", sim::FlightKindName(kind), seed, rate,
                        plan.fileVersion, k);
        ++flights;
        if (!outcome.error) {
          ADD_FAILURE() << name << ": no drag scale: " << outcome.reason;
          continue;
        }
        const double error = std::abs(*outcome.error);
        within += error <= 0.03;
        if (error > worst) {
          worst = error;
          worstCase = name;
        }
        if (rate >= 100)
          EXPECT_LE(error, 0.03) << name;
        else
          EXPECT_LE(error, std::max(0.03, 4 * outcome.sigma)) << name;
      }
  EXPECT_GE(static_cast<double>(within), 0.9 * static_cast<double>(flights));
  std::printf("drag scale: %zu of %zu flights within 3 %%, worst %.2f %% (%s)\n", within, flights,
              100 * worst, worstCase.c_str());
}

} // namespace
} // namespace kavro::test
