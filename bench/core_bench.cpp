// The flight core on a full 16384-sample flight: reading a .kdf, interpreting
// it, and formatting both CSV exports.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_flight.h"
#include "core/csv_export.h"
#include "core/file_io.h"
#include "core/kdf_file.h"
#include "core/rocket_db.h"
#include "sim/flight_generator.h"

namespace kavro::bench {

// The static is set up on the first call only. If the lambda throws, it is not set, and the next
// call tries again.
const BenchFlight& FullFlight() {
  static const BenchFlight flight = [] {
    RocketDB db;
    sim::FlightPlan plan;
    plan.sampleCount = RocketDB::kMaxSampleCount;
    sim::GenerateFlight(plan, db);
    BenchFlight made;
    made.bytes = SerializeKdf(db, 3);
    made.path = (std::filesystem::temp_directory_path() / "kavro-bench-flight.kdf").string();
    if (!WriteFileAtomically(made.path, made.bytes).ok())
      throw std::runtime_error("cannot write " + made.path);
    return made;
  }();
  return flight;
}

namespace {

// Each iteration reads the file from disk, so the figure includes file access.
void LoadFile(benchmark::State& state) {
  const auto& path = FullFlight().path;
  RocketDB db;
  for (auto _ : state)
    benchmark::DoNotOptimize(db.LoadFile(path));
}
BENCHMARK(LoadFile)->Unit(benchmark::kMillisecond);

void Interpret(benchmark::State& state) {
  RocketDB db;
  ParseKdf(FullFlight().bytes, db);
  for (auto _ : state) {
    // Derived data is cleared before each run, so every iteration interprets from the raw samples
    // alone.
    db.ClearDerived();
    db.Interpret();
  }
  // Gives the samples interpreted per iteration as an inverted rate, which means seconds per
  // sample. bench_main turns this into nanoseconds.
  state.counters["per_sample_ns"] = benchmark::Counter(
      static_cast<double>(db.ReceivedAccHi().size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(Interpret)->Unit(benchmark::kMillisecond);

// Parsing and interpreting happen before the loop, so only the CSV formatting is timed.
void RawCsv(benchmark::State& state) {
  RocketDB db;
  ParseKdf(FullFlight().bytes, db);
  db.Interpret();
  for (auto _ : state)
    benchmark::DoNotOptimize(FormatRawCsv(db));
}
BENCHMARK(RawCsv)->Unit(benchmark::kMillisecond);

void InterpretedCsv(benchmark::State& state) {
  RocketDB db;
  ParseKdf(FullFlight().bytes, db);
  db.Interpret();
  // The options are built once, outside the timed loop.
  InterpretedExportOptions options = DefaultExportOptions(db);
  for (auto _ : state)
    benchmark::DoNotOptimize(FormatInterpretedCsv(db, options));
}
BENCHMARK(InterpretedCsv)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kavro::bench
