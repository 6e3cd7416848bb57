#pragma once

#include <string>

#include "core/rocket_db.h"
#include "core/status.h"

namespace kavro {

// Texts of the gate in front of the motor and drag analyses.
inline constexpr const char* kNoDataLoadedText = "There is no data file loaded";
inline constexpr const char* kNoDataLoadedCaption = "No Data Loaded";
inline constexpr const char* kRocketDataMissingText =
    "Please enter all rocket information in the Motor Analysis\npage of the Flight Information "
    "form.";
inline constexpr const char* kRocketDataMissingCaption = "Rocket & Motor Parameters Not Defined";

enum class MotorAnalysisOutcome {
  Done,
  NoFlight,           // no flight is loaded
  RocketDataMissing,  // one of the five rocket inputs is exactly 0
  FlightNotAnalysable // the events or series do not allow the method
};

struct MotorAnalysisResult {
  MotorAnalysisOutcome outcome = MotorAnalysisOutcome::Done;
  // What to show the user: the gate's text, or for a flight the method cannot
  // measure, the reason and what to move. Empty when done.
  std::string message;
  bool ok() const { return outcome == MotorAnalysisOutcome::Done; }
};

// True when a flight is loaded and the rocket weight, diameter, propellant
// mass, launch temperature and launch pressure all differ from exactly 0.
bool MotorDataDefined(const RocketDB& db);

// Computes the thrust curve with its figures and the drag and Mach series.
// The motor results are cleared first; a refusal at the gate leaves the drag
// series as they were, a flight the method cannot measure clears them too.
MotorAnalysisResult AnalyzeMotor(RocketDB& db);

// AnalyzeMotor for callers that need only success or failure.
bool RunMotorAnalysis(RocketDB& db);

// Empties the designation, the figures and the thrust curve.
void ResetMotorResults(RocketDB& db);

// Why the events and series of the record do not allow the thrust
// computation (burn-out before the first sample, fewer than two samples
// between burn-out and apogee, events beyond the series, a zero sample period
// or accelerometer gain, a burn time too long for a float); Ok when they do.
Status CheckThrustInputs(const RocketDB& db);

// Why the drag computation cannot run: events out of order or beyond the
// series. Ok when it can.
Status CheckDragInputs(const RocketDB& db);

} // namespace kavro
