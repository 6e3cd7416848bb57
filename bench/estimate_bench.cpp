// The best estimate: its time on a full flight, and its accuracy against
// the flight generator's truth over a sweep of flights at every rate, with
// the exact method beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis/estimate_accuracy.h"
#include "analysis/flight_estimate.h"
#include "bench_flight.h"
#include "core/kdf_file.h"
#include "core/rocket_db.h"
#include "estimate_table.h"

namespace kavro::bench {
namespace {

void EstimateFullFlight(benchmark::State& state) {
  RocketDB db;
  ParseKdf(FullFlight().bytes, db);
  db.Interpret();
  for (auto _ : state)
    benchmark::DoNotOptimize(EstimateFlight(db));
  state.counters["samples"] = static_cast<double>(db.SampleCount);
}
BENCHMARK(EstimateFullFlight)->Name("EstimateFlight")->Unit(benchmark::kMillisecond);

constexpr int kRates[] = {200, 100, 50, 20, 10};
constexpr uint64_t kSeedsPerRate = 30;

struct Column {
  std::vector<double> estimate, exact;
  int estimateWithin = 0, exactWithin = 0, flights = 0;
  double target = 0;
};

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

double Share(int count, int of) {
  return of > 0 ? 100.0 * count / of : NAN;
}

} // namespace

void PrintEstimateAccuracyTable() {
  std::printf("\nBest estimate against the generator's truth: %d flights per rate (seeds 1 to %d, "
              "file versions 1 to 3 in turn); |error| in %% of the truth or in s; a missing "
              "figure counts as outside its target\n",
              static_cast<int>(kSeedsPerRate), static_cast<int>(kSeedsPerRate));
  std::printf("%-5s %-18s %8s | %9s %9s %7s | %9s %9s %7s\n", "rate", "figure", "target",
              "estimate", "worst", "within", "exact", "worst", "within");
  for (int rate : kRates) {
    std::vector<Column> columns(test::kScoredCount);
    for (uint64_t seed = 1; seed <= kSeedsPerRate; ++seed) {
      const test::FlightScore score = test::ScoreFlight(seed, rate, 1 + static_cast<int>(seed % 3));
      for (size_t i = 0; i < test::kScoredCount; ++i) {
        const test::ScoredError& e = score.errors[i];
        Column& c = columns[i];
        c.target = e.target;
        if (!e.applies)
          continue;
        ++c.flights;
        if (e.estimate) {
          c.estimate.push_back(std::abs(*e.estimate));
          c.estimateWithin += std::abs(*e.estimate) <= e.target;
        }
        if (e.exact) {
          c.exact.push_back(std::abs(*e.exact));
          c.exactWithin += std::abs(*e.exact) <= e.target;
        }
      }
    }
    for (size_t i = 0; i < test::kScoredCount; ++i) {
      const Column& c = columns[i];
      const test::Scored figure = test::kAllScored[i];
      std::printf("%-5d %-18s %6.3f %-1s | %9.3f %9.3f %6.0f%% | %9.3f %9.3f %6.0f%%\n", rate,
                  test::ScoredName(figure), c.target, test::ScoredUnit(figure), Median(c.estimate),
                  Worst(c.estimate), Share(c.estimateWithin, c.flights), Median(c.exact),
                  Worst(c.exact), Share(c.exactWithin, c.flights));
    }
  }
}

} // namespace kavro::bench
