#include "cli/sim_compare_output.h"

#include <fmt/format.h>

namespace kavro::cli {
namespace {

struct NamedSideFigure {
  const char* key;
  const char* label;
  const char* unit;
  const SideFigure SideFigures::*figure;
};

constexpr NamedSideFigure kFigures[] = {
    {"ApogeeAltitude", "Apogee altitude", "ft", &SideFigures::apogeeAltitude},
    {"ApogeeTime", "Apogee time", "s", &SideFigures::apogeeTime},
    {"MaxVelocity", "Max velocity", "ft/s", &SideFigures::maxVelocity},
    {"BurnoutTime", "Burn-out time", "s", &SideFigures::burnoutTime},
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
  if (!missing.empty())
    j["Missing"] = missing;
  return j;
}

FloatJson PhaseJson(const PhaseDifference& phase) {
  FloatJson j = FloatJson::object();
  if (!phase.compared) {
    j["Missing"] = phase.missingReason;
    return j;
  }
  j["Start"] = static_cast<float>(phase.start);
  j["End"] = static_cast<float>(phase.end);
  j["AltitudeRms"] = static_cast<float>(phase.altitudeRms);
  j["AltitudeMax"] = static_cast<float>(phase.altitudeMax);
  if (phase.velocityRms) {
    j["VelocityRms"] = static_cast<float>(*phase.velocityRms);
    j["VelocityMax"] = static_cast<float>(*phase.velocityMax);
  }
  return j;
}

FloatJson DragJson(const DragScale& drag) {
  FloatJson j = FloatJson::object();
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

std::string Value(const SideFigure& figure, const char* unit) {
  if (!figure.value)
    return "-";
  return fmt::format("{:.{}f} {}", *figure.value, std::string_view(unit) == "s" ? 2 : 0, unit);
}

} // namespace

FloatJson SimulationComparisonJson(const SimulationComparison& c) {
  FloatJson j;
  FloatJson simulation = SideJson(c.simulation, c.simulationMoments);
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
  out += fmt::format("{:<18}{:>14}{:>14}{:>14}\n", "", "Simulation", "Flight", "Difference");
  for (const NamedSideFigure& named : kFigures) {
    const SideFigure& sim = c.simulation.*named.figure;
    const SideFigure& flight = c.flight.*named.figure;
    std::string difference = "-";
    if (sim.value && flight.value)
      difference = fmt::format("{:+.{}f} {}", *sim.value - *flight.value,
                               std::string_view(named.unit) == "s" ? 2 : 0, named.unit);
    out += fmt::format("{:<18}{:>14}{:>14}{:>14}\n", named.label, Value(sim, named.unit),
                       Value(flight, named.unit), difference);
  }
  if (!c.flightApogeeIsTrueHeight)
    out += "The flight's apogee is its pressure altitude: no launch temperature is known.\n";
  out += "Simulation minus flight, from lift-off:\n";
  for (const PhaseDifference& phase : c.phases) {
    if (!phase.compared) {
      out += fmt::format("  {:<7} {}\n", phase.name, phase.missingReason);
      continue;
    }
    out += fmt::format("  {:<7} {:6.2f} to {:6.2f} s  altitude rms {:.1f} ft, max {:+.1f} ft",
                       phase.name, phase.start, phase.end, phase.altitudeRms, phase.altitudeMax);
    if (phase.velocityRms)
      out += fmt::format("; velocity rms {:.1f} ft/s, max {:+.1f} ft/s", *phase.velocityRms,
                         *phase.velocityMax);
    out += '\n';
  }
  if (c.drag.scale)
    out += fmt::format("Drag scale: {:.3f} +/- {:.3f} (flight over simulation, Mach {:.2f} to "
                       "{:.2f})\n",
                       *c.drag.scale, c.drag.sigma, c.drag.machLow, c.drag.machHigh);
  else
    out += "Drag scale: " + c.drag.missingReason + "\n";
  return out;
}

} // namespace kavro::cli
