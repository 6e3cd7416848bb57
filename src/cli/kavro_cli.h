#pragma once

namespace kavro::cli {

// Exit codes of the kavro tool.
enum ExitCode { kSuccess = 0, kFailed = 1, kBadInput = 2 };

// Parses the command line and runs the chosen subcommand.
int Run(int argc, char** argv);

} // namespace kavro::cli
