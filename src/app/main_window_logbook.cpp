// The main window's part of the flight logbook: its window and the folder
// scan. Every flight that arrives is recorded where it arrives.
#include "app/main_window.h"
#include "views/analysis/flight_info_form.h"
#include "views/logbook/flight_log_form.h"

namespace kavro {

TFlightLogForm& TForm1::FlightLog() {
  if (!flightLog_) {
    AppLogbook& logbook = context_.logbook();
    flightLog_ = new TFlightLogForm(
        dialogs_, [&logbook] { return logbook.Get(); }, [&logbook] { return logbook.problem(); },
        this);
    connect(flightLog_, &TFlightLogForm::openFlightRequested, this, [this](const QString& path) {
      // Unapplied flight information belongs to the flight replaced.
      if (flightInfo_->isVisible())
        flightInfo_->hide();
      OpenFlightFile(path);
    });
  }
  return *flightLog_;
}

void TForm1::FlightLog1Click() {
  TFlightLogForm& log = FlightLog();
  log.Refresh();
  log.show();
  log.raise();
}

void TForm1::AddFolderToLogbook1Click() {
  const QString folder = dialogs_.ChooseFolder(QStringLiteral("Add Folder to Logbook"));
  if (folder.isEmpty())
    return;
  FlightLog1Click();
  flightLog_->StartScan({folder.toStdString()});
}

} // namespace kavro
