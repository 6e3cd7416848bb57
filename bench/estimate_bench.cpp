// The best estimate: its time on a full flight, and its accuracy against
// the flight generator's truth over a sweep of flights at every rate, with
// the exact method beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

#include <fmt/format.h>

#include "analysis/estimate_accuracy.h"
#include "analysis/flight_estimate.h"
#include "bench_flight.h"
#include "core/kdf_file.h"
#include "core/rocket_db.h"
#include "estimate_table.h"
#include "sim/varied_flight.h"

namespace kavro::bench {
namespace {

// The flight's bytes are parsed and interpreted once, before the timed loop, so each iteration
// times only EstimateFlight on the same interpreted record; the samples counter reports that
// record's SampleCount.
void EstimateFullFlight(benchmark::State& state) {
  RocketDB db;
  ParseKdf(FullFlight().bytes, db);
  db.Interpret();
  for (auto _ : state)
    benchmark::DoNotOptimize(EstimateFlight(db));
  state.counters["samples"] = static_cast<double>(db.SampleCount);
}
BENCHMARK(EstimateFullFlight)->Name("EstimateFlight")->Unit(benchmark::kMillisecond);

// Each rate indexes one entry of byRate in PrintEstimateAccuracyTable, so one kind of flight
// contributes 5 rates × 30 seeds = 150 scored flights.
constexpr int kRates[] = {200, 100, 50, 20, 10};
constexpr uint64_t kSeedsPerRate = 30;

// One scored figure's tally over many flights: the absolute errors of the estimate and of the
// exact method, how many of them fell within the target, and how many flights the figure applied
// to. A flight where the figure applies but a value is missing counts in flights but not in the
// within count, so it lowers the share.
struct Column {
  std::vector<double> estimate, exact;
  int estimateWithin = 0, exactWithin = 0, flights = 0;
  double target = 0;
};
using Columns = std::vector<Column>;

// The vector is taken by value so sorting leaves the caller's column as it is. An even count
// averages the two middle values, e.g. {1, 3, 5, 7} gives 4. An empty list gives NaN, which printf
// prints as nan.
double Median(std::vector<double> v) {
  if (v.empty())
    return NAN;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

double Worst(const std::vector<double>& v) {
  return v.empty() ? NAN : *std::max_element(v.begin(), v.end());
}

// A percentage, e.g. 3 of 4 gives 75. A zero count of flights or errors gives NaN instead of
// dividing by zero.
double Share(int count, int of) {
  return of > 0 ? 100.0 * count / of : NAN;
}

// Counts the estimate errors that fall within one and within four of their figure's sigma, over
// every figure and flight, for the closing calibration line.
struct SigmaTally {
  int withinOne = 0, withinFour = 0, errors = 0;
};

// Folds one flight's score into the columns, which must hold kScoredCount entries in the same
// order as score.errors. The target is copied even when the figure does not apply, so every column
// carries its target. Only errors that have an estimate reach the sigma tally.
void Add(const test::FlightScore& score, Columns& columns, SigmaTally& sigmas) {
  for (size_t i = 0; i < test::kScoredCount; ++i) {
    const test::ScoredError& e = score.errors[i];
    Column& c = columns[i];
    c.target = e.target;
    if (!e.applies)
      continue;
    ++c.flights;
    if (e.estimate) {
      const double error = std::abs(*e.estimate);
      c.estimate.push_back(error);
      // Each comparison adds 0 or 1 to its count.
      c.estimateWithin += error <= e.target;
      sigmas.withinOne += error <= e.sigma;
      sigmas.withinFour += error <= 4 * e.sigma;
      ++sigmas.errors;
    }
    if (e.exact) {
      c.exact.push_back(std::abs(*e.exact));
      c.exactWithin += std::abs(*e.exact) <= e.target;
    }
  }
}

// Prints one row per figure that applied to at least one flight; group labels the row with a kind
// of flight or a rate.
void PrintColumns(const char* group, const Columns& columns) {
  for (size_t i = 0; i < test::kScoredCount; ++i) {
    const Column& c = columns[i];
    if (c.flights == 0)
      continue;
    const test::Scored figure = test::kAllScored[i];
    std::printf("%-12s %-18s %6.3f %-1s | %9.3f %9.3f %6.0f%% | %9.3f %9.3f %6.0f%%\n", group,
                test::ScoredName(figure), c.target, test::ScoredUnit(figure), Median(c.estimate),
                Worst(c.estimate), Share(c.estimateWithin, c.flights), Median(c.exact),
                Worst(c.exact), Share(c.exactWithin, c.flights));
  }
}

} // namespace

void PrintEstimateAccuracyTable() {
  std::printf("\nBest estimate against the generator's truth: %d flights per kind and rate (seeds "
              "1 to %d, file versions in turn), grouped by kind of flight and then by rate; "
              "|error| in %% of the truth or in s; a missing figure counts as outside its "
              "target\n",
              static_cast<int>(kSeedsPerRate), static_cast<int>(kSeedsPerRate));
  std::printf("%-12s %-18s %8s | %9s %9s %7s | %9s %9s %7s\n", "group", "figure", "target",
              "estimate", "worst", "within", "exact", "worst", "within");
  // byRate lives across every kind of flight, so each rate row pools all kinds, while byKind
  // starts empty for each kind.
  std::vector<Columns> byRate(std::size(kRates), Columns(test::kScoredCount));
  SigmaTally sigmas;
  for (sim::FlightKind kind : sim::kAllFlightKinds) {
    Columns byKind(test::kScoredCount);
    for (size_t r = 0; r < std::size(kRates); ++r) {
      for (uint64_t seed = 1; seed <= kSeedsPerRate; ++seed) {
        const test::FlightScore score =
            test::ScoreFlight(seed, kRates[r], test::SweepFileVersion(seed, kind), kind);
        Add(score, byKind, sigmas);
        // The rate pass gets a throwaway tally so each error enters the sigma calibration only
        // once.
        SigmaTally unused;
        Add(score, byRate[r], unused);
      }
    }
    PrintColumns(sim::FlightKindName(kind), byKind);
  }
  for (size_t r = 0; r < std::size(kRates); ++r)
    PrintColumns(fmt::format("{}/s", kRates[r]).c_str(), byRate[r]);
  std::printf("Sigma calibration over %d errors: %.1f%% within one sigma (at least 68%%), %.2f%% "
              "within four (at least 99%%)\n",
              sigmas.errors, Share(sigmas.withinOne, sigmas.errors),
              Share(sigmas.withinFour, sigmas.errors));
}

} // namespace kavro::bench
