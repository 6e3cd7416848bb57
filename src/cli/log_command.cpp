/*
 * Runs kavro log with four subcommands that share one LogOptions: add scans folders into the
 * logbook, list prints flights filtered and sorted, show prints one flight and forget removes one.
 * Each Run function opens the logbook itself, from --db or the default path. Failures there give
 * kFailed, and unusable arguments give kBadInput. The chosen subcommand's callback writes its code
 * into the caller's exitCode.
 */
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "cli/commands.h"
#include "cli/kavro_cli.h"
#include "cli/log_output.h"
#include "logbook/folder_scan.h"
#include "logbook/logbook.h"

namespace kavro::cli {
namespace {

using logbook::Logbook;

struct LogOptions {
  std::string db;
  std::vector<std::string> folders;
  bool json = false;
  logbook::FlightQuery query;
  std::string flight;
};

// Returns null when opening fails, after printing the status and setting exitCode to kFailed;
// callers then return that code unchanged.
std::unique_ptr<Logbook> OpenLogbook(const LogOptions& options, int& exitCode) {
  Status status;
  auto logbook = Logbook::Open(options.db.empty() ? Logbook::DefaultPath() : options.db, status);
  if (!logbook)
    exitCode = Report(status, kFailed);
  return logbook;
}

// The empty string comes back only for a value outside the three named outcomes.
const char* OutcomeName(logbook::FileOutcome outcome) {
  switch (outcome) {
  case logbook::FileOutcome::Added:
    return "added";
  case logbook::FileOutcome::Known:
    return "known";
  case logbook::FileOutcome::Skipped:
    return "skipped";
  }
  return "";
}

int RunAdd(const LogOptions& options) {
  // Every folder is checked before the logbook opens, so a mistyped path gives kBadInput without
  // opening the database.
  for (const std::string& folder : options.folders) {
    std::error_code error;
    if (!std::filesystem::exists(folder, error))
      return Report(Status::Fail(folder + ": no such folder or file"), kBadInput);
  }
  int exitCode = kSuccess;
  auto logbook = OpenLogbook(options, exitCode);
  if (!logbook)
    return exitCode;
  // Each line is written after its file is committed, so a reader of this
  // stream knows what the logbook holds at any moment.
  const logbook::ScanResult result =
      logbook::ScanFolders(*logbook, options.folders, [](const logbook::ScanStep& step) {
        // A line reads like "[3/10] skipped a.kdf: reason", with ": reason" only when the step
        // gives one. Flushing keeps each line in step with its commit.
        std::fprintf(stderr, "[%zu/%zu] %s %s%s%s\n", step.done, step.total,
                     OutcomeName(step.outcome), step.path.c_str(), step.reason.empty() ? "" : ": ",
                     step.reason.c_str());
        std::fflush(stderr);
      });
  if (!result.status.ok())
    return Report(result.status, kFailed);
  std::printf("%zu added, %zu already in the logbook, %zu skipped\n", result.added, result.known,
              result.skipped);
  return kSuccess;
}

int RunList(const LogOptions& options) {
  // --since is accepted only when DayOfLaunchDate returns it unchanged; an empty value skips this
  // check.
  if (!options.query.since.empty() &&
      logbook::DayOfLaunchDate(options.query.since) != options.query.since)
    return Report(Status::Fail("--since: give the date as YYYY-MM-DD"), kBadInput);
  int exitCode = kSuccess;
  auto logbook = OpenLogbook(options, exitCode);
  if (!logbook)
    return exitCode;
  Status status;
  const std::vector<logbook::LoggedFlight> flights = logbook->List(options.query, status);
  if (!status.ok())
    return Report(status, kFailed);
  if (options.json)
    std::cout << FlightListJson(flights).dump(2) << '\n';
  else
    std::cout << FlightTable(flights);
  return kSuccess;
}

int RunShowOrForget(const LogOptions& options, bool forget) {
  int exitCode = kSuccess;
  auto logbook = OpenLogbook(options, exitCode);
  if (!logbook)
    return exitCode;
  Status status;
  // Find returns nothing when no flight matches, with status saying why; that status is printed
  // with kFailed.
  std::optional<logbook::LoggedFlight> flight = logbook->Find(options.flight, status);
  if (!flight)
    return Report(status, kFailed);
  if (!forget) {
    std::cout << FlightDetails(*flight);
    return kSuccess;
  }
  // The found flight's id is what gets forgotten, so a path or hash prefix removes the same flight
  // that show would print.
  if (Status forgotten = logbook->Forget(flight->id); !forgotten.ok())
    return Report(forgotten, kFailed);
  std::cout << "Forgot flight " << flight->id << " (" << flight->path() << ")\n";
  return kSuccess;
}

void AddDbOption(CLI::App& command, LogOptions& options) {
  command.add_option("--db", options.db,
                     "Logbook database (default: $XDG_DATA_HOME/kavro/logbook.sqlite)");
}

} // namespace

void AddLogCommand(CLI::App& log, int& exitCode) {
  // One options object serves all four subcommands and is kept alive by each callback's copy of
  // the pointer. Exactly one subcommand runs, so the shared fields never clash.
  auto options = std::make_shared<LogOptions>();
  log.require_subcommand(1);

  CLI::App* add = log.add_subcommand("add", "Scan folders for flights and record them");
  add->add_option("DIR", options->folders, "Folders (or files) to scan")->required();
  AddDbOption(*add, *options);
  add->callback([options, &exitCode] { exitCode = RunAdd(*options); });

  CLI::App* list = log.add_subcommand("list", "List the flights of the logbook");
  list->add_flag("--json", options->json, "Print the flights as JSON");
  list->add_option("--rocket", options->query.rocket, "Only the flights of this rocket");
  list->add_option("--since", options->query.since,
                   "Only the flights of this day (YYYY-MM-DD) or later");
  // --sort must be one of SortFields(), and its current value shows as the default in --help.
  list->add_option("--sort", options->query.sort, "Order of the flights")
      ->check(CLI::IsMember(logbook::SortFields()))
      ->capture_default_str();
  AddDbOption(*list, *options);
  list->callback([options, &exitCode] { exitCode = RunList(*options); });

  const char* flightHelp = "The flight: its id, a path of its file or the start of its hash "
                           "(6 digits or more)";
  CLI::App* show = log.add_subcommand("show", "Show what the logbook holds of a flight");
  show->add_option("FLIGHT", options->flight, flightHelp)->required();
  AddDbOption(*show, *options);
  show->callback([options, &exitCode] { exitCode = RunShowOrForget(*options, false); });

  CLI::App* forget = log.add_subcommand("forget", "Remove a flight from the logbook");
  forget->add_option("FLIGHT", options->flight, flightHelp)->required();
  AddDbOption(*forget, *options);
  forget->callback([options, &exitCode] { exitCode = RunShowOrForget(*options, true); });
}

} // namespace kavro::cli
