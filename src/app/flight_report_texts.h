#pragma once

#include <string>
#include <utility>
#include <vector>

#include "analysis/flight_estimate.h"
#include "core/rocket_db.h"
#include "core/summary_text.h"
#include "core/units.h"

namespace kavro {

// A caption and its value, as the report lists the flight information.
using ReportField = std::pair<std::string, std::string>;

// One row of the report's summary table: the panel's three columns and the
// best estimate beside them ("" where the estimate has no figure).
struct ReportSummaryRow {
  std::string caption;
  std::string value;
  std::string met;
  std::string estimate;
};

// The report's words, apart from what its charts draw.
struct FlightReportTexts {
  std::string title;               // rocket, location and date, or "Untitled"
  std::vector<ReportField> rocket; // the rocket page of the flight information
  std::vector<ReportField> launch; // the launch site and motor data
  std::vector<ReportSummaryRow> summary;
  std::string interpretProblem; // why the flight has no derived values; "" for most
  std::string barometerNote;    // barometer samples without an altitude; "" for most
  std::string estimateNote;     // which apogee the estimate column gives, and how
  std::string headline;         // the best estimate's apogee, first on the page
  // The best estimate's motor figures with their sigma; empty without the
  // thrust half of the analysis.
  std::vector<std::string> estimateMotorFigures;
  std::vector<std::string> motorFigures; // as the motor window shows them; empty without
};

// The texts of the report for an interpreted flight, in the units given;
// the motor figures only when thrustDone (the record holds the thrust half
// of its analysis).
FlightReportTexts MakeFlightReportTexts(const RocketDB& db, const FlightEstimate& estimate,
                                        bool thrustDone,
                                        const DisplayUnits& units = kImperialUnits);

// The summary panel's labels in the units given: the panel's own texts in
// feet, the same figures converted otherwise.
SummaryTexts ReportSummaryTexts(const RocketDB& db, const DisplayUnits& units);

// The line that stands in for the motor section when the analysis cannot
// run: "No motor analysis: the flight information has no rocket weight."
// or the analysis' own reason. Empty when the inputs are all given.
std::string MotorInputsMissingLine(const RocketDB& db);

} // namespace kavro
