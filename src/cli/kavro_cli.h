#pragma once

#include <functional>
#include <string_view>

#include <CLI/CLI.hpp>

namespace kavro::cli {

// Exit codes of the kavro tool.
enum ExitCode { kSuccess = 0, kFailed = 1, kBadInput = 2 };

// Which subcommands get their options, by name.
using OptionsWanted = std::function<bool(std::string_view name)>;

// Makes app the kavro command line: every subcommand by name and
// description, as kavro --help lists them, with the options (and nested
// subcommands) of those withOptions names. The chosen subcommand stores its
// exit code in exitCode.
void BuildCommandLine(CLI::App& app, int& exitCode, const OptionsWanted& withOptions);

// Parses the command line and runs the chosen subcommand.
int Run(int argc, char** argv);

} // namespace kavro::cli
