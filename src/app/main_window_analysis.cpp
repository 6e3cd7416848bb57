// The main window's side of the analysis windows: the gate in front of the
// motor and drag commands.
#include <QAction>

#include "analysis/motor_analysis.h"
#include "app/main_window.h"
#include "ui/user_dialogs.h"
#include "views/analysis/cd_calc_form.h"
#include "views/analysis/flight_info_form.h"
#include "views/analysis/motor_analysis_form.h"
#include "views/analysis/motor_data_tinker_form.h"
#include "views/flight/chart_form.h"

namespace kavro {

// The gate in front of both analysis windows: a flight must be held and the
// rocket data complete. The motor window needs the thrust half of the
// analysis, the drag window only the drag half, so a flight whose burn the
// method cannot measure still shows its drag curve.
bool TForm1::PassAnalysisGate(bool dragOnly) {
  if (!context_.document().HasFlight()) {
    dialogs_.Tell(QLatin1String(kNoDataLoadedText), QLatin1String(kNoDataLoadedCaption));
    return false;
  }
  const MotorAnalysisResult result = AnalyzeMotor(context_.db());
  // The figures were computed afresh: a window already open shows them.
  context_.document().NotifyAnalysisChanged(FlightDocument::Change::Recomputed);
  if (result.outcome == MotorAnalysisOutcome::NoFlight ||
      result.outcome == MotorAnalysisOutcome::RocketDataMissing) {
    dialogs_.Tell(QLatin1String(kRocketDataMissingText), QLatin1String(kRocketDataMissingCaption));
    return false;
  }
  const Status& half = dragOnly ? result.drag : result.thrust;
  if (!half.ok()) {
    dialogs_.Tell(QString::fromStdString(half.error),
                  dragOnly ? QStringLiteral("CD Calculator") : QStringLiteral("Motor Analysis"),
                  MessageIcon::Exclamation);
    return false;
  }
  return true;
}

void TForm1::MotorAnalysis1Click() {
  if (PassAnalysisGate(false))
    windows_->MotorAnalysisForm().ShowAnalysisWindow();
}

void TForm1::CDCalculator1Click() {
  if (PassAnalysisGate(true))
    windows_->CDCalcForm().ShowAnalysisWindow();
}

} // namespace kavro
