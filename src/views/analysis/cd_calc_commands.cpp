/*
 * Carries out the CD calculator's commands: running the motor analysis again after the tinker,
 * exporting the drag pairs as CSV, saving and printing the chart, and choosing colours. Commands
 * that open other windows only emit signals. A colour choice goes to the shared ChartColours,
 * whose change signals then set the colour back in this window.
 */
#include "analysis/drag_files.h"
#include "core/rocket_db.h"
#include "ui/chart_colours.h"
#include "ui/flight_document.h"
#include "ui/settings.h"
#include "ui/user_dialogs.h"
#include "views/analysis/cd_calc_form.h"
#include "views/chart_window_commands.h"
#include "views/file_export.h"

namespace kavro {

void TCD_CalcForm::AfterTinker() {
  // The result is stored in analysis_ before the redraw, because ShowDragCurve reads it from
  // there; the notification then reaches the other windows.
  analysis_ = AnalyzeMotor(db());
  ShowDragCurve();
  document_.NotifyAnalysisChanged();
}

void TCD_CalcForm::ascsv1Click() {
  FileRequest request;
  request.filter = QStringLiteral("Comma Separated Values (*.csv)|*.csv|All Files (*.*)|*.*");
  request.defaultExtension = QStringLiteral(".csv");
  request.overwritePrompt = true;
  std::string text;
  // The export starts from the drag half's status, so a refused coast still reaches
  // ExportTextFile, with its reason and no text.
  Status formatted = analysis_.drag;
  // The record's series, as the chart was drawn from them; another run
  // since may have left them for other events.
  if (formatted.ok())
    formatted = CheckDragCurveCurrent(db());
  if (formatted.ok())
    formatted = FormatDragCsv(db(), text);
  ExportTextFile(dialogs_, request, formatted, text);
}

void TCD_CalcForm::SaveAs1Click() {
  SaveChartPicture(*Chart1, dialogs_, QStringLiteral("KavroCDGraph"));
}

void TCD_CalcForm::PrintSetup1Click() {
  dialogs_.PrinterSetup(printer_);
}

void TCD_CalcForm::LowRes1Click() {
  PrintChart(*this, *Chart1, printer_, dialogs_, kLowResPrint);
}

void TCD_CalcForm::HighRes1Click() {
  PrintChart(*this, *Chart1, printer_, dialogs_, kHighResPrint);
}

void TCD_CalcForm::Close1Click() {
  hide();
}

void TCD_CalcForm::FlightInformatin1Click() {
  emit flightInformationRequested();
}

void TCD_CalcForm::Tinker1Click() {
  emit tinkerRequested();
}

void TCD_CalcForm::ZoomOutSpeedButtonClick() {
  Chart1->UndoZoom();
}

void TCD_CalcForm::SetBackWallColour(const QColor& colour) {
  Chart1->SetBackWallColour(colour);
}

void TCD_CalcForm::SetCrossHairColour(const QColor& colour) {
  // Until the next rebuild, which brings yellow back.
  crossHair_.SetColour(colour);
}

void TCD_CalcForm::ChartBackground1Click() {
  if (const auto colour = dialogs_.ChooseColour(Chart1->BackWallColour())) {
    // Nothing is set here directly: the shared colours emit BackWallChanged, which reaches
    // SetBackWallColour in every connected window, this one included.
    colours_.SetBackWall(*colour);
  }
}

void TCD_CalcForm::CrossHairs1Click() {
  if (const auto colour = dialogs_.ChooseColour(crossHair_.Colour())) {
    colours_.SetCrossHair(*colour);
  }
}

} // namespace kavro
