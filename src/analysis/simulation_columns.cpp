/*
 * Finds, for each quantity the simulation comparison reads, the header column whose heading names
 * it most closely. It also finds the factor that converts that column's unit.
 * ChooseSimulationColumns walks the Quantities table and offers every heading to Consider.
 * Consider splits the heading with SplitHeading, compares names and units after Normalised and
 * CompactUnit, and keeps the closest match. A unit problem belongs to its candidate, so a closer
 * heading that replaces that candidate drops the problem.
 */
#include "analysis/simulation_columns.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <span>
#include <utility>

namespace kavro {
namespace {

// About 3.2808, so a metre column's values are multiplied by that to give feet.
constexpr double kFeetPerMetre = 1 / 0.3048;

struct Unit {
  const char* text; // normalised
  double factor;
};

// Units as the simulators and spreadsheets write them, normalised (lower
// case, "²" as "2"), with the factor to the comparison's unit.
constexpr Unit kTimeUnits[] = {{"s", 1}, {"sec", 1}, {"seconds", 1}, {"ms", 0.001}, {"min", 60}};
// Lengths go to feet: "mi" multiplies by 5280 and "in" by 1/12.
constexpr Unit kLengthUnits[] = {
    {"m", kFeetPerMetre},
    {"ft", 1},
    {"feet", 1},
    {"km", 1000 * kFeetPerMetre},
    {"mm", 0.001 * kFeetPerMetre},
    {"cm", 0.01 * kFeetPerMetre},
    {"in", 1.0 / 12},
    {"yd", 3},
    {"mi", 5280},
    {"nmi", 1852 * kFeetPerMetre},
};
// Speeds go to ft/s: 1 km/h is 1/3.6 m/s, about 0.9113 ft/s.
constexpr Unit kSpeedUnits[] = {
    {"m/s", kFeetPerMetre},
    {"mps", kFeetPerMetre},
    {"ft/s", 1},
    {"fps", 1},
    {"km/h", kFeetPerMetre / 3.6},
    {"mph", 0.44704 * kFeetPerMetre},
    {"kt", 0.51444445 * kFeetPerMetre},
    {"kn", 0.51444445 * kFeetPerMetre},
};
// "g" is standard gravity, about 32.174 ft/s/s.
constexpr Unit kAccelerationUnits[] = {
    {"m/s2", kFeetPerMetre}, {"m/s/s", kFeetPerMetre},       {"ft/s2", 1},
    {"ft/s/s", 1},           {"g", 9.80665 * kFeetPerMetre},
};
// Areas go to square metres, not to a foot unit: "in2" multiplies by 0.00064516.
constexpr Unit kAreaUnits[] = {
    {"m2", 1}, {"cm2", 1e-4}, {"mm2", 1e-6}, {"in2", 0.0254 * 0.0254}, {"ft2", 0.3048 * 0.3048}};
// The empty unit is listed, so a Mach or drag coefficient column with no unit at all reads with
// factor 1 and raises no problem.
constexpr Unit kPlainUnits[] = {{"", 1}, {"-", 1}, {"1", 1}};

struct Quantity {
  SimulationQuantity quantity;
  const char* name;
  // Normalised column names, the closest first.
  std::vector<std::string_view> names;
  std::span<const Unit> units;
};

// Built on the first call; its order is the order of the chosen columns and of the error search.
const std::array<Quantity, 7>& Quantities() {
  static const std::array<Quantity, 7> quantities = {{
      {SimulationQuantity::Time,
       "time",
       {"time", "t", "flight time", "simulation time"},
       kTimeUnits},
      {SimulationQuantity::Altitude,
       "altitude",
       {"altitude", "altitude agl", "altitude above ground level", "height", "alt", "z",
        "altitude asl"},
       kLengthUnits},
      {SimulationQuantity::VerticalVelocity,
       "vertical velocity",
       {"vertical velocity", "vz", "vertical speed", "velocity", "vel"},
       kSpeedUnits},
      {SimulationQuantity::VerticalAcceleration,
       "vertical acceleration",
       {"vertical acceleration", "az", "acceleration", "acc", "accel"},
       kAccelerationUnits},
      {SimulationQuantity::MachNumber, "Mach number", {"mach number", "mach"}, kPlainUnits},
      {SimulationQuantity::DragCoefficient,
       "drag coefficient",
       {"drag coefficient", "cd", "c d", "drag coeff"},
       kPlainUnits},
      {SimulationQuantity::ReferenceArea, "reference area", {"reference area"}, kAreaUnits},
  }};
  return quantities;
}

// Lower case, "_" as a space, runs of spaces as one, no zero-width spaces,
// "²" in UTF-8 or Latin-1 and "^2" as "2", "°" dropped.
std::string Normalised(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0xE2 && text.substr(i, 3) == "\xE2\x80\x8B") { // zero-width space
      i += 2;
      continue;
    }
    if (c == 0xC2 && i + 1 < text.size()) { // "²", "°", "·" in UTF-8
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next == 0xB2 || next == 0xB0 || next == 0xB7) {
        if (next == 0xB2)
          out += '2';
        ++i;
        continue;
      }
    }
    if (c == 0xB2) { // Latin-1 "²"
      out += '2';
      continue;
    }
    if (c == 0xB0 || c == 0xB7 || c == '^')
      continue;
    // Underscores become spaces so that "altitude_ft" can later split into a name and a unit.
    const char lower = c == '_' ? ' ' : static_cast<char>(std::tolower(c));
    if (lower == ' ' || lower == '\t') {
      // Leading spaces never get in and runs collapse to one space, so "  Vertical__Velocity "
      // gives "vertical velocity".
      if (!out.empty() && out.back() != ' ')
        out += ' ';
      continue;
    }
    out += lower;
  }
  while (!out.empty() && out.back() == ' ')
    out.pop_back();
  return out;
}

