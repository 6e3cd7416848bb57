#pragma once

#include <QStringList>

namespace kavro {

// Whether the program was started to write a report
// ("DataAnalyzer --report FLIGHT -o OUT.pdf"), so that no window is shown.
bool AsksForReport(int argc, char* argv[]);

// Writes the flight report the arguments ask for, without a window:
// --report FLIGHT -o|--output OUT.pdf [--format auto|kdf|csv-old|pre098|tessik]
// [--cal FILE.cal], read as kavro reads a flight. Returns the exit code as
// kavro does: 0 written, 1 not written, 2 bad usage or an unreadable flight;
// every message goes to stderr.
int RunReportCommand(const QStringList& arguments);

} // namespace kavro
