#include "cli/kavro_cli.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "cli/commands.h"

namespace kavro::cli {

int Report(const Status& status, int code) {
  std::fprintf(stderr, "%s\n", status.error.c_str());
  return code;
}

int Run(int argc, char** argv) {
  CLI::App app{"kavro: read, interpret, export and generate VORN altimeter flights", "kavro"};
  app.require_subcommand(1);
  app.fallthrough(false);
  // Usage errors are one line like every other error.
  app.failure_message([](const CLI::App*, const CLI::Error& error) {
    std::string line = error.what();
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line + " (see --help)\n";
  });
  int exitCode = kSuccess;
  AddInfoCommand(app, exitCode);
  AddExportCommand(app, exitCode);
  AddConvertCommand(app, exitCode);
  AddSimulateCommand(app, exitCode);
  AddDownloadCommand(app, exitCode);
  AddPortsCommand(app, exitCode);
  AddAltimeterCommand(app, exitCode);
  AddMotorCommand(app, exitCode);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForAllHelp& help) {
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    app.exit(error);
    return kBadInput;
  }
  return exitCode;
}

} // namespace kavro::cli
