#pragma once

#include <CLI/CLI.hpp>

#include "core/status.h"

namespace kavro::cli {

// Each subcommand adds its options (and subcommands of its own) to the
// command given, named and described in kavro_cli.cpp's table, and, when
// chosen, stores its exit code in exitCode.
void AddInfoCommand(CLI::App& command, int& exitCode);
void AddExportCommand(CLI::App& command, int& exitCode);
void AddConvertCommand(CLI::App& command, int& exitCode);
void AddSimulateCommand(CLI::App& command, int& exitCode);
void AddDownloadCommand(CLI::App& command, int& exitCode);
void AddAltimeterCommand(CLI::App& command, int& exitCode);
void AddPortsCommand(CLI::App& command, int& exitCode);
// --port, --timeout and --trace of the commands that talk to the altimeter.
void AddLinkOptions(CLI::App& command, std::string& port, int& timeoutSeconds, std::string& trace);
void AddMotorCommand(CLI::App& command, int& exitCode);
void AddLogCommand(CLI::App& command, int& exitCode);
void AddSimCompareCommand(CLI::App& command, int& exitCode);

// Prints the error, one line, to stderr and returns code.
int Report(const Status& status, int code);

} // namespace kavro::cli
