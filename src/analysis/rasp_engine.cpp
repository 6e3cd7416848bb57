/*
 * Turns the motor analysis' thrust samples into a RASP-style engine file, and checks such text
 * against a strict loader's rules. WriteRaspEngineFile calls FormatRaspEngineFile, which takes its
 * burn from EstimatedBurnSpan unless given one. It then gathers the header figures, with
 * MotorLengthMm among them, and averages the burn's samples with ThrustPoints. Its own output then
 * goes through CheckRaspEngineFile, so text a loader would refuse is never returned as a success.
 */
#include "analysis/rasp_engine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "analysis/flight_estimate.h"
#include "analysis/motor_files.h"
#include "core/file_io.h"

namespace kavro {
namespace {

constexpr double kMillimetresPerInch = 25.4;
// One point fewer than the loader's limit, to leave room for the closing zero that
// FormatRaspEngineFile appends.
constexpr int kThrustPoints = kRaspMaxPoints - 1;
// Thrust that "%.1f" prints as 0.0 would read as the end of the burn.
constexpr double kLeastPrintedThrust = 0.05;

struct CurvePoint {
  double time;
  double thrust;
};

// The chart's samples within the burn, at times from ignition; more than
// fit are averaged in runs.
std::vector<CurvePoint> ThrustPoints(const RocketDB& db, const BurnSpan& burn) {
  const double period = db.SamplePeriod;
  // Samples from MecoIndex on are never read, nor any past the end of the thrust series.
  const size_t available = std::min(db.Thrust.size(), static_cast<size_t>(db.MecoIndex));
  // A time that falls on a sample counts that sample, whatever the rounding
  // of the division.
  constexpr double kOnSample = 1e-6;
  // First sample at or after ignition, and never index 0. With ignition at 0.5 s and a period of
  // 0.01 s the division gives 50 or a hair above it; subtracting kOnSample keeps ceil at 50
  // instead of 51.
  const auto first =
      static_cast<size_t>(std::max(1.0, std::ceil(burn.ignition / period - kOnSample)));
  // Exclusive end. Burn-out at 1.5 s gives floor(150 + 1e-6) = 150, so samples 50 to 149 are read.
  // A burn-out before the first sample gives the empty result below.
  const size_t end = std::min(
      available, static_cast<size_t>(std::max(0.0, std::floor(burn.burnOut / period + kOnSample))));
  if (end <= first)
    return {};
  const size_t count = end - first;
  const size_t runs = std::min(count, static_cast<size_t>(kThrustPoints));
  std::vector<CurvePoint> points;
  for (size_t run = 0; run < runs; ++run) {
    // Integer division spreads the samples evenly, and no run is empty. For example, 100 samples
    // in 31 runs give runs of 3 or 4: run 0 covers 50 to 52 and run 1 covers 53 to 55.
    const size_t from = first + run * count / runs;
    const size_t to = first + (run + 1) * count / runs;
    double time = 0, thrust = 0;
    for (size_t n = from; n < to; ++n) {
      time += static_cast<double>(n) * period - burn.ignition;
      thrust += db.Thrust[n];
    }
    const double samples = static_cast<double>(to - from);
    // A run too weak to print, or not after ignition, is dropped, because the loader wants times
    // above 0 and no zero thrust before the end. A one-sample run exactly at ignition has time 0
    // and is dropped this way.
    if (thrust / samples >= kLeastPrintedThrust && time / samples > 0)
      points.push_back({time / samples, thrust / samples});
  }
  return points;
}

// Splits on spaces and tabs without making empty fields, so a blank line gives none.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
      ++at;
    size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t')
      ++end;
    if (end > at)
      fields.push_back(line.substr(at, end - at));
    at = end;
  }
  return fields;
}

// The whole text must be one finite number, so empty text, a trailing character, "inf" or "nan"
// give none. std::from_chars also takes no leading "+" or space.
std::optional<double> Number(std::string_view text) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Delays are dash-separated whole seconds, or P for a plugged motor.
bool ValidDelays(std::string_view delays) {
  size_t at = 0;
  while (at <= delays.size()) {
    // Each dash-separated part must be P or a number of at least 0. "3-5-P" passes, but an empty
    // part, as in "3--5" or after a trailing dash, fails.
    size_t dash = delays.find('-', at);
    std::string_view part = delays.substr(at, dash == std::string_view::npos ? dash : dash - at);
    auto value = Number(part);
    if (part != "P" && (!value || *value < 0))
      return false;
    if (dash == std::string_view::npos)
      return true;
    at = dash + 1;
  }
  return false;
}

