/*
 * Renders a SimulationComparison as JSON or as text. The JSON builds each side from the shared
 * kFigures table, so simulation and flight carry the same figure keys, then adds per-phase and
 * drag objects; a figure without a value goes under "Missing" with its reason. The text form takes
 * its cells from SimulationComparisonRows and relies on that row order: figures first, then one
 * row per phase, then the drag scale last.
 */
#include "cli/sim_compare_output.h"

#include <fmt/format.h>

#include "analysis/simulation_compare_rows.h"

namespace kavro::cli {
namespace {

struct NamedSideFigure {
  const char* key;
  const SideFigure SideFigures::*figure;
};

// Pointers to members let one loop read the same four figures from either side.
constexpr NamedSideFigure kFigures[] = {
    {"ApogeeAltitude", &SideFigures::apogeeAltitude},
    {"ApogeeTime", &SideFigures::apogeeTime},
    {"MaxVelocity", &SideFigures::maxVelocity},
    {"BurnoutTime", &SideFigures::burnoutTime},
};

FloatJson SideJson(const SideFigures& side, const FlightMoments& moments) {
  FloatJson j = FloatJson::object();
  FloatJson missing = FloatJson::object();
  for (const NamedSideFigure& named : kFigures) {
    const SideFigure& figure = side.*named.figure;
    if (figure.value)
      j[named.key] = static_cast<float>(*figure.value);
    else
      missing[named.key] = figure.missingReason;
  }
  FloatJson events = FloatJson::object();
  for (const auto& [name, times] : moments.events) {
    FloatJson list = FloatJson::array();
    for (double time : times)
      list.push_back(static_cast<float>(time));
    events[name] = list;
  }
  j["Events"] = events;
  // "Missing" appears only when some figure lacks a value.
  if (!missing.empty())
    j["Missing"] = missing;
  return j;
}

FloatJson PhaseJson(const PhaseDifference& phase) {
  FloatJson j = FloatJson::object();
  // An uncompared phase carries only its reason and no numbers.
  if (!phase.compared) {
    j["Missing"] = phase.missingReason;
    return j;
  }
  j["Start"] = static_cast<float>(phase.start);
  j["End"] = static_cast<float>(phase.end);
  j["AltitudeRms"] = static_cast<float>(phase.altitudeRms);
  j["AltitudeMax"] = static_cast<float>(phase.altitudeMax);
  // Velocity figures are added only when the phase has a velocity RMS.
  if (phase.velocityRms) {
    j["VelocityRms"] = static_cast<float>(*phase.velocityRms);
    j["VelocityMax"] = static_cast<float>(*phase.velocityMax);
  }
  return j;
}

FloatJson DragJson(const DragScale& drag) {
  FloatJson j = FloatJson::object();
  // Without a scale, only the reason is written.
  if (!drag.scale) {
    j["Missing"] = drag.missingReason;
    return j;
  }
  j["DragScale"] = static_cast<float>(*drag.scale);
  j["DragScaleSigma"] = static_cast<float>(drag.sigma);
  j["MachLow"] = static_cast<float>(drag.machLow);
  j["MachHigh"] = static_cast<float>(drag.machHigh);
  j["ReferenceArea"] = static_cast<float>(drag.referenceAreaM2);
  return j;
}

} // namespace

FloatJson SimulationComparisonJson(const SimulationComparison& c) {
  FloatJson j;
  FloatJson simulation = SideJson(c.simulation, c.simulationMoments);
  // Source and Title go on the simulation side, and ApogeeIsTrueHeight on the flight side.
  simulation["Source"] = c.source;
  simulation["Title"] = c.title;
  j["Simulation"] = simulation;
  FloatJson flight = SideJson(c.flight, c.flightMoments);
  flight["ApogeeIsTrueHeight"] = c.flightApogeeIsTrueHeight;
  j["Flight"] = flight;
  FloatJson phases = FloatJson::object();
  for (const PhaseDifference& phase : c.phases)
    phases[phase.name] = PhaseJson(phase);
  j["Phases"] = phases;
  j["Drag"] = DragJson(c.drag);
  return j;
}

std::string SimulationComparisonText(const SimulationComparison& c) {
  std::string out =
      fmt::format("Simulation: {}{}\n", c.source, c.title.empty() ? "" : " \"" + c.title + "\"");
  const std::vector<ComparisonRow> rows = SimulationComparisonRows(c);
  const ComparisonRow headings = SimulationComparisonHeadings();
  out +=
      fmt::format("{:<18}{:>14}{:>14}{:>14}\n", headings[0], headings[1], headings[2], headings[3]);
  // The figures, then the phases, then the drag scale.
  const size_t figures = rows.size() - c.phases.size() - 1;
  for (size_t i = 0; i < figures; ++i)
    out +=
        fmt::format("{:<18}{:>14}{:>14}{:>14}\n", rows[i][0], rows[i][1], rows[i][2], rows[i][3]);
  if (!c.flightApogeeIsTrueHeight)
    out += "The flight's apogee is its pressure altitude: no launch temperature is known.\n";
  out += "Simulation minus flight, from lift-off:\n";
  for (size_t i = figures; i + 1 < rows.size(); ++i) {
    std::string line = fmt::format("  {:<7} {}", rows[i][0], rows[i][1]);
    // Cells 2 and 3 are appended unless empty or "-", after two spaces and after a semicolon
    // respectively.
    for (size_t cell = 2; cell < 4; ++cell)
      if (!rows[i][cell].empty() && rows[i][cell] != "-")
        line += (cell == 2 ? "  " : "; ") + rows[i][cell];
    out += line + "\n";
  }
  const ComparisonRow& drag = rows.back();
  out += "Drag scale: " + drag[1];
  // The bracketed cells appear only when a scale was computed, with cell 3 before cell 2.
  if (c.drag.scale)
    out += " (" + drag[3] + ", " + drag[2] + ")";
  return out + "\n";
}

} // namespace kavro::cli
