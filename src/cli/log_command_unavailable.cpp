// The log command of a build without the flight logbook (the Windows build:
// there is no SQLite for it). It takes whatever follows and says so.
#include "cli/commands.h"
#include "cli/kavro_cli.h"

namespace kavro::cli {

void AddLogCommand(CLI::App& log, int& exitCode) {
  log.prefix_command();
  log.callback([&exitCode] {
    exitCode = Report(Status::Fail("kavro log: the flight logbook is not available in this build"),
                      kFailed);
  });
}

} // namespace kavro::cli
