/*
 * Handles the motor analysis window's menus, toolbar, spin buttons and colour choices. Stepping
 * the Isp or MECO edits the held record, redraws the window, and then tells the document that the
 * analysis changed. While it tells the document, notifying_ is set, so this window's own listener
 * skips a second refresh. An export formats the thrust curve only when the analysis accepted the
 * burn; otherwise it passes on the analysis's own status. A chosen colour goes only to the shared
 * ChartColours, whose signals hand it back to each connected chart window, this one included.
 */
#include <QLabel>

#include "analysis/motor_files.h"
#include "analysis/rasp_engine.h"
#include "analysis/thrust_curve.h"
#include "core/rocket_db.h"
#include "ui/chart_colours.h"
#include "ui/flight_document.h"
#include "ui/settings.h"
#include "ui/user_dialogs.h"
#include "views/analysis/motor_analysis_form.h"
#include "views/analysis/motor_analysis_texts.h"
#include "views/chart_window_commands.h"
#include "views/file_export.h"

namespace kavro {

namespace {

constexpr const char* kCsvFilter = "Comma Separated Values (*.csv)|*.csv|All Files (*.*)|*.*";
constexpr const char* kEngineFilter =
    "RockSim (wRASP) Motor files (*.eng)|*.eng|All Files (*.*)|*.*";
constexpr const char* kStrictEngineFilter =
    "Simulator-ready engine files (*.eng)|*.eng|All Files (*.*)|*.*";

} // namespace

// The constructor's analysisChanged handler checks notifying_, so this window ignores the signal
// it caused itself, while other listeners still react to it.
void TMotorAnalysisForm::NotifyAnalysisChanged() {
  notifying_ = true;
  document_.NotifyAnalysisChanged();
  notifying_ = false;
}

// The step is in seconds: +1 or -1 from the arrows. AdjustIsp is given the value from before the
// step, together with the record, which already holds the stepped value.
void TMotorAnalysisForm::StepIsp(float step) {
  RocketDB& record = db();
  const float previous = record.SpecificImpulse;
  record.SpecificImpulse = previous + step;
  // Written before the rescale lifts an Isp at or below 0 to 1; the rebuild
  // then shows the lifted value.
  SpecificImpulseLabel->setText(QString::fromStdString(IspLabelText(record.SpecificImpulse)));
  AdjustIsp(record, previous);
  ShowAnalysis();
  NotifyAnalysisChanged();
}

void TMotorAnalysisForm::IspCSpinButton1UpClick() {
  StepIsp(1.0f);
}

void TMotorAnalysisForm::IspCSpinButton1DownClick() {
  StepIsp(-1.0f);
}

// For example, MecoIndex 1 with a down click stays 1, and MecoIndex equal to ApogeeIndex with an
// up click stays put. In both cases the analysis is still rebuilt and the change is announced.
void TMotorAnalysisForm::StepMeco(int step) {
  RocketDB& record = db();
  // Never before the first sample after ignition nor beyond apogee; a click
  // at either end still runs the analysis again.
  if (step < 0 && record.MecoIndex > 1)
    --record.MecoIndex;
  if (step > 0 && record.MecoIndex < record.ApogeeIndex)
    ++record.MecoIndex;
  // Unlike an Isp step, moving MECO rebuilds the whole analysis from the record with AnalyzeMotor,
  // not just the Isp.
  MECOlabel->setText(QString::fromStdString(MecoLabelText(record)));
  analysis_ = AnalyzeMotor(record);
  ShowAnalysis();
  NotifyAnalysisChanged();
}

void TMotorAnalysisForm::MECOCSpinButton1UpClick() {
  StepMeco(+1);
}

void TMotorAnalysisForm::MECOCSpinButton1DownClick() {
  StepMeco(-1);
}

void TMotorAnalysisForm::AfterTinker() {
  analysis_ = AnalyzeMotor(db());
  ShowAnalysis();
  NotifyAnalysisChanged();
}

// The format function fills text from the record. When the burn was refused, text stays empty and
// the analysis's thrust status is handed to ExportTextFile instead.
void TMotorAnalysisForm::ExportThrust(const char* filter, const char* extension,
                                      Status (*format)(const RocketDB&, std::string&)) {
  FileRequest request;
  request.filter = QLatin1String(filter);
  request.defaultExtension = QLatin1String(extension);
  request.overwritePrompt = true;
  std::string text;
  // A refused burn has no curve to export; the reason is the analysis's.
  const Status formatted = analysis_.ThrustDone() ? format(db(), text) : analysis_.thrust;
  ExportTextFile(dialogs_, request, formatted, text);
}

void TMotorAnalysisForm::ascsv1Click() {
  ExportThrust(kCsvFilter, ".csv", FormatThrustCsv);
}

void TMotorAnalysisForm::asRockSimmotorfile1Click() {
  ExportThrust(kEngineFilter, ".eng", FormatEngineFile);
}

void TMotorAnalysisForm::asSimulatorReadyEng1Click() {
  ExportThrust(kStrictEngineFilter, ".eng", FormatRaspEngineFile);
}

void TMotorAnalysisForm::SaveAs1Click() {
  SaveChartPicture(*Chart1, dialogs_, QStringLiteral("KavroGraph"));
}

void TMotorAnalysisForm::PrintSetup1Click() {
  dialogs_.PrinterSetup(printer_);
}

void TMotorAnalysisForm::LowRes1Click() {
  PrintChart(*this, *Chart1, printer_, dialogs_, kLowResPrint);
}

void TMotorAnalysisForm::HighRes1Click() {
  PrintChart(*this, *Chart1, printer_, dialogs_, kHighResPrint);
}

void TMotorAnalysisForm::Close1Click() {
  hide();
}

void TMotorAnalysisForm::FlightInformatin1Click() {
  emit flightInformationRequested();
}

void TMotorAnalysisForm::Tinker1Click() {
  emit tinkerRequested();
}

void TMotorAnalysisForm::ZoomOutSpeedButtonClick() {
  Chart1->UndoZoom();
}

void TMotorAnalysisForm::SetBackWallColour(const QColor& colour) {
  Chart1->SetBackWallColour(colour);
}

// This is reached through colours_ when a cross-hair colour is chosen in any chart window.
void TMotorAnalysisForm::SetCrossHairColour(const QColor& colour) {
  // Until the next rebuild, which brings yellow back.
  crossHair_.SetColour(colour);
}

void TMotorAnalysisForm::ChartBackground1Click() {
  // Cancelling the colour dialog yields no value and changes nothing. A chosen colour reaches this
  // chart only through SetBackWallColour, via the BackWallChanged signal.
  if (const auto colour = dialogs_.ChooseColour(Chart1->BackWallColour())) {
    colours_.SetBackWall(*colour);
  }
}

void TMotorAnalysisForm::CrossHairs1Click() {
  if (const auto colour = dialogs_.ChooseColour(crossHair_.Colour())) {
    colours_.SetCrossHair(*colour);
  }
}

} // namespace kavro
