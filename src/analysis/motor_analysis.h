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
  FlightNotAnalysable // the events or series do not allow one half or both
};

struct MotorAnalysisResult {
  MotorAnalysisOutcome outcome = MotorAnalysisOutcome::Done;
  // What to show the user: the gate's text, or for a flight the method cannot
  // measure, the reason and what to move (the thrust half's when it refused,
  // else the drag half's). Empty when done.
  std::string message;
  // Each half on its own: Ok when it was computed, else why not. A refusal
  // at the gate refuses both with the gate's text. The drag half needs only
  // the coast, so it can be done while the thrust half refuses; the motor
  // view needs the thrust half, the drag view only the drag half.
  Status thrust;
  Status drag;

  bool ok() const { return outcome == MotorAnalysisOutcome::Done; }
  bool ThrustDone() const { return thrust.ok(); }
  bool DragDone() const { return drag.ok(); }
};

// True when a flight is loaded and the rocket weight, diameter, propellant
// mass, launch temperature and launch pressure all differ from exactly 0.
bool MotorDataDefined(const RocketDB& db);

// Computes the thrust curve with its figures and the drag and Mach series,
// each half whenever its own inputs allow it. The motor results are cleared
// first; a refusal at the gate leaves the drag series as they were, a coast
// the drag half cannot measure clears them. The burn time is stored once the
// gate has passed (0 when it would not be finite), so that a refused thrust
// half shows no burn time of other events.
MotorAnalysisResult AnalyzeMotor(RocketDB& db);

// AnalyzeMotor for callers that need only success or failure of both halves.
bool RunMotorAnalysis(RocketDB& db);

// The outcome of the analysis the record holds, for a view that shows it.
// When the thrust curve and the drag series belong to the record's events,
// nothing is computed, so Isp steps made since stay, and the result is Done;
// otherwise the analysis runs again, which also says why a half refuses.
MotorAnalysisResult AnalysisOfRecord(RocketDB& db);

// Empties the designation, the figures and the thrust curve.
void ResetMotorResults(RocketDB& db);

} // namespace kavro
