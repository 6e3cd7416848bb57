// The main window's file commands and close.
#include <QCloseEvent>
#include <QCoreApplication>

#include "app/app_texts.h"
#include "app/data_grid_model.h"
#include "app/main_window.h"
#include "app/stats_panel.h"
#include "core/csv_export.h"
#include "core/file_io.h"
#include "core/flight_loader.h"
#include "core/kdf_file.h"
#include "ui/notice_texts.h"
#include "ui/qt_altimeter_listener.h"
#include "ui/user_dialogs.h"
#include "views/altimeter/altimeter_diags_form.h"
#include "views/analysis/flight_info_form.h"

namespace kavro {

namespace {

// Passes the save flag on to FileRequestFor, so Open and Save As both use the KDF format's one
// dialog entry.
FileRequest KdfDialog(bool save) {
  return FileRequestFor(FlightFormatEntryFor(FlightFormat::Kdf).dialog, save);
}

} // namespace

// An empty path means the dialog was cancelled, and nothing changes. The info window is hidden
// once a file is chosen, even if that file then proves unreadable.
void TForm1::Open1Click() {
  const QString path = dialogs_.OpenFile(KdfDialog(false));
  if (path.isEmpty())
    return;
  // Its unapplied edits belong to the flight that is being replaced.
  if (TFlightInfoForm* info = windows_->FlightInfoFormIfMade(); info && info->isVisible())
    info->hide();
  OpenFlightFile(path);
}

// The whole file is read into memory before parsing. A read failure is told and returns false,
// leaving the held flight in place. True means this file's flight is now the one held.
bool TForm1::OpenFlightFile(const QString& path) {
  std::vector<uint8_t> bytes;
  if (const Status read = ReadWholeFile(path.toStdString(), bytes); !read.ok()) {
    TellUnreadable(read);
    return false;
  }
  return OpenFlightBytes(path, bytes);
}

void TForm1::TellUnreadable(const Status& read) {
  dialogs_.Tell(BadFormatText(read.error), QLatin1String(kBadFormatCaption),
                MessageIcon::Exclamation);
}

// The first slot of the load context carries the Tessik calibration table in the Tessik import. A
// KDF file needs none, so it is null here.
bool TForm1::OpenFlightBytes(const QString& path, std::span<const uint8_t> bytes) {
  // The file is read once into a new record, so a file that is refused
  // leaves the flight held before, and everything showing it, as it was.
  return ArriveLoadedFlight(path, bytes,
                            LoadFlight(bytes, FlightFormat::Kdf, {nullptr, &context_.db()}));
}

// The load is checked before MayReplaceHeldFlight, so a refused file never prompts to save. If the
// user cancels that prompt, false is returned and the loaded record is discarded. Start-up passes
// logged=false so that FinishStartup can record the arrival itself once the logbook exists.
bool TForm1::ArriveLoadedFlight(const QString& path, std::span<const uint8_t> bytes,
                                FlightLoad load, bool logged) {
  if (!load.ok()) {
    dialogs_.Tell(BadFormatText(path.toStdString() + ": " + load.error),
                  QLatin1String(kBadFormatCaption), MessageIcon::Exclamation);
    return false;
  }
  if (!MayReplaceHeldFlight())
    return false;
  // The origin is File here, so FlightArrived logs the arrival as Opened.
  context_.document().Arrive(std::move(load.record), {FlightOrigin::File, path, load.format, bytes,
                                                      logged, std::move(load.warnings)});
  return true;
}

// notCarried collects the items the KDF file could not hold exactly. MarkSaved and the logbook
// entry happen only on success. A failure returns false, which makes AskToSaveHeldFlight call off
// the close or replacement.
bool TForm1::SaveFlightTo(const QString& path) {
  std::vector<std::string> notCarried;
  const Status status = SaveKdfFile(path.toStdString(), context_.db(), nullptr, &notCarried);
  if (status.ok()) {
    context_.document().MarkSaved();
    context_.logbook().RecordSaved(context_.db(), path);
    // An imported flight's calibration may not fit the file exactly; the
    // user should know before relying on the saved copy.
    if (!notCarried.empty()) {
      // One "\n- item" is added per entry, so two items a and b give "\n- a\n- b" for the
      // message's second argument.
      QString items;
      for (const std::string& item : notCarried)
        items += QStringLiteral("\n- ") + QString::fromStdString(item);
      dialogs_.Tell(QLatin1String(kSavedNotExactlyText).arg(path, items),
                    QLatin1String(kSavedNotExactlyCaption), MessageIcon::Information);
    }
    return true;
  }
  dialogs_.Tell(QStringLiteral("The flight could not be saved to %1.\n%2")
                    .arg(path, QString::fromStdString(status.error)),
                QStringLiteral("Save Error"), MessageIcon::Error);
  return false;
}

void TForm1::Save1Click() {
  if (!RequireFlight())
    return;
  SaveFlightTo(CurrentFileName());
}

// The caption and the file name change only after a successful save, so a failed or cancelled Save
// As keeps the old name. The bool result lets AskToSaveHeldFlight use this for a flight that has
// no name.
bool TForm1::SaveAs1Click() {
  if (!RequireFlight())
    return false;
  const QString path = dialogs_.SaveFile(KdfDialog(true));
  if (path.isEmpty())
    return false;
  if (!SaveFlightTo(path))
    return false;
  setWindowTitle(CaptionForFile(path));
  context_.document().SetFileName(path);
  return true;
}

void TForm1::ExportRawDataClick() {
  if (!RequireFlight())
    return;
  const QString path =
      dialogs_.SaveFile({QLatin1String(kCsvFilter), QStringLiteral(".csv"), QString(), true});
  if (path.isEmpty())
    return;
  const Status status = WriteRawCsv(context_.db(), path.toStdString());
  if (!status.ok()) {
    dialogs_.Tell(QString::fromStdString(status.error), QStringLiteral("Export Error"),
                  MessageIcon::Error);
    return;
  }
  // The row count reported is the number of AccHi entries in the record.
  dialogs_.Notice(ExportedRowsText(static_cast<qint64>(context_.db().AccHi.size()), path));
}

void TForm1::Exit1Click() {
  close();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Once FormClose has finished, closed_ lets later close events through without asking again.
  // Otherwise FormClose decides, and ignoring the event keeps the window open.
  if (closed_ || FormClose()) {
    event->accept();
    return;
  }
  event->ignore();
}

// Yes saves under the current name, or through Save As when there is none. No allows the
// replacement or close without saving. Anything else refuses, including the kButtonOk that Message
// returns for an unexpected result.
bool TForm1::AskToSaveHeldFlight() {
  const QString& name = CurrentFileName();
  const MessageButton answer =
      dialogs_.Message({SaveChangesText(name), QLatin1String(kSaveChangesCaption),
                        MessageIcon::Question, kButtonYes | kButtonNo | kButtonCancel, kButtonYes});
  if (answer == kButtonNo)
    return true;
  if (answer != kButtonYes)
    return false;
  return name.isEmpty() ? SaveAs1Click() : SaveFlightTo(name);
}

bool TForm1::MayReplaceHeldFlight() {
  // The prompt appears only when there is unsaved work. True tells the caller it may drop the held
  // flight.
  return !context_.document().HasUnsavedWork() || AskToSaveHeldFlight();
}

bool TForm1::FormClose() {
  // Before start-up has created the objects there is nothing to stop or save, so the close goes
  // straight through.
  if (!context_.HasObjects()) {
    closed_ = true;
    return true;
  }
  AltimeterLink& link = context_.link();
  const bool wasConnected = link.IsConnected();
  // The link is stopped before the question is asked. Its trace status is kept and reported later.
  const Status traceAtStop = link.Disconnect();

  RocketDB& db = context_.db();
  // A flight the user meant to keep, or a close called off, leaves the
  // program open, connected as before.
  if (db.DataLoaded && !AskToSaveHeldFlight()) {
    if (wasConnected)
      ConnectPort(QString::fromStdString(link.PortName()));
    return false;
  }

  AppSettings& settings = context_.settings();
  // A port never opened (none chosen yet) leaves the setting as it was.
  if (!link.PortName().empty())
    settings.ComPort = QString::fromStdString(link.PortName());
  settings.OnPadIsZeroG = db.OnPadIsZeroG != 0;
  // settingsProblem_ keeps the write error text. An empty text means the settings were written.
  settingsProblem_ = WriteSettings(options_.settings.path, settings);
  if (!settingsProblem_.isEmpty())
    dialogs_.Tell(QStringLiteral("The settings could not be saved.\n%1").arg(settingsProblem_),
                  QStringLiteral("Settings"), MessageIcon::Exclamation);

  Status trace = context_.DestroyObjects();
  // An error from DestroyObjects takes precedence. The status from the disconnect is reported only
  // when destroying reported none, so at most one trace message appears.
  if (trace.ok())
    trace = traceAtStop;
  if (!trace.ok())
    dialogs_.Tell(QStringLiteral("The byte trace could not be written.\n%1")
                      .arg(QString::fromStdString(trace.error)),
                  QStringLiteral("Trace"), MessageIcon::Exclamation);
  closed_ = true;
  return true;
}

} // namespace kavro
