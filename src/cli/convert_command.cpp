/*
 * Adds the convert subcommand, which loads a flight file in any accepted input format and writes
 * it out as a .kdf file. It reports the version written and, on stderr, each item the new file
 * could not hold exactly. CLI11 fills a shared ConvertOptions while parsing, and the callback then
 * runs RunConvert on it and stores the exit code.
 */
#include "cli/commands.h"
#include "cli/flight_input.h"
#include "cli/kavro_cli.h"
#include "core/kdf_file.h"

namespace kavro::cli {
namespace {

struct ConvertOptions {
  FlightSource source;
  std::string output;
};

int RunConvert(const ConvertOptions& options) {
  RocketDB db;
  // A flight that cannot be read gives kBadInput, while a file that cannot be written gives
  // kFailed.
  Status loaded = LoadFlight(options.source, db);
  if (!loaded.ok())
    return Report(loaded, kBadInput);
  int32_t version = 0;
  std::vector<std::string> notCarried;
  Status saved = SaveKdfFile(options.output, db, &version, &notCarried);
  if (!saved.ok())
    return Report(saved, kFailed);
  std::fprintf(stderr, "%s: written as version %d\n", options.output.c_str(), version);
  // Written, but it will not open to the same flight: say what differs.
  for (const std::string& item : notCarried)
    std::fprintf(stderr, "%s: warning: the file cannot hold this exactly: %s\n",
                 options.output.c_str(), item.c_str());
  return kSuccess;
}

} // namespace

void AddConvertCommand(CLI::App& convert, int& exitCode) {
  // The options are shared so that the callback keeps them alive after this function returns, and
  // the parser writes into that same object.
  auto options = std::make_shared<ConvertOptions>();
  convert.add_option("IN", options->source.path, "Flight file")->required();
  AddFlightSourceOptions(convert, options->source);
  convert.add_option("-o,--output", options->output, ".kdf file to write")->required();
  convert.callback([options, &exitCode] { exitCode = RunConvert(*options); });
}

} // namespace kavro::cli
