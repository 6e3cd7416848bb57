/*
 * Writes the recorded flight as text in a simulator's flight-data layout. It first picks the first
 * written sample, the one nearest the estimated launch. It then writes comment lines giving the
 * flight's name, the line count and which altitude is used. Each sample from there becomes one
 * comma-separated line in metres. Event comment lines go in just before the sample nearest them,
 * and events past the last sample come at the end. WriteSimulationCsv hands the whole text to an
 * atomic file write.
 */
#include "analysis/simulation_csv.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "core/file_io.h"
#include "core/number_format.h"

namespace kavro {
namespace {

constexpr double kMetresPerFoot = 0.3048;
// A per-line size guess used only to reserve the string up front.
constexpr std::size_t kLineBytes = 64;

struct FlightEvent {
  const char* name;
  double time; // seconds from the first written sample
};

// "Rocket, location, date" of the flight information, as far as given.
std::string FlightName(const RocketDB& db) {
  std::string name;
  for (const std::string* part : {&db.RocketName, &db.LaunchLocation, &db.LaunchDate}) {
    if (part->empty())
      continue;
    if (!name.empty())
      name += ", ";
    name += *part;
  }
  // The parts that are given are joined with commas, so a name and a date alone give "Rocket,
  // date". "Untitled" is used only when all three are empty.
  return name.empty() ? "Untitled" : name;
}

// A value in SI with three decimals, or "NaN" where the sample has none
// (the simulator's own spelling of a missing value).
void AppendValue(std::string& out, const FloatSeries& series, std::size_t i, double scale) {
  // A series shorter than the acceleration series, or a non-finite sample, writes "NaN", so every
  // line keeps its five fields.
  if (i >= series.size() || !std::isfinite(series[i])) {
    out += "NaN";
    return;
  }
  AppendFixed(out, static_cast<double>(series[i]) * scale, 3);
}

std::vector<FlightEvent> Events(const FlightEstimate& estimate, double launch) {
  const std::pair<const char*, const EstimatedFigure*> named[] = {
      {"LAUNCH", &estimate.LaunchTime},
      {"BURNOUT", &estimate.BurnOutTime},
      {"APOGEE", &estimate.ApogeeTime},
      {"GROUND_HIT", &estimate.LandingTime},
  };
  std::vector<FlightEvent> events;
  // Only events the estimate found are listed, timed from the launch sample. The clamp at 0 keeps
  // an event just before that snapped sample from going negative.
  for (const auto& [name, figure] : named)
    if (figure->value)
      events.push_back({name, std::max(0.0, *figure->value - launch)});
  return events;
}

void AppendEvent(std::string& out, const FlightEvent& event, bool isLaunch) {
  out += "# Event ";
  out += event.name;
  out += " occurred at t=";
  // The launch is time 0 by definition; the snapped sample says so exactly.
  if (isLaunch)
    out += '0';
  else
    AppendFixed(out, event.time, 3);
  out += " seconds\n";
}

} // namespace

std::string FormatSimulationCsv(const RocketDB& db, const FlightEstimate& estimate) {
  const std::size_t count = db.Acceleration.size();
  const double period = db.SamplePeriod;
  const bool periodUsable = std::isfinite(period) && period > 0;
  // The estimated path needs a launch time, both estimated series and a usable period. Otherwise
  // the exact readings are written from sample 0.
  const bool estimated = estimate.LaunchTime.value.has_value() && !estimate.Altitude.empty() &&
                         !estimate.Velocity.empty() && periodUsable;
  std::size_t first = 0;
  if (estimated) {
    // A launch at 3.26 s with a 0.05 s period rounds 65.2 to sample 65. The clamp to the last
    // sample keeps at least one line whenever there are samples.
    const double nearest = std::round(*estimate.LaunchTime.value / period);
    if (nearest > 0)
      first = std::min(static_cast<std::size_t>(nearest), count == 0 ? 0 : count - 1);
  }
  // This count is the one written in the header line; it is 0 when there are no samples.
  const std::size_t lines = count > first ? count - first : 0;

  std::string out;
  out.reserve(512 + lines * kLineBytes);
  out += "# " + FlightName(db) + "\n# ";
  AppendInteger(out, static_cast<int64_t>(lines));
  out += " data points written for 5 variables.\n";
  if (estimated)
    out += "# Altitude and vertical velocity are the best estimate; time 0 is its launch.\n";
  else
    out += "# No launch was found: time is mission elapsed time, and altitude and vertical "
           "velocity are the exact reading.\n";
  out += "#\n# ";
  out += kSimulationCsvColumns;
  out += '\n';

  const FloatSeries& altitude = estimated ? estimate.Altitude : db.InertialAltitude;
  const FloatSeries& velocity = estimated ? estimate.Velocity : db.Velocity;
  // Events exist only on the estimated path. There the first event is always LAUNCH, because a
  // launch time is required and LAUNCH heads the list.
  const std::vector<FlightEvent> events =
      estimated ? Events(estimate, static_cast<double>(first) * period)
                : std::vector<FlightEvent>{};
  std::size_t nextEvent = 0;
  for (std::size_t i = first; i < count; ++i) {
    // Time counts from the first written sample, so the launch sample is exactly 0.
    const double time = static_cast<double>(i - first) * period;
    // Half a sample of slack: an event belongs to the sample nearest it.
    while (nextEvent < events.size() && events[nextEvent].time < time + period / 2) {
      // With a 0.05 s period, an event at 1.02 s is written before the line for 1.00 s, because
      // 1.02 < 1.00 + 0.025.
      AppendEvent(out, events[nextEvent], nextEvent == 0);
      ++nextEvent;
    }
    AppendFixed(out, time, 4);
    out += ',';
    // The same factor turns ft/s into m/s and ft/s² into m/s².
    AppendValue(out, altitude, i, kMetresPerFoot);
    out += ',';
    AppendValue(out, velocity, i, kMetresPerFoot);
    out += ',';
    AppendValue(out, db.Acceleration, i, kMetresPerFoot);
    out += ',';
    AppendValue(out, db.BaroAltitude, i, kMetresPerFoot);
    out += '\n';
  }
  // These are the events that fall after the last sample, such as a landing after the recording
  // stops.
  for (; nextEvent < events.size(); ++nextEvent)
    AppendEvent(out, events[nextEvent], nextEvent == 0);
  return out;
}

Status WriteSimulationCsv(const RocketDB& db, const FlightEstimate& estimate,
                          const std::string& path) {
  // The text is built in full before anything is written.
  return WriteFileAtomically(path, FormatSimulationCsv(db, estimate));
}

} // namespace kavro
