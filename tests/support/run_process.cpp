#include "support/run_process.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/test_support.h"

namespace kavro::test {

pid_t StartProcess(const std::vector<std::string>& argv, const std::string& outPath,
                   const std::string& errPath, ChildSurroundings& surroundings) {
  std::vector<char*> args;
  for (const auto& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, surroundings.folder().c_str());
  pid_t pid = 0;
  int spawned =
      posix_spawn(&pid, args[0], &actions, nullptr, args.data(), surroundings.environment());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

ProcessResult RunProcess(const std::vector<std::string>& argv,
                         std::vector<std::string> environment) {
  TempDir dir;
  ChildSurroundings surroundings(std::move(environment));
  std::string outPath = dir.file("out"), errPath = dir.file("err");
  pid_t pid = StartProcess(argv, outPath, errPath, surroundings);
  // A hang guard, never what a test measures: a program that waits for ever
  // (a link that never gives up) fails its test instead of stalling the suite.
  const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  int status = 0;
  bool hung = false;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > guard) {
      hung = true;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  ProcessResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadText(outPath);
  result.err = ReadText(errPath);
  if (hung)
    result.err += "(the hang guard ended the program)\n";
  return result;
}

ProcessResult RunKavro(std::vector<std::string> args, std::vector<std::string> environment) {
  // Built front to back: inserting the path before the arguments sets off
  // a false array-bounds warning of GCC 12 for some lengths of the path.
  std::vector<std::string> command{KAVRO_CLI_PATH};
  command.insert(command.end(), args.begin(), args.end());
  return RunProcess(command, std::move(environment));
}

} // namespace kavro::test