// Adds one numbered problem for each rule the engine line breaks. With the wrong field count
// nothing else is checked. The name and maker fields are never checked.
void CheckHeader(const std::vector<std::string_view>& fields, int line,
                 std::vector<std::string>& problems) {
  auto problem = [&](const std::string& what) {
    problems.push_back(fmt::format("line {}: {}", line, what));
  };
  if (fields.size() != 7) {
    problem(fmt::format("the engine line has {} fields; it needs 7 (name, diameter, length, "
                        "delays, propellant mass, total mass, maker)",
                        fields.size()));
    return;
  }
  auto positive = [&](std::string_view text, const char* name) {
    auto value = Number(text);
    if (!value || *value <= 0)
      problem(fmt::format("the {} is {}; it must be a number above 0", name, text));
    // The value comes back even when it is not positive, so the mass comparison below runs
    // whenever both masses parse.
    return value;
  };
  positive(fields[1], "diameter");
  positive(fields[2], "length");
  if (!ValidDelays(fields[3]))
    problem(
        fmt::format("the delays are {}; they must be whole seconds joined by - or P", fields[3]));
  auto propellant = positive(fields[4], "propellant mass");
  auto total = positive(fields[5], "total mass");
  if (propellant && total && *total < *propellant)
    problem(fmt::format("the total mass {} is below the propellant mass {}", fields[5], fields[4]));
}

} // namespace

// Burn-out at 2.1 s with a 1.6 s burn time gives the span 0.5 to 2.1 s. When a figure is missing,
// span is left as it was and burn-out's reason wins.
Status EstimatedBurnSpan(const RocketDB& db, BurnSpan& span) {
  const FlightEstimate estimate = EstimateFlight(db);
  const EstimatedFigure& burnOut = estimate.BurnOutTime;
  const EstimatedFigure& burnTime = estimate.BurnTime;
  if (!burnOut.value || !burnTime.value)
    return Status::Fail("the best estimate finds no burn: " +
                        (!burnOut.value ? burnOut.missingReason : burnTime.missingReason));
  span = {*burnOut.value - *burnTime.value, *burnOut.value};
  return Status::Ok();
}

Status MotorLengthMm(const RocketDB& db, long& lengthMm) {
  constexpr size_t kLengthColumn = 1;
  // Reads the row at index 1. A row too short for the Length column reads as empty and fails
  // below.
  const StringList& row = db.MotorRows[1];
  const std::string text = row.size() > kLengthColumn ? row[kLengthColumn] : std::string();
  const Status missing =
      Status::Fail("enter the motor's length in the Length column of the first row of the flight "
                   "information's motor table (in mm, or with cm or in after it)");
  double value = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  while (begin < end && *begin == ' ')
    ++begin;
  const auto [after, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || !std::isfinite(value) || value <= 0)
    return missing;
  // Whatever follows the number, with spaces removed, is the unit and must match exactly in lower
  // case. "12 cm" gives 120 mm, "1.5in" gives 38.1 and rounds to 38, and "CM" fails.
  std::string unit(after, end);
  std::erase(unit, ' ');
  double millimetres = 0;
  if (unit.empty() || unit == "mm")
    millimetres = value;
  else if (unit == "cm")
    millimetres = value * 10;
  else if (unit == "in" || unit == "in." || unit == "\"")
    millimetres = value * kMillimetresPerInch;
  else
    return missing;
  // Rounding can reach 0, as "0.4" does, and that fails too.
  lengthMm = std::lround(millimetres);
  return lengthMm > 0 ? Status::Ok() : missing;
}

// Each check returns its own reason before any text is made, in this order: curve currency,
// diameter, length, propellant mass and thrust points.
Status FormatRaspEngineFile(const RocketDB& db, const BurnSpan& burn, std::string& out) {
  Status current = CheckThrustCurveCurrent(db);
  if (!current.ok())
    return current;
  // RocketDiameter is in inches: 2.6 in gives 66.04, which rounds to 66 mm.
  const long diameterMm = std::lround(db.RocketDiameter * kMillimetresPerInch);
  if (diameterMm <= 0)
    return Status::Fail("the rocket diameter must be at least 1 mm for an engine file");
  long lengthMm = 0;
  if (Status length = MotorLengthMm(db, lengthMm); !length.ok())
    return length;
  if (!(db.PropellantMass > 0))
    return Status::Fail("the propellant mass must be above 0 for an engine file");
  const std::vector<CurvePoint> points = ThrustPoints(db, burn);
  if (points.empty())
    return Status::Fail("the thrust curve has no sample with thrust within the burn; move MECO");

  // A designation containing spaces prints extra header fields, and the self-check below then
  // refuses the file.
  const std::string name = db.MotorDesignation.empty() ? "Unrated" : db.MotorDesignation;
  const float totalMass = std::max(db.MotorTotalMass, db.PropellantMass);
  out = fmt::sprintf("; thrust curve measured in flight, from ignition to burn-out\n"
                     "%s %d %d 0 %.3f %.3f Exp\n",
                     name, diameterMm, lengthMm, static_cast<double>(db.PropellantMass),
                     static_cast<double>(totalMass));
  for (const CurvePoint& point : points)
    out += fmt::sprintf("%.3f %.1f\n", point.time, point.thrust);
  // The closing zero after the last point, at burn-out where it can be.
  const double closing = std::max(burn.burnOut - burn.ignition, points.back().time + 0.001);
  out += fmt::sprintf("%.3f 0.0\n;\n", closing);

  // out keeps the text even when this fails, and only the first problem is reported.
  std::vector<std::string> problems = CheckRaspEngineFile(out);
  if (!problems.empty())
    return Status::Fail("the engine file would not load: " + problems.front());
  return Status::Ok();
}

