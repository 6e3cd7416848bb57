#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "support/child_surroundings.h"

namespace kavro::test {

struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Starts a program with arguments in the given surroundings, its output
// going to the two files and its input from /dev/null (never a terminal, so
// nothing waits for a person). The surroundings must outlive the program.
pid_t StartProcess(const std::vector<std::string>& argv, const std::string& outPath,
                   const std::string& errPath, ChildSurroundings& surroundings);

// Runs a program with arguments in surroundings of its own and collects its exit code and output; a
// program still running after five minutes is killed (exit code 137).
// `environment` adds "NAME=value" variables to the surroundings' own.
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         std::vector<std::string> environment = {});

// Runs the kavro tool.
ProcessResult RunKavro(std::vector<std::string> args, std::vector<std::string> environment = {});

} // namespace kavro::test
