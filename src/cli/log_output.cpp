/*
 * Formats logbook flights for the log command as a fixed-width table, a JSON array or a labelled
 * detail listing. A figure that is absent prints as "-" in text and as null in JSON. The file
 * column shows whether the flight has a saved path and whether that file is missing. JSON numbers
 * are FloatJson floats, so figures print at float precision.
 */
#include "cli/log_output.h"

#include <fmt/format.h>

namespace kavro::cli {
namespace {

using logbook::FlightFacts;
using logbook::LoggedFlight;

// Defaults to one decimal, so 123.456 gives "123.5"; the rate column passes "{:.0f}" instead.
std::string Figure(const std::optional<double>& value, const char* format = "{:.1f}") {
  return value ? fmt::format(fmt::runtime(format), *value) : "-";
}

FloatJson Number(const std::optional<double>& value) {
  // The double is narrowed to float, so it prints with the fewest digits that read back as that
  // float.
  return value ? FloatJson(static_cast<float>(*value)) : FloatJson(nullptr);
}

// An empty path prints "(not saved)"; otherwise " (missing)" is added when the flight is marked
// missing.
std::string FileText(const LoggedFlight& flight) {
  std::string path = flight.path();
  if (path.empty())
    return "(not saved)";
  return flight.missing() ? path + " (missing)" : path;
}

} // namespace

std::string FlightTable(const std::vector<LoggedFlight>& flights) {
  // The header uses the same widths as each row, so columns line up unless a value is wider than
  // its width, which fmt pads but never cuts.
  std::string text = fmt::format("{:>5}  {:<10}  {:<16}  {:<16}  {:<10}  {:>8}  {:>7}  {:>6}  "
                                 "{:>6}  {:>4}  {}\n",
                                 "ID", "Date", "Rocket", "Location", "Motor", "Apogee", "MaxVel",
                                 "Drogue", "Main", "Rate", "File");
  for (const LoggedFlight& flight : flights) {
    const FlightFacts& f = flight.facts;
    fmt::format_to(std::back_inserter(text),
                   "{:>5}  {:<10}  {:<16}  {:<16}  {:<10}  {:>8}  {:>7}  {:>6}  {:>6}  {:>4}  {}\n",
                   flight.id, f.flightDay, f.rocket, f.location, f.motor, Figure(f.apogeeFt),
                   Figure(f.maxVelocity), Figure(f.drogueRate), Figure(f.mainRate),
                   Figure(f.sampleRate, "{:.0f}"), FileText(flight));
  }
  return text;
}

FloatJson FlightListJson(const std::vector<LoggedFlight>& flights) {
  FloatJson list = FloatJson::array();
  for (const LoggedFlight& flight : flights) {
    const FlightFacts& f = flight.facts;
    // Each file's path, last-seen time and missing flag go into a nested array, in the order
    // flight.files holds them.
    FloatJson files = FloatJson::array();
    for (const logbook::LoggedFile& file : flight.files)
      files.push_back(
          {{"Path", file.path}, {"LastSeen", file.lastSeen}, {"Missing", file.missing}});
    // The keys appear in this order in the output because FloatJson keeps an ordered map.
    list.push_back({
        {"Id", flight.id},
        {"Hash", f.hash},
        {"FlightDay", f.flightDay},
        {"RocketName", f.rocket},
        {"LaunchLocation", f.location},
        {"LaunchDate", f.launchDate},
        {"RocketWeight", static_cast<float>(f.weight)},
        {"WeightUnits", f.weightUnits},
        {"Motor", f.motor},
        {"MaxBaroAltitude", Number(f.apogeeFt)},
        {"MaxBaroAltitudeTime", Number(f.apogeeTime)},
        {"InertialApogeeAltitude", Number(f.inertialApogeeFt)},
        {"MaxVelocity", Number(f.maxVelocity)},
        {"MaxAccel", Number(f.maxAccel)},
        {"DrogueDescentRate", Number(f.drogueRate)},
        {"MainDescentRate", Number(f.mainRate)},
        {"SampleRate", Number(f.sampleRate)},
        {"EstimateApogeeAltitude", Number(f.estimateApogeeFt)},
        {"EstimateMaxVelocity", Number(f.estimateMaxVelocity)},
        {"EstimateMotorClass", f.estimateMotorClass},
        {"Format", f.format},
        {"SourceVersion", f.fileVersion},
        {"HardwareType", f.hardware},
        {"Firmware", f.firmware},
        {"FirstSeen", flight.firstSeen},
        {"ArrivedBy", flight.arrivedBy},
        {"Notes", flight.notes},
        {"Tags", flight.tags},
        {"Missing", flight.missing()},
        {"Files", files},
    });
  }
  return list;
}

std::string FlightDetails(const LoggedFlight& flight) {
  const FlightFacts& f = flight.facts;
  std::string text;
  auto row = [&text](const char* label, const std::string& value) {
    fmt::format_to(std::back_inserter(text), "{:<18} {}\n", label, value);
  };
  row("Logbook id", std::to_string(flight.id));
  row("Content hash", f.hash);
  for (const logbook::LoggedFile& file : flight.files)
    row("Stored in",
        file.missing ? file.path + " (missing since " + file.lastSeen + ")" : file.path);
  row("First seen", flight.firstSeen + " (" + flight.arrivedBy + ")");
  row("Format", f.format);
  row("Location", f.location);
  row("Launch date", f.launchDate);
  // A weightUnits of 1 prints kg; any other value prints lbs.
  row("Weight", fmt::format("{:.3f} {}", f.weight, f.weightUnits == 1 ? "kg" : "lbs"));
  row("Motor", f.motor);
  // Each motor row joins its cells with " | ", so cells A, B and C give "A | B | C", under a label
  // that carries the row's index.
  for (const auto& [index, cells] : f.motorRows) {
    std::string joined;
    for (const std::string& cell : cells)
      joined += (joined.empty() ? "" : " | ") + cell;
    row(fmt::format("Motor row {}", index).c_str(), joined);
  }
  row("Tags", flight.tags);
  row("Notes", flight.notes);
  // The stored summary and estimate texts follow the rows as they are, without labels.
  return text + f.summary + f.estimate;
}

} // namespace kavro::cli
