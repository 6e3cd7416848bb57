/*
 * Starts a program repeatedly with posix_spawn, waits for each run to end and returns the median
 * wall-clock time in milliseconds. The child's standard output is opened on /dev/null, so the
 * timing excludes a terminal receiving its output. A start that fails or a run that ends
 * abnormally or with a nonzero status throws std::runtime_error.
 */
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "bench_flight.h"

namespace kavro::bench {

// argv[0] is used as the program's path as given, without a search of PATH. runs must be at least
// 1, since the median indexes the sorted times.
double MedianProcessMilliseconds(const std::vector<std::string>& argv, int runs) {
  std::vector<char*> args;
  for (const auto& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // The child inherits this process's environment.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
      throw std::runtime_error("cannot start " + argv[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      throw std::runtime_error(argv[0] + " failed");
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  posix_spawn_file_actions_destroy(&actions);
  std::sort(times.begin(), times.end());
  // For an even count this is the upper middle value: 10 runs give index 5.
  return times[times.size() / 2];
}

} // namespace kavro::bench
