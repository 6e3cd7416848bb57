// Benchmarks of the altimeter link: the receive engine alone, and a whole
// download from the emulator over a pseudo-terminal, unpaced and paced.
// Prints a table of figure, target and ratio like kavro_bench.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "bench_table.h"
#include "link/altimeter_link.h"
#include "link/serial_event.h"
#include "link/vorn2.h"
#include "sim/altimeter_emulator.h"
#include "sim/flight_generator.h"

namespace {

using namespace kavro;

// Discards every byte the engine sends and returns 0, so the receive benchmark measures decoding
// without any port I/O.
class NullOutput : public ByteOutput {
public:
  int32_t sendData(const uint8_t*, int32_t) override { return 0; }
};

// The bytes of a whole download reply (header, records, prompt).
const std::vector<uint8_t>& DownloadReply() {
  // Built once on first use, so generating and packing the flight stays out of every timed loop.
  // The layout is 'X', four 16-bit words high byte first (0x0102 becomes 0x01, 0x02), the config
  // bytes, a carriage return, then the records.
  static const std::vector<uint8_t> reply = [] {
    RocketDB db;
    sim::GenerateFlight(sim::FlightPlan{}, db);
    sim::FlightImage image = sim::PackFlight(db);
    std::vector<uint8_t> bytes{'X'};
    for (uint16_t w :
         {image.hardwareType, image.firmwareMajor, image.firmwareMinor, image.sensorCode}) {
      bytes.push_back(static_cast<uint8_t>(w >> 8));
      bytes.push_back(static_cast<uint8_t>(w));
    }
    bytes.insert(bytes.end(), image.config.begin(), image.config.end());
    bytes.push_back('\r');
    bytes.insert(bytes.end(), image.records.begin(), image.records.end());
    return bytes;
  }();
  return reply;
}

// Each iteration brings the link up, feeds two '>' prompts, starts a download and then feeds the
// whole reply a byte at a time. The bytes-processed figure, iterations times the reply size, is
// what the library turns into the bytes_per_second counter that main reads.
void ReceiveByteThroughput(benchmark::State& state) {
  const std::vector<uint8_t>& reply = DownloadReply();
  AltimeterReplies replies;
  NullOutput output;
  AltimeterListener listener;
  TVORN2 engine(replies, output, listener);
  for (auto _ : state) {
    engine.LinkUp(1);
    engine.ReceiveByte('>');
    engine.ReceiveByte('>');
    engine.StartDownload();
    for (uint8_t byte : reply)
      engine.ReceiveByte(byte);
    benchmark::DoNotOptimize(engine.GetLinkState());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(ReceiveByteThroughput)->Unit(benchmark::kMillisecond);

// Lets the benchmark thread block until the link's callbacks report a state. The mutex guards
// linkState and finished, and each callback wakes every waiter through notify_all.
class FinishListener : public AltimeterListener {
public:
  void LinkStateChanged(LinkState state) override {
    std::lock_guard lock(mutex);
    linkState = state;
    changed.notify_all();
  }
  void DownloadFinished(std::unique_ptr<DownloadedFlight>) override {
    std::lock_guard lock(mutex);
    finished = true;
    changed.notify_all();
  }
  // The condition is evaluated while wait holds the mutex, so the lambdas passed in read the
  // fields under the lock.
  void WaitFor(const std::function<bool()>& condition) {
    std::unique_lock lock(mutex);
    changed.wait(lock, condition);
  }
  std::mutex mutex;
  std::condition_variable changed;
  LinkState linkState = LinkState::Idle;
  bool finished = false;
};

// One download of the 65,802 bytes from "d" to the last record, end to end.
void EmulatorDownload(benchmark::State& state, bool paced) {
  RocketDB served;
  sim::GenerateFlight(sim::FlightPlan{}, served);
  sim::EmulatorOptions options;
  options.flight = sim::PackFlight(served);
  options.pace = paced;
  sim::AltimeterEmulator emulator(options);
  if (!emulator.Start().ok()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  FinishListener listener;
  AltimeterLink link(listener);
  TVORN2& engine = link.engine();
  if (link.Connect(emulator.PortPath()) != 0) {
    state.SkipWithError("cannot connect");
    return;
  }
  // Bringing the link up and waiting for Ready run with timing paused, so each measured span runs
  // from StartDownload to DownloadFinished. finished is cleared before timing resumes, so the
  // second wait cannot return on the previous iteration's finish.
  for (auto _ : state) {
    state.PauseTiming();
    engine.LinkUp(1);
    listener.WaitFor([&] { return listener.linkState == LinkState::Ready; });
    listener.finished = false;
    state.ResumeTiming();
    engine.StartDownload();
    listener.WaitFor([&] { return listener.finished; });
  }
  link.Disconnect();
}
void UnpacedDownload(benchmark::State& state) {
  EmulatorDownload(state, false);
}
void PacedDownload(benchmark::State& state) {
  EmulatorDownload(state, true);
}
BENCHMARK(UnpacedDownload)->Unit(benchmark::kMillisecond)->UseRealTime();
// The paced download is run once, since each iteration takes about the line time.
BENCHMARK(PacedDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Prints runs as the console reporter does and keeps a copy of each run for main's table.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, const Run*> runs;
  std::vector<Run> kept;
  void ReportRuns(const std::vector<Run>& reported) override {
    ConsoleReporter::ReportRuns(reported);
    for (const Run& run : reported)
      kept.push_back(run);
  }
};

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintBenchmarkHeader();
  // The time the 65,802 bytes take at the emulator's byte rate; the row label gives it as 17.1 s.
  const double lineSeconds = 65802.0 / sim::AltimeterEmulator::kBytesPerSecond;
  for (const auto& run : reporter.kept) {
    const std::string name = run.benchmark_name();
    // Names are matched by prefix, since a run's name can carry suffixes after the benchmark's own
    // name.
    if (name.rfind("ReceiveByteThroughput", 0) == 0) {
      double mbPerSecond = run.counters.at("bytes_per_second") / 1e6;
      PrintBenchmarkRow("ReceiveByte", "throughput", mbPerSecond, 50.0, "MB/s", false);
    } else if (name.rfind("UnpacedDownload", 0) == 0) {
      // The adjusted time is in the benchmark's unit, milliseconds here, so dividing by 1000 gives
      // seconds.
      PrintBenchmarkRow("UnpacedDownload", "65,802 bytes end to end",
                        run.GetAdjustedRealTime() / 1000.0, 0.5, "s", true);
    } else if (name.rfind("PacedDownload", 0) == 0) {
      const double seconds = run.GetAdjustedRealTime() / 1000.0;
      // e.g. a 17.4 s paced download against a 17.1 s line time is about 1.75% off.
      const double offPercent = std::abs(seconds - lineSeconds) / lineSeconds * 100.0;
      PrintBenchmarkRow("PacedDownload", "off the 17.1 s line time", offPercent, 2.0, "%", true);
    }
  }
  benchmark::Shutdown();
  return 0;
}
