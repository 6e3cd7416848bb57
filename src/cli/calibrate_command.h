#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace kavro::cli {

// "kavro altimeter calibrate" and "kavro altimeter firmware-check", added to
// the altimeter command whose --port, --timeout and --trace they share. The
// three options must live as long as the app.
void AddCalibrationCommands(CLI::App& altimeter, const std::string& port, const int& timeoutSeconds,
                            const std::string& trace, int& exitCode);

} // namespace kavro::cli