// A unit without its spaces: "ft / s" reads as "ft/s".
std::string CompactUnit(std::string_view unit) {
  std::string out;
  for (char c : Normalised(unit))
    if (c != ' ')
      out += c;
  return out;
}

struct Heading {
  std::string name; // normalised
  std::string unit; // compact
  bool hasUnit = false;
};

// "Name (unit)" or "Name [unit]"; "name_unit" is left whole for the caller.
Heading SplitHeading(std::string_view heading) {
  Heading split;
  std::string_view trimmed = heading;
  // Double quotes are trimmed as well, since a quoted CSV heading can keep them.
  while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '"'))
    trimmed.remove_suffix(1);
  while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '"'))
    trimmed.remove_prefix(1);
  // Parentheses are tried before square brackets. The heading must end with the closing sign, and
  // the last opening sign starts the unit. "Drag coefficient ()" gives an empty unit that still
  // counts as given.
  for (const auto& [open, close] : {std::pair{'(', ')'}, std::pair{'[', ']'}}) {
    const size_t start = trimmed.rfind(open);
    if (!trimmed.empty() && trimmed.back() == close && start != std::string_view::npos) {
      split.name = Normalised(trimmed.substr(0, start));
      split.unit = CompactUnit(trimmed.substr(start + 1, trimmed.size() - start - 2));
      split.hasUnit = true;
      return split;
    }
  }
  split.name = Normalised(trimmed);
  return split;
}

const Unit* FindUnit(std::span<const Unit> units, std::string_view unit) {
  for (const Unit& known : units)
    if (unit == known.text)
      return &known;
  return nullptr;
}

// How close a name is to the quantity's own (0 the closest); none when it
// is not one of its names.
std::optional<size_t> Rank(const Quantity& quantity, std::string_view name) {
  for (size_t rank = 0; rank < quantity.names.size(); ++rank)
    if (name == quantity.names[rank])
      return rank;
  return std::nullopt;
}

// Lists at most four units, so the length list reads "m, ft, feet, km".
std::string UnitList(std::span<const Unit> units) {
  std::string list;
  for (const Unit& unit : units.first(std::min<size_t>(units.size(), 4))) {
    if (!list.empty())
      list += ", ";
    list += unit.text;
  }
  return list;
}

struct Candidate {
  size_t rank = SIZE_MAX;
  SimulationColumn column;
  std::string problem; // the unit cannot be read
};

// The heading's quantity, rank and unit factor, if it names one; a
// "name_unit" or "name unit" heading without brackets names its unit last.
void Consider(const Quantity& quantity, std::string_view heading, size_t index, Candidate& best) {
  Heading split = SplitHeading(heading);
  std::optional<size_t> rank = Rank(quantity, split.name);
  // A heading without brackets may end in its unit: "altitude_ft" normalises to "altitude ft",
  // which has rank 0 with factor 1. This is taken only when the last word is one of this
  // quantity's units.
  if (!rank && !split.hasUnit) {
    const size_t space = split.name.rfind(' ');
    if (space != std::string::npos && Rank(quantity, split.name.substr(0, space))) {
      const std::string unit = CompactUnit(split.name.substr(space + 1));
      if (FindUnit(quantity.units, unit)) {
        rank = Rank(quantity, split.name.substr(0, space));
        split.unit = unit;
        split.hasUnit = true;
      }
    }
  }
  // Only a strictly closer name replaces the best, so between equal names the leftmost heading
  // stays.
  if (!rank || *rank >= best.rank)
    return;
  // Starts with factor 1 and no problem, which clears the problem of the candidate it replaces.
  best = Candidate{*rank, {quantity.quantity, index, 1}, ""};
  const Unit* unit = FindUnit(quantity.units, split.unit);
  if (unit) {
    best.column.factor = unit->factor;
  } else if (!split.hasUnit) {
    best.problem = "the " + std::string(quantity.name) + " column \"" + std::string(heading) +
                   "\" gives no unit; name it like \"" + quantity.names[0].data() + " (" +
                   quantity.units[0].text + ")\"";
  } else {
    best.problem = "the " + std::string(quantity.name) + " column \"" + std::string(heading) +
                   "\" has the unit \"" + split.unit + "\", which is not one of " +
                   UnitList(quantity.units);
  }
}

} // namespace

const char* SimulationQuantityName(SimulationQuantity quantity) {
  for (const Quantity& known : Quantities())
    if (known.quantity == quantity)
      return known.name;
  return "";
}

const SimulationColumn* SimulationColumns::Find(SimulationQuantity quantity) const {
  for (const SimulationColumn& column : columns)
    if (column.quantity == quantity)
      return &column;
  return nullptr;
}

SimulationColumns ChooseSimulationColumns(const std::vector<std::string>& headings) {
  SimulationColumns chosen;
  for (const Quantity& quantity : Quantities()) {
    Candidate best;
    for (size_t i = 0; i < headings.size(); ++i)
      Consider(quantity, headings[i], i, best);
    if (best.rank == SIZE_MAX)
      continue;
    // A column whose unit cannot be read is still added with factor 1. Only the first such
    // problem, in table order, becomes the error.
    if (!best.problem.empty() && chosen.error.empty())
      chosen.error = best.problem;
    chosen.columns.push_back(best.column);
  }
  return chosen;
}

} // namespace kavro
