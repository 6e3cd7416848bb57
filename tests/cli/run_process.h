#pragma once

#include <string>
#include <vector>

namespace kavro::test {

struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs a program with arguments and collects its exit code and output.
ProcessResult RunProcess(const std::vector<std::string>& argv);

// Runs the kavro tool.
ProcessResult RunKavro(std::vector<std::string> args);

} // namespace kavro::test
