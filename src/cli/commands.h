#pragma once

#include <CLI/CLI.hpp>

#include "core/status.h"

namespace kavro::cli {

// Each subcommand registers its options on the app and, when chosen, stores
// its exit code in exitCode.
void AddInfoCommand(CLI::App& app, int& exitCode);
void AddExportCommand(CLI::App& app, int& exitCode);
void AddConvertCommand(CLI::App& app, int& exitCode);
void AddSimulateCommand(CLI::App& app, int& exitCode);
void AddDownloadCommand(CLI::App& app, int& exitCode);
void AddAltimeterCommand(CLI::App& app, int& exitCode);
void AddPortsCommand(CLI::App& app, int& exitCode);
// --port, --timeout and --trace of the commands that talk to the altimeter.
void AddLinkOptions(CLI::App& command, std::string& port, int& timeoutSeconds, std::string& trace);
void AddMotorCommand(CLI::App& app, int& exitCode);
void AddLogCommand(CLI::App& app, int& exitCode);
void AddSimCompareCommand(CLI::App& app, int& exitCode);

// Prints the error, one line, to stderr and returns code.
int Report(const Status& status, int code);

} // namespace kavro::cli
