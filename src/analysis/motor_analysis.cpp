#include "analysis/motor_analysis.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "analysis/drag_curve.h"
#include "analysis/drag_files.h"
#include "analysis/motor_files.h"
#include "analysis/motor_inputs.h"
#include "analysis/thrust_curve.h"

namespace kavro {
bool MotorDataDefined(const RocketDB& db) {
  return db.DataLoaded && db.RocketWeight != 0 && db.RocketDiameter != 0 &&
         db.PropellantMass != 0 && db.LaunchTemperature != 0 && db.LaunchPressure != 0;
}

void ResetMotorResults(RocketDB& db) {
  db.ResetMotorResults();
}

MotorAnalysisResult AnalyzeMotor(RocketDB& db) {
  ResetMotorResults(db);
  auto refused = [](MotorAnalysisOutcome outcome, const char* text) {
    return MotorAnalysisResult{outcome, text, Status::Fail(text), Status::Fail(text)};
  };
  if (!db.DataLoaded)
    return refused(MotorAnalysisOutcome::NoFlight, kNoDataLoadedText);
  if (!MotorDataDefined(db))
    return refused(MotorAnalysisOutcome::RocketDataMissing, kRocketDataMissingText);

  // A period that is not a number leaves no burn time rather than one that
  // would print as "nan".
  const float burnTime = BurnTimeOf(db);
  db.MecoTime = std::isfinite(burnTime) ? burnTime : 0.0f;
  MotorAnalysisResult result;
  result.thrust = ComputeThrustCurve(db);
  // The coast alone gives the drag: a burn the method cannot measure does
  // not take it away.
  result.drag = ComputeDragCurve(db);
  if (!result.thrust.ok() || !result.drag.ok()) {
    result.outcome = MotorAnalysisOutcome::FlightNotAnalysable;
    result.message = !result.thrust.ok() ? result.thrust.error : result.drag.error;
  }
  return result;
}

bool RunMotorAnalysis(RocketDB& db) {
  return AnalyzeMotor(db).ok();
}

MotorAnalysisResult AnalysisOfRecord(RocketDB& db) {
  if (MotorDataDefined(db) && CheckThrustCurveCurrent(db).ok() && CheckDragCurveCurrent(db).ok())
    return {};
  return AnalyzeMotor(db);
}

} // namespace kavro
