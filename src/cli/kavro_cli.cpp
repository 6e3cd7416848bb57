/*
 * Builds and runs the kavro command line on CLI11. Every subcommand in kCommands is registered by
 * name, but only those whose name is among the arguments get their options, unless a manual page
 * or completion script is asked for. Run sets up the standard streams, builds the command line,
 * parses it and turns parse outcomes into exit codes. The chosen subcommand's callback writes its
 * result into the shared exitCode that Run returns. Report is the common way a command prints a
 * one-line error and yields its code.
 */
#include "cli/kavro_cli.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/cli_docs.h"
#include "cli/commands.h"
#include "cli/one_line.h"
#include "cli/standard_streams.h"

namespace kavro::cli {

// Prints the status's error alone on a line of stderr and passes code back, so a caller can write
// return Report(status, kBadInput).
int Report(const Status& status, int code) {
  std::fprintf(stderr, "%s\n", status.error.c_str());
  return code;
}

namespace {

// Text of the manual page that AddDocumentFlags offers; its exit status section matches the
// ExitCode values 0, 1 and 2.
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

struct Command {
  const char* name;
  const char* description;
  void (*add)(CLI::App& command, int& exitCode);
};

// Every subcommand, in the order kavro --help lists them.
constexpr Command kCommands[] = {
    {"info", "Interpret a flight and show its summary", AddInfoCommand},
    {"export", "Write a flight as CSV", AddExportCommand},
    {"convert", "Write a flight as a flight data file (.kdf), in the version it came in",
     AddConvertCommand},
    {"simulate", "Generate a flight as the altimeter would record it", AddSimulateCommand},
    {"download", "Download the flight held by the altimeter", AddDownloadCommand},
    {"ports", "List the serial ports that can be opened, with what they are", AddPortsCommand},
    {"altimeter", "Talk to the altimeter", AddAltimeterCommand},
    {"motor", "Derive the thrust curve, motor class and drag coefficient of a flight",
     AddMotorCommand},
    {"log", "Keep a logbook of every flight found", AddLogCommand},
    {"sim-compare", "Lay a simulation over the flight: apogee, phases and the drag it flew",
     AddSimCompareCommand},
};

// Each argument after the program name must equal word exactly, so "information" or "--log=x" does
// not count as "info" or "log".
bool OnLine(std::string_view word, int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (word == argv[i])
      return true;
  return false;
}

} // namespace

void BuildCommandLine(CLI::App& app, int& exitCode, const OptionsWanted& withOptions) {
  app.name("kavro");
  app.description("kavro: read, interpret, export and generate VORN altimeter flights");
  // Parsing fails unless exactly one subcommand is given.
  app.require_subcommand(1);
  app.fallthrough(false);
  // Usage errors are one line like every other error.
  app.failure_message([](const CLI::App*, const CLI::Error& error) {
    return OneLine(error.what()) + " (see --help)\n";
  });
  for (const Command& command : kCommands) {
    CLI::App* subcommand = app.add_subcommand(command.name, command.description);
    // A subcommand left without options is only there for the --help listing. Its name is not on
    // the line, so it cannot be the one chosen.
    if (withOptions(command.name))
      command.add(*subcommand, exitCode);
  }
  AddDocumentFlags(app, ManualPageText());
}

int Run(int argc, char** argv) {
  UseBinaryStandardStreams();
  CLI::App app;
  int exitCode = kSuccess;
  // Building the options of every command takes longer than most commands
  // run, so a command gets them only when its name is on the line. The
  // manual page and the completion script describe every option.
  const bool everyCommand =
      OnLine("--manual-page", argc, argv) || OnLine("--bash-completion", argc, argv);
  BuildCommandLine(app, exitCode,
                   [&](std::string_view name) { return everyCommand || OnLine(name, argc, argv); });
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    // Help requests go through app.exit, which prints the help and returns their exit code.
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
