#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"

namespace kavro {

// A simulator's event ("LIFTOFF", "APOGEE", "RECOVERY_DEVICE_DEPLOYMENT",
// ...) at its time in the file, seconds.
struct SimulationEvent {
  std::string name;
  double time = 0;
};

// A simulated flight as a simulation file gives it, in the units the
// flight is read in. Series other than time and altitude are empty when the
// file has no such column, and hold NaN where a line leaves a cell empty.
struct SimulationRun {
  std::string source;               // "OpenRocket" or "CSV"
  std::string title;                // the first comment line, without the simulator's status note
  std::vector<double> time;         // s, as the file counts it (rising or level)
  std::vector<double> altitude;     // ft above the first line's
  std::vector<double> velocity;     // ft/s, vertical
  std::vector<double> acceleration; // ft/s/s, vertical
  std::vector<double> mach;
  std::vector<double> dragCoefficient;
  std::optional<double> referenceAreaM2; // what the drag coefficient is taken over
  std::vector<SimulationEvent> events;   // in the file's order
};

// Reads a simulator's CSV export or a plain CSV of time and altitude with a
// unit in each heading. Comment lines start with "#", "%", ";" or "//";
// the header is the last comment line before the data that names a time
// column, or the first line that is not a number. Fields are separated by
// commas, semicolons or tabs (the header's most common; with semicolons or
// tabs a decimal comma reads as a point). "NaN" cells are kept as NaN.
// Refuses, saying why, a file without time and altitude, a unit it does not
// know, and any line it cannot read ("line 12: ..."): nothing is used from a
// file it refuses.
Status ParseSimulationCsv(std::string_view text, SimulationRun& out);

// Reads the file and parses it; a failure reads "PATH: what is wrong".
Status ReadSimulationFile(const std::string& path, SimulationRun& out);

} // namespace kavro