Status FormatRaspEngineFile(const RocketDB& db, std::string& out) {
  BurnSpan burn;
  if (Status found = EstimatedBurnSpan(db, burn); !found.ok())
    return found;
  return FormatRaspEngineFile(db, burn, out);
}

Status WriteRaspEngineFile(const RocketDB& db, const std::string& path) {
  std::string text;
  Status formatted = FormatRaspEngineFile(db, text);
  if (!formatted.ok())
    return formatted;
  return WriteFileAtomically(path, text);
}

// Splits on "\n", drops a trailing "\r" and skips blank lines. The first line not starting with
// ";" is the engine line, and the lines after it are points until a ";" line follows at least one
// point. Problems found after the last line carry no line number.
std::vector<std::string> CheckRaspEngineFile(std::string_view text) {
  std::vector<std::string> problems;
  auto problem = [&](int line, const std::string& what) {
    problems.push_back(line > 0 ? fmt::format("line {}: {}", line, what) : what);
  };
  bool headerSeen = false;
  bool ended = false;
  int points = 0;
  int zeroLine = 0; // the line of a zero-thrust point, once one is seen
  double lastTime = 0;
  int lineNumber = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    std::string_view line = text.substr(at, end == std::string_view::npos ? end : end - at);
    at = end == std::string_view::npos ? text.size() : end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    const auto fields = Fields(line);
    if (fields.empty())
      continue;
    if (fields[0].front() == ';') {
      // Before the data a ";" line is a comment; after it, the end mark.
      if (points > 0)
        ended = true;
      continue;
    }
    // Any later line that is neither blank nor a ";" line is reported once, and reading stops.
    if (ended) {
      problem(lineNumber, "text after the closing \";\"");
      break;
    }
    if (!headerSeen) {
      headerSeen = true;
      CheckHeader(fields, lineNumber, problems);
      continue;
    }
    // A line without exactly two numeric fields is reported and not counted as a point.
    auto time = fields.size() == 2 ? Number(fields[0]) : std::nullopt;
    auto thrust = fields.size() == 2 ? Number(fields[1]) : std::nullopt;
    if (!time || !thrust) {
      problem(lineNumber, "a point needs two numbers, time and thrust");
      continue;
    }
    ++points;
    if (points == 1 && *time <= 0)
      problem(lineNumber,
              fmt::format("the first point is at time {}; times must start above 0", fields[0]));
    else if (points > 1 && *time <= lastTime)
      problem(lineNumber, fmt::format("time {} does not increase", fields[0]));
    // lastTime follows every counted point, even one out of order, so each time is compared only
    // with the one before it.
    lastTime = *time;
    if (*thrust < 0)
      problem(lineNumber, fmt::format("thrust {} is negative", fields[1]));
    // A zero-thrust point followed by any other point is reported at the zero's own line, so only
    // the final point may be zero.
    if (zeroLine > 0)
      problem(zeroLine, "zero thrust before the last point");
    zeroLine = *thrust == 0 ? lineNumber : 0;
  }
  if (!headerSeen) {
    problem(0, "no engine line");
    return problems;
  }
  // A single point, even a zero, counts as having no thrust before the closing zero.
  if (points == 0)
    problem(0, "no thrust points");
  else if (points == 1)
    problem(0, "no thrust point before the closing zero");
  else if (zeroLine == 0)
    problem(0, "the last point must have zero thrust");
  if (points > kRaspMaxPoints)
    problem(0, fmt::format("{} points; at most {} are allowed", points, kRaspMaxPoints));
  if (points > 0 && !ended)
    problem(0, "the file does not end with \";\"");
  return problems;
}

} // namespace kavro
