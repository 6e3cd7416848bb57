#include "cli/kavro_cli.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "cli/cli_docs.h"
#include "cli/commands.h"

namespace kavro::cli {

int Report(const Status& status, int code) {
  std::fprintf(stderr, "%s\n", status.error.c_str());
  return code;
}

namespace {

ManPageText ManualPageText() {
  ManPageText text;
  text.source = "Kavro Data Analyzer " KAVRO_VERSION;
  text.description =
      "kavro reads the flights of the VORN rocketry altimeter, downloads them over a serial "
      "port, interprets them and writes them as flight data files (.kdf), CSV and engine files. "
      "It reads the older formats too: old CSV exports, pre-0.98 data files and Tessik files.\n"
      "\n"
      "It shares its core with the desktop program DataAnalyzer, so both give the same figures. "
      "Every subcommand prints its own help with --help.";
  text.exitStatus = "0 on success, 1 when the work failed (a file that cannot be read or "
                    "written, an altimeter that does not answer), 2 for a command line that "
                    "cannot be used.";
  text.seeAlso = "DataAnalyzer(1), vorn-sim(1)";
  return text;
}

} // namespace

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
  AddLogCommand(app, exitCode);
  AddSimCompareCommand(app, exitCode);
  AddDocumentFlags(app, ManualPageText());
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForAllHelp& help) {
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    // --manual-page and --bash-completion end the parse with Success.
    return app.exit(error) == 0 ? kSuccess : kBadInput;
  }
  return exitCode;
}

} // namespace kavro::cli
