/*
 * Turns an interpreted flight record and its best estimate into the words of the flight report, in
 * imperial or metric units. MakeFlightReportTexts builds the title, the two flight information
 * pages, the summary rows, the notes, the apogee headline and, when asked, the motor figures. It
 * takes the summary panel's labels from ReportSummaryTexts and pairs each caption row with the
 * estimate's cell for the same value. MotorInputsMissingLine stands apart and only reads the
 * record. The helpers in the anonymous namespace do the unit choice, decimals and fallbacks each
 * field needs.
 */
#include "app/flight_report_texts.h"

#include <fmt/format.h>

#include "analysis/estimate_texts.h"
#include "analysis/summary_estimate_text.h"
#include "core/interpretation.h"
#include "core/summary_text.h"
#include "core/units.h"
#include "views/analysis/motor_analysis_texts.h"

namespace kavro {
namespace {

// The flight information keeps masses in kilograms and shows them in the
// unit the user picked for each (0: pounds, 1: kilograms); a metric report
// gives kilograms.
std::string Mass(float kilograms, int32_t picked, const DisplayUnits& units) {
  // Pounds are given only when the user picked pounds (0) and the report is imperial; any other
  // pick, or a metric report, gives kilograms with three decimals, e.g. 0.25 kg shows as "0.250
  // kg".
  if (picked == 0 && !units.metric)
    return fmt::format("{:.2f} lbs.", KilogramsToPounds(kilograms));
  return fmt::format("{:.3f} kg", kilograms);
}

// A figure of the flight information, kept in inches, degrees Fahrenheit or
// inches of mercury, in the report's unit.
std::string Number(float value, const DisplayUnit& unit, const DisplayUnits& units) {
  // The inner braces take the precision from the next argument: a converted 12.346 shows as
  // "12.35" in an imperial report and "12.3" in a metric one, followed by the unit's name.
  return fmt::format("{:.{}f} {}", unit.From(value), units.metric ? 1 : 2, unit.name);
}

// Dereferences the value unchecked, so callers convert only a figure whose value is set; the sigma
// goes through SpreadFrom rather than From.
EstimatedFigure Converted(const EstimatedFigure& figure, const DisplayUnit& unit) {
  return EstimatedFigure::Given(unit.From(*figure.value), unit.SpreadFrom(figure.sigma));
}

// Keeps an empty field from showing as a blank cell in the report.
std::string OrDash(const std::string& text) {
  return text.empty() ? "-" : text;
}

// Thrust stays in newtons whatever the report's units; a figure without a value shows the
// estimate's reason for lacking it instead.
std::string EstimatedThrustLine(const char* caption, const EstimatedFigure& thrust) {
  return std::string(caption) + ": " +
         (thrust.value ? EstimatedValueText(thrust, "N") : NotAvailableText(thrust.missingReason));
}

// Drops every trailing newline, so "text\n\n" becomes "text" and the figure fits one report line.
std::string StripNewline(std::string text) {
  while (!text.empty() && text.back() == '\n')
    text.pop_back();
  return text;
}

// Which apogee each row of the estimate column gives, and how it was found.
std::string EstimateApogeeNote(const RocketDB& db, const FlightEstimate& estimate,
                               const DisplayUnits& units) {
  // Empty unless the estimate has a true apogee or names its apogee method; the launch temperature
  // is converted from the record's stored unit for the sentence.
  std::string note;
  if (estimate.TrueApogeeAltitude.value)
    note = fmt::format("Best estimate: pressure altitude in the barometric row, true height at "
                       "{:.1f} {} on the pad in the accelerometer row.",
                       units.temperature.From(db.LaunchTemperature), units.temperature.name);
  // The space joins the two sentences only when the first was written, e.g. with no true apogee
  // and method "m" the note is just "Apogee from the m.".
  if (!estimate.ApogeeAltitude.method.empty())
    note += (note.empty() ? "" : " ") + std::string("Apogee from the ") +
            estimate.ApogeeAltitude.method + ".";
  return note;
}

} // namespace

// An imperial report keeps the panel's own texts; a metric one overwrites the figures below with
// converted values.
SummaryTexts ReportSummaryTexts(const RocketDB& db, const DisplayUnits& units) {
  SummaryTexts texts = FormatSummaryTexts(db);
  if (!units.metric)
    return texts;
  // Decimals per figure: two for acceleration and velocity, none for altitudes, one for descent
  // rates.
  const auto figure = [](double value, int decimals, const DisplayUnit& unit) {
    return fmt::format("{:.{}f} {}", unit.From(value), decimals, unit.name);
  };
  texts[kMaxAccValue] = figure(db.MaxAccel, 2, units.acceleration);
  texts[kMaxVelocityValue] = figure(db.MaxVelocity, 2, units.velocity);
  texts[kMaxAccAltitudeValue] = figure(db.InertialApogeeAltitude, 0, units.altitude);
  // Without a usable barometer the barometric altitude and both descent rates keep the panel's
  // words instead of a converted figure.
  if (!db.BaroUnavailable.empty())
    return texts;
  texts[kMaxBaroAltitudeValue] = figure(db.MaxBaroAltitude, 0, units.altitude);
  // A rate the interpretation could not work out keeps the panel's words.
  if (db.DrogueDescentRate != 0.0f)
    texts[kDrogueDescentRate] = figure(db.DrogueDescentRate, 1, units.velocity);
  if (db.MainDescentRate != 0.0f)
    texts[kMainDescentRate] = figure(db.MainDescentRate, 1, units.velocity);
  return texts;
}

FlightReportTexts MakeFlightReportTexts(const RocketDB& db, const FlightEstimate& estimate,
                                        bool thrustDone, const DisplayUnits& units) {
  FlightReportTexts texts;
  // Joins the non-empty parts in this order with ", ": name "A", no location and date "D" give "A,
  // D"; all three empty give "Untitled".
  for (const std::string* part : {&db.RocketName, &db.LaunchLocation, &db.LaunchDate}) {
    if (part->empty())
      continue;
    texts.title += (texts.title.empty() ? "" : ", ") + *part;
  }
  if (texts.title.empty())
    texts.title = "Untitled";
  texts.rocket = {
      {"Name:", OrDash(db.RocketName)},
      {"Length:", Number(db.RocketLength, units.length, units)},
      {"Dia:", Number(db.RocketDiameter, units.diameter, units)},
      {"Weight:", Mass(db.RocketWeight, db.WeightUnits, units)},
  };
  texts.launch = {
      {"Location:", OrDash(db.LaunchLocation)},
      {"Date:", OrDash(db.LaunchDate)},
      {"Temp:", Number(db.LaunchTemperature, units.temperature, units)},
      {"Pressure:", Number(db.LaunchPressure, units.pressure, units)},
      {"Propellant:", Mass(db.PropellantMass, db.PropellantUnits, units)},
  };
  const SummaryTexts summary = ReportSummaryTexts(db, units);
  // One row per caption row; a row whose time index is negative has no MET column, and a value the
  // estimate cannot give leaves its cell empty.
  for (const SummaryCaptionRow& row : kSummaryCaptionRows) {
    const std::optional<EstimateCell> cell = EstimateCellFor(row.value, estimate, units);
    texts.summary.push_back({row.caption, summary[row.value],
                             row.time >= 0 ? summary[row.time] : std::string(),
                             cell ? cell->text : std::string()});
  }
  // The two notes exclude each other: a flight that could not be interpreted gets only the
  // problem, otherwise the barometer note gets its closing period here.
  if (!db.InterpretProblem.empty())
    texts.interpretProblem = "This flight could not be interpreted: " + db.InterpretProblem + ".";
  else if (const std::string note = BarometricNote(db); !note.empty())
    texts.barometerNote = note + ".";
  texts.estimateNote = EstimateApogeeNote(db, estimate, units);
  const EstimatedFigure& apogee = estimate.ApogeeAltitude;
  const DisplayUnit& altitude = units.altitude;
  // Both apogee figures are converted to the report's altitude unit together with their sigma
  // before being written.
  texts.headline =
      "Apogee: " + (apogee.value ? EstimatedValueText(Converted(apogee, altitude), altitude.name) +
                                       " (best estimate)"
                                 : NotAvailableText(apogee.missingReason));
  if (estimate.TrueApogeeAltitude.value)
    texts.headline +=
        ", true height " +
        EstimatedValueText(Converted(estimate.TrueApogeeAltitude, altitude), altitude.name);
  // Without the thrust half of the analysis both motor lists stay empty.
  if (thrustDone) {
    texts.estimateMotorFigures = {EstimatedImpulseLine(estimate), EstimatedMotorClassLine(estimate),
                                  EstimatedBurnTimeLine(estimate),
                                  EstimatedThrustLine("Average thrust", estimate.AverageThrust),
                                  EstimatedThrustLine("Peak thrust", estimate.MaxThrust)};
    // The motor window's order differs from the estimate's lines above: impulse, average and peak
    // thrust, burn time, rating, then specific impulse.
    const MotorFigureTexts figures = FormatMotorFigures(db);
    texts.motorFigures = {
        figures.totalImpulse, figures.averageThrust,        figures.maxThrust,
        figures.burnTime,     StripNewline(figures.rating), figures.specificImpulse};
  }
  return texts;
}

std::string MotorInputsMissingLine(const RocketDB& db) {
  // A value of exactly zero counts as missing, names kept in this order; with weight and pressure
  // missing the result is "No motor analysis: the flight information has no rocket weight or
  // launch pressure.", and three missing names are joined "a, b or c".
  const std::pair<float, const char*> inputs[] = {
      {db.RocketWeight, "rocket weight"},     {db.RocketDiameter, "rocket diameter"},
      {db.PropellantMass, "propellant mass"}, {db.LaunchTemperature, "launch temperature"},
      {db.LaunchPressure, "launch pressure"},
  };
  std::vector<const char*> missing;
  for (const auto& [value, name] : inputs)
    if (value == 0)
      missing.push_back(name);
  if (missing.empty())
    return "";
  std::string list = missing.front();
  for (size_t i = 1; i < missing.size(); ++i)
    list += (i + 1 == missing.size() ? " or " : ", ") + std::string(missing[i]);
  return "No motor analysis: the flight information has no " + list + ".";
}

} // namespace kavro
