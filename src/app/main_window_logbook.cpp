// The main window's part of the flight logbook: its window and the folder
// scan. Every flight that arrives is recorded where it arrives.
#include "app/main_window.h"

#include <memory>
#include <string>
#include <vector>

#include "core/file_io.h"
#include "core/flight_file_source.h"
#include "core/flight_loader.h"
#include "views/analysis/flight_info_form.h"
#include "views/flight/chart_form.h"
#include "views/logbook/flight_log_form.h"
#include "views/window_placement.h"

namespace kavro {

TFlightLogForm& TForm1::FlightLog() {
  if (!flightLog_) {
    AppLogbook& logbook = context_.logbook();
    flightLog_ = new TFlightLogForm(
        dialogs_, [&logbook] { return logbook.Get(); }, [&logbook] { return logbook.problem(); },
        this);
    connect(flightLog_, &TFlightLogForm::openFlightRequested, this, &TForm1::OpenLoggedFlight);
    connect(flightLog_, &TFlightLogForm::compareRequested, this, &TForm1::CompareLoggedFlights);
  }
  return *flightLog_;
}

bool TForm1::OpenLoggedFlight(const QString& path) {
  // Unapplied flight information belongs to the flight replaced.
  if (TFlightInfoForm* info = windows_->FlightInfoFormIfMade(); info && info->isVisible())
    info->hide();
  const auto refuse = [this](const std::string& reason) {
    dialogs_.Tell(QString::fromStdString(reason), QStringLiteral("Import Error"),
                  MessageIcon::Exclamation);
    return false;
  };
  FlightFileRequest request;
  request.path = path.toStdString();
  std::vector<uint8_t> bytes;
  if (const Status read = ReadWholeFile(request.path, bytes); !read.ok())
    return refuse(read.error);
  const FlightFormat format = DetectFlightFormat(bytes, request.path);
  if (format == FlightFormat::Kdf)
    return OpenFlightBytes(path, bytes);
  // An older format is imported as its menu item imports it; a Tessik
  // flight takes the calibration file beside it.
  // The record keeps what a reset keeps (the on-pad reading above all), so
  // the flight reads as its menu item would read it.
  request.format = FlightFormatName(format);
  auto record = NewRecordAfterReset(&context_.db());
  std::vector<std::string> remarks;
  std::vector<std::string> warnings;
  if (const Status loaded = LoadFlightBytes(request, bytes, *record, remarks, warnings);
      !loaded.ok())
    return refuse(loaded.error);
  if (!MayReplaceHeldFlight())
    return false;
  context_.document().Arrive(
      std::move(record), {FlightOrigin::Import, path, format, bytes, false, std::move(warnings)});
  return true;
}

void TForm1::CompareLoggedFlights(const QStringList& paths) {
  if (paths.isEmpty() || !OpenLoggedFlight(paths.front()))
    return;
  while (windows_->Graph().ComparedFlights().Count() > 0)
    windows_->Graph().RemoveComparedFlight(0);
  // A flight that cannot be added says so and the others still come.
  for (qsizetype i = 1; i < paths.size(); ++i)
    windows_->Graph().AddComparedFlight(paths[i]);
  ViewGraphBtnClick();
}

void TForm1::FlightLog1Click() {
  TFlightLogForm& log = FlightLog();
  log.Refresh();
  ShowOnScreen(log);
}

void TForm1::AddFolderToLogbook1Click() {
  const QString folder = dialogs_.ChooseFolder(QStringLiteral("Add Folder to Logbook"));
  if (folder.isEmpty())
    return;
  FlightLog1Click();
  flightLog_->StartScan({folder.toStdString()});
}

} // namespace kavro
