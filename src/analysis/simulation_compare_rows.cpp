/*
 * Turns a SimulationComparison into four-cell rows for display. A fixed table of member pointers
 * yields one row for each headline figure, giving each side and their signed difference. Each
 * phase then gets a row, and a final row holds the drag scale. Value and Decimals take the table's
 * units, so seconds carry two decimals and feet and ft/s none.
 */
#include "analysis/simulation_compare_rows.h"

#include <string_view>

#include <fmt/format.h>

namespace kavro {
namespace {

// The member pointer lets one entry read the same figure from both the simulation's SideFigures
// and the flight's.
struct Figure {
  const char* label;
  const char* unit;
  const SideFigure SideFigures::*figure;
};

constexpr Figure kFigures[] = {
    {"Apogee altitude", "ft", &SideFigures::apogeeAltitude},
    {"Apogee time", "s", &SideFigures::apogeeTime},
    {"Max velocity", "ft/s", &SideFigures::maxVelocity},
    {"Burn-out time", "s", &SideFigures::burnoutTime},
};

// Only seconds get decimals: 12.346 s shows as "12.35 s", while 1523.4 ft shows as "1523 ft".
int Decimals(const char* unit) {
  return std::string_view(unit) == "s" ? 2 : 0;
}

std::string Value(const SideFigure& figure, const char* unit) {
  if (!figure.value)
    return "-";
  return fmt::format("{:.{}f} {}", *figure.value, Decimals(unit), unit);
}

} // namespace

ComparisonRow SimulationComparisonHeadings() {
  return {"", "Simulation", "Flight", "Difference"};
}

std::vector<ComparisonRow> SimulationComparisonRows(const SimulationComparison& c,
                                                    const char* plusMinus) {
  std::vector<ComparisonRow> rows;
  for (const Figure& figure : kFigures) {
    const SideFigure& sim = c.simulation.*figure.figure;
    const SideFigure& flight = c.flight.*figure.figure;
    // The difference stays "-" unless both sides have a value, and it always carries a sign: a
    // simulated 1500 ft against a flown 1480 ft gives "+20 ft".
    std::string difference = "-";
    if (sim.value && flight.value)
      difference = fmt::format("{:+.{}f} {}", *sim.value - *flight.value, Decimals(figure.unit),
                               figure.unit);
    rows.push_back({figure.label, Value(sim, figure.unit), Value(flight, figure.unit), difference});
  }
  for (const PhaseDifference& phase : c.phases) {
    if (!phase.compared) {
      rows.push_back({phase.name, phase.missingReason, "", ""});
      continue;
    }
    std::string velocity = "-";
    // velocityMax is read whenever velocityRms is set, so a phase must set the two together.
    if (phase.velocityRms)
      velocity = fmt::format("velocity rms {:.1f} ft/s, max {:+.1f} ft/s", *phase.velocityRms,
                             *phase.velocityMax);
    rows.push_back({phase.name, fmt::format("{:.2f} to {:.2f} s", phase.start, phase.end),
                    fmt::format("altitude rms {:.1f} ft, max {:+.1f} ft", phase.altitudeRms,
                                phase.altitudeMax),
                    velocity});
  }
  // With a scale, the second cell is scale ± sigma, the third is the Mach span of the samples
  // used, and the fourth says which way the ratio reads.
  if (c.drag.scale)
    rows.push_back({"Drag scale", fmt::format("{:.3f} {} {:.3f}", *c.drag.scale, plusMinus, c.drag.sigma),
                    fmt::format("Mach {:.2f} to {:.2f}", c.drag.machLow, c.drag.machHigh),
                    "flight over simulation"});
  else
    rows.push_back({"Drag scale", c.drag.missingReason, "", ""});
  return rows;
}

} // namespace kavro
