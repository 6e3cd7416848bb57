/*
 * Adds the export subcommand with three children, raw, sim and interpreted; each loads a flight
 * through LoadFlight and writes one CSV file. raw and sim take only the flight source and the
 * output path. interpreted starts from DefaultExportOptions of the loaded flight and maps
 * command-line words for columns, units and delimiter through fixed tables into that choice. Each
 * child keeps its options in a shared struct that its callback reads after parsing. An unreadable
 * flight or bad times give kBadInput; an uninterpreted flight or a failed write gives kFailed.
 */
#include <cmath>
#include <map>
#include <optional>

#include "analysis/flight_estimate.h"
#include "analysis/simulation_csv.h"
#include "cli/commands.h"
#include "cli/flight_input.h"
#include "cli/kavro_cli.h"
#include "core/csv_export.h"

namespace kavro::cli {
namespace {

using Column = InterpretedExportOptions::Column;

struct RawOptions {
  FlightSource source;
  std::string output;
};

// With no options given, all five columns are written in seconds, g, ft/s and feet, separated by
// commas. start and end stay unset, so the time range from DefaultExportOptions is kept.
struct InterpretedOptions {
  FlightSource source;
  std::string output;
  std::vector<std::string> columns{"met", "acc", "vel", "ialt", "palt"};
  std::string met = "seconds";
  std::string acc = "g";
  std::string vel = "ft/s";
  std::string ialt = "ft";
  std::string palt = "ft";
  std::string delimiter = "comma";
  std::optional<float> start;
  std::optional<float> end;
};

// Command-line words for the export dialog's choices, in the dialog's order.
const std::map<std::string, int> kMetUnits{{"seconds", 0}, {"index", 1}};
const std::map<std::string, int> kAccUnits{{"g", 0}, {"ft/s2", 1}, {"m/s2", 2}};
const std::map<std::string, int> kVelUnits{{"ft/s", 0}, {"m/s", 1}};
const std::map<std::string, int> kAltUnits{{"ft", 0}, {"m", 1}};
const std::map<std::string, std::string> kDelimiters{{"comma", ","}, {"space", " "}, {"tab", "\t"}};
// The --columns words are checked against these keys, plus none, during parsing, so each at()
// lookup in RunInterpreted finds its word.
const std::map<std::string, Column> kColumns{{"met", Column::Met},
                                             {"acc", Column::Acc},
                                             {"vel", Column::Vel},
                                             {"ialt", Column::IAlt},
                                             {"palt", Column::PAlt}};

int RunRaw(const RawOptions& options) {
  RocketDB db;
  Status loaded = LoadFlight(options.source, db);
  if (!loaded.ok())
    return Report(loaded, kBadInput);
  Status written = WriteRawCsv(db, options.output);
  return written.ok() ? kSuccess : Report(written, kFailed);
}

int RunSimulation(const RawOptions& options) {
  RocketDB db;
  Status loaded = LoadFlight(options.source, db);
  if (!loaded.ok())
    return Report(loaded, kBadInput);
  // The simulation CSV also needs the flight estimate, which is computed here from the loaded
  // flight.
  Status written = WriteSimulationCsv(db, EstimateFlight(db), options.output);
  return written.ok() ? kSuccess : Report(written, kFailed);
}

int RunInterpreted(const InterpretedOptions& options) {
  RocketDB db;
  Status loaded = LoadFlight(options.source, db);
  if (!loaded.ok())
    return Report(loaded, kBadInput);
  // An interpreted export needs the interpreted series, so a flight that loaded but could not be
  // interpreted stops here with kFailed.
  if (!db.InterpretProblem.empty())
    return Report(Status::Fail(options.source.path + ": not interpreted: " + db.InterpretProblem),
                  kFailed);

  InterpretedExportOptions choice = DefaultExportOptions(db);
  // Every column starts off, so only the words listed turn columns on. "none" alone leaves all of
  // them off, and a repeated word just sets the same flag again.
  choice.columns.fill(false);
  for (const auto& name : options.columns)
    if (name != "none")
      choice.columns[kColumns.at(name)] = true;
  // Each number is the index of a choice in its table. For example, --acc m/s2 gives 2, and the
  // five are placed in the order met, acc, vel, ialt, palt.
  choice.units = {kMetUnits.at(options.met), kAccUnits.at(options.acc), kVelUnits.at(options.vel),
                  kAltUnits.at(options.ialt), kAltUnits.at(options.palt)};
  choice.delimiter = kDelimiters.at(options.delimiter);
  // Both times are checked for being finite before either one is applied.
  for (const auto& time : {options.start, options.end})
    if (time && !std::isfinite(*time))
      return Report(Status::Fail("--start and --end take a number of seconds"), kBadInput);
  if (options.start)
    choice.startTime = *options.start;
  // end is compared with the start in effect, which is the given --start or else the default. The
  // comparison is strict, so --start 5 --end 5 fails.
  if (options.end) {
    if (*options.end <= choice.startTime)
      return Report(Status::Fail("--end must be later than --start"), kBadInput);
    choice.endTime = *options.end;
  }
  Status written = WriteInterpretedCsv(db, choice, options.output);
  return written.ok() ? kSuccess : Report(written, kFailed);
}

// Lists a table's keys in the map's sorted order, for the IsMember checks.
template <typename Map> std::vector<std::string> Keys(const Map& map) {
  std::vector<std::string> keys;
  for (const auto& entry : map)
    keys.push_back(entry.first);
  return keys;
}

void AddSource(CLI::App& command, FlightSource& source, std::string& output) {
  command.add_option("FILE", source.path, "Flight file")->required();
  AddFlightSourceOptions(command, source);
  command.add_option("-o,--output", output, "CSV file to write")->required();
}

} // namespace

void AddExportCommand(CLI::App& exportCommand, int& exitCode) {
  // Exactly one of raw, sim or interpreted must follow export.
  exportCommand.require_subcommand(1);

  auto raw = std::make_shared<RawOptions>();
  CLI::App* rawCommand = exportCommand.add_subcommand("raw", "The raw samples as CSV");
  AddSource(*rawCommand, raw->source, raw->output);
  rawCommand->callback([raw, &exitCode] { exitCode = RunRaw(*raw); });

  auto sim = std::make_shared<RawOptions>();
  CLI::App* simCommand = exportCommand.add_subcommand(
      "sim", "SI units from launch, columns named for overlaying simulations");
  AddSource(*simCommand, sim->source, sim->output);
  simCommand->callback([sim, &exitCode] { exitCode = RunSimulation(*sim); });

  auto interpreted = std::make_shared<InterpretedOptions>();
  CLI::App* intCommand =
      exportCommand.add_subcommand("interpreted", "Time, acceleration, velocity and altitudes");
  AddSource(*intCommand, interpreted->source, interpreted->output);
  // none passes the check but names no column, and RunInterpreted skips it.
  std::vector<std::string> columnWords = Keys(kColumns);
  columnWords.push_back("none");
  // The delimiter splits --columns met,vel into separate words, and each word is checked on its
  // own.
  intCommand
      ->add_option("--columns", interpreted->columns,
                   "Columns to write, in the file's fixed order (met,acc,vel,ialt,palt or none)")
      ->delimiter(',')
      ->check(CLI::IsMember(columnWords));
  intCommand->add_option("--met", interpreted->met, "MET as")
      ->check(CLI::IsMember(Keys(kMetUnits)));
  intCommand->add_option("--acc", interpreted->acc, "Acceleration in")
      ->check(CLI::IsMember(Keys(kAccUnits)));
  intCommand->add_option("--vel", interpreted->vel, "Velocity in")
      ->check(CLI::IsMember(Keys(kVelUnits)));
  intCommand->add_option("--ialt", interpreted->ialt, "Integrated altitude in")
      ->check(CLI::IsMember(Keys(kAltUnits)));
  intCommand->add_option("--palt", interpreted->palt, "Barometric altitude in")
      ->check(CLI::IsMember(Keys(kAltUnits)));
  intCommand->add_option("--delimiter", interpreted->delimiter, "Between columns")
      ->check(CLI::IsMember(Keys(kDelimiters)));
  // Left unset unless given, so RunInterpreted can tell a missing --start from --start 0.
  intCommand->add_option("--start", interpreted->start, "First time written, s (default 0)");
  intCommand->add_option("--end", interpreted->end, "Last time written, s (default: the end)");
  intCommand->callback([interpreted, &exitCode] { exitCode = RunInterpreted(*interpreted); });
}

} // namespace kavro::cli
