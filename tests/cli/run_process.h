#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace kavro::test {

struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Starts a program with arguments, its output going to the two files and its
// input from /dev/null (never a terminal, so nothing waits for a person).
pid_t StartProcess(const std::vector<std::string>& argv, const std::string& outPath,
                   const std::string& errPath);

// Runs a program with arguments and collects its exit code and output; a
// program still running after five minutes is killed (exit code 137).
ProcessResult RunProcess(const std::vector<std::string>& argv);

// Runs the kavro tool.
ProcessResult RunKavro(std::vector<std::string> args);

} // namespace kavro::test
