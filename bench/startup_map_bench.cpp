// The desktop program's start-up as its user sees it: from exec to the main
// window mapped on a real X server, with a flight on the command line and a
// fresh home, against a bare Qt main window started the same way. Both run
// alternately, on a private Xvfb, from this one process; an X client here
// sees each map as a window manager would.
//
//   startup_map_bench [--runs N] [--before OTHER_DATA_ANALYZER]
//
// --before adds a third program to the alternation, another build of the
// desktop program, for a before/after figure from the same run.
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench_table.h"
#include "core/kdf_file.h"
#include "sim/flight_generator.h"
#include "x_map_watch.h"

namespace {

namespace fs = std::filesystem;
using kavro::bench::MapWatch;

constexpr int kMapLimitMs = 20000;
constexpr double kTargetRatio = 1.25;

struct Program {
  const char* figure;
  std::vector<std::string> argv;
  std::vector<double> times;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A full 16384-sample generated flight.
std::string WriteFullFlight(const fs::path& folder) {
  kavro::RocketDB db;
  kavro::sim::FlightPlan plan;
  kavro::sim::GenerateFlight(plan, db);
  const std::string path = (folder / "FLIGHT.kdf").string();
  const kavro::Status status = kavro::SaveKdfFile(path, db);
  if (!status.ok())
    throw std::runtime_error(status.error);
  return path;
}

// What a first start on a new account has: an empty home and its own
// configuration, data, cache and runtime folders.
std::vector<std::string> FreshHomeEnvironment(const fs::path& home, const std::string& display) {
  for (const char* folder : {".config", ".local/share", ".cache", ".local/state", "runtime"})
    fs::create_directories(home / folder);
  chmod((home / "runtime").c_str(), 0700);
  std::vector<std::string> environment{
      "HOME=" + home.string(),
      "XDG_CONFIG_HOME=" + (home / ".config").string(),
      "XDG_DATA_HOME=" + (home / ".local/share").string(),
      "XDG_CACHE_HOME=" + (home / ".cache").string(),
      "XDG_STATE_HOME=" + (home / ".local/state").string(),
      "XDG_RUNTIME_DIR=" + (home / "runtime").string(),
      "DISPLAY=" + display,
      "QT_QPA_PLATFORM=xcb",
  };
  for (const char* kept : {"PATH", "LANG", "LC_ALL", "KAVRO_STARTUP_TRACE"})
    if (const char* value = std::getenv(kept))
      environment.push_back(std::string(kept) + "=" + value);
  return environment;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  std::vector<char*> args;
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (const std::string& entry : environment)
    env.push_back(const_cast<char*>(entry.c_str()));
  env.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0)
    throw std::runtime_error("fork");
  if (pid == 0) {
    // The program's remarks would only mix into the table; its start-up
    // trace, when asked for, is kept.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    if (!std::getenv("KAVRO_STARTUP_TRACE"))
      dup2(null, STDERR_FILENO);
    execve(args[0], args.data(), env.data());
    _exit(127);
  }
  return pid;
}

double MillisecondsToMap(Program& program, MapWatch& watch, const std::string& display,
                         const fs::path& home) {
  const std::vector<std::string> environment = FreshHomeEnvironment(home, display);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = Spawn(program.argv, environment);
  const bool mapped = watch.WaitForMap(child, kMapLimitMs);
  const auto end = std::chrono::steady_clock::now();
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  watch.Drain();
  fs::remove_all(home);
  if (!mapped)
    throw std::runtime_error(program.argv[0] + " mapped no window");
  return std::chrono::duration<double, std::milli>(end - start).count();
}

} // namespace

int main(int argc, char** argv) {
  int runs = 10;
  std::string before;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--runs")
      runs = std::max(1, std::atoi(argv[i + 1]));
    else if (option == "--before")
      before = argv[i + 1];
  }
  try {
    char pattern[] = "/tmp/kavro-startup-XXXXXX";
    const fs::path folder = mkdtemp(pattern);
    const std::string flight = WriteFullFlight(folder);
    std::vector<Program> programs{
        {"DataAnalyzer FLIGHT", {KAVRO_DATA_ANALYZER_PATH, flight}, {}},
        {"bare QMainWindow", {KAVRO_BARE_WINDOW_PATH}, {}},
    };
    if (!before.empty())
      programs.push_back({"DataAnalyzer FLIGHT before", {before, flight}, {}});

    const kavro::bench::PrivateXServer server;
    MapWatch watch(server.display());
    for (int run = 0; run < runs; ++run)
      for (Program& program : programs)
        program.times.push_back(
            MillisecondsToMap(program, watch, server.display(), folder / "home"));
    fs::remove_all(folder);

    const double bare = Median(programs[1].times);
    std::printf("\nFrom exec to the main window mapped on X, median of %d alternating runs;\n"
                "the bare QMainWindow maps in %.1f ms, the target is %.2fx that.\n",
                runs, bare, kTargetRatio);
    PrintBenchmarkHeader();
    for (const Program& program : programs) {
      if (&program == &programs[1])
        continue;
      PrintBenchmarkRow("Start-up to X map", program.figure, Median(program.times),
                        kTargetRatio * bare, "ms");
    }
    PrintBenchmarkRow("Start-up to X map", "bare QMainWindow", bare, bare, "ms");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "startup_map_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
