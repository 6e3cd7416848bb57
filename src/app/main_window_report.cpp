// The main window's flight report and the export for simulation comparison.
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "analysis/simulation_csv.h"
#include "app/app_texts.h"
#include "app/flight_report.h"
#include "app/main_window.h"
#include "ui/flight_document.h"
#include "ui/user_dialogs.h"
#include "views/estimate/best_estimate.h"
#include "views/file_export.h"
#include "views/flight/chart_form.h"

namespace kavro {

namespace {

constexpr const char* kPdfFilter = "PDF Document (*.pdf)|*.pdf|All Files (*.*)|*.*";
constexpr const char* kReportCaption = "Flight Report";

// The held flight's file name with another ending, as the dialog's first
// suggestion; empty for a flight that has no file yet.
QString SuggestedName(const QString& flightFile, const QString& ending) {
  if (flightFile.isEmpty())
    return QString();
  return QFileInfo(flightFile).completeBaseName() + ending;
}

} // namespace

void TForm1::FlightReport1Click() {
  if (!RequireFlight())
    return;
  const QString path =
      dialogs_.SaveFile({QLatin1String(kPdfFilter), QStringLiteral(".pdf"),
                         SuggestedName(CurrentFileName(), QStringLiteral(".pdf")), true});
  if (path.isEmpty())
    return;
  const QString fileName = CurrentFileName().isEmpty() ? QStringLiteral("an unsaved flight")
                                                       : QFileInfo(CurrentFileName()).fileName();
  // The simulations the graph shows get a block of their own.
  std::vector<ReportSimulation> simulations;
  const SimulationOverlay& shown = windows_->Graph().Simulations();
  for (int i = 0; i < shown.Count(); ++i)
    simulations.push_back({shown.Simulation(i).Label(), shown.Simulation(i).comparison});
  const Status written = WriteFlightReport(context_.db(), estimate_->Estimate(), fileName,
                                           QFile::encodeName(path).toStdString(), QLocale(),
                                           UnitsFor(context_.settings().MetricUnits), simulations);
  // The report may have worked out the motor analysis the record held
  // none of: a window already open shows it.
  context_.document().NotifyAnalysisChanged(FlightDocument::Change::Recomputed);
  if (!written.ok())
    TellNotWritten(dialogs_, path, written, QLatin1String(kReportCaption));
  else
    dialogs_.Notice(QStringLiteral("Flight report written to %1").arg(QFileInfo(path).fileName()));
}

void TForm1::ExportSimulationClick() {
  if (!RequireFlight())
    return;
  ExportTextFile(dialogs_,
                 {QLatin1String(kCsvFilter), QStringLiteral(".csv"),
                  SuggestedName(CurrentFileName(), QStringLiteral("-sim.csv")), true},
                 Status::Ok(), FormatSimulationCsv(context_.db(), estimate_->Estimate()));
}

} // namespace kavro
