// The main window's start-up, file commands and close.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>

#include "app/app_texts.h"
#include "app/data_grid_model.h"
#include "app/main_window.h"
#include "app/stats_panel.h"
#include "core/csv_export.h"
#include "core/file_io.h"
#include "core/flight_loader.h"
#include "core/kdf_file.h"
#include "link/port_names.h"
#include "link/port_permission.h"
#include "ui/notice_texts.h"
#include "ui/qt_altimeter_listener.h"
#include "ui/user_dialogs.h"
#include "views/altimeter/altimeter_diags_form.h"
#include "views/analysis/flight_info_form.h"

namespace kavro {

namespace {

FileRequest KdfDialog(bool save) {
  return FileRequestFor(FlightFormatEntryFor(FlightFormat::Kdf).dialog, save);
}

// Whether start-up should open the port the settings name. A first start
// names the default port, which on most systems is not there: that is a
// port not chosen yet, not an error to greet the user with. A port the user
// chose is always tried, and its failure told.
bool StartupPortChosen(const QString& port) {
  if (port.isEmpty())
    return false;
  if (port != AppSettings().ComPort)
    return true;
  return ProbePort(DevicePathFor(port.toStdString())) != PortProbe::Unusable;
}

} // namespace

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!shown_) {
    shown_ = true;
    // Run once the window is on screen, so that a message of the start-up
    // steps appears over it; still well before the first task-timer tick.
    QTimer::singleShot(0, this, &TForm1::FormShow);
  }
}

void TForm1::FormShow() {
  context_.CreateObjects(*listener_);
  ApplySettings();
  if (!options_.fileArgument.isEmpty() && firstShow_) {
    firstShow_ = false;
    OpenFlightFile(options_.fileArgument);
  }
  // Otherwise the status bar keeps the altimeter's "COM Port not set".
  if (StartupPortChosen(context_.settings().ComPort))
    ConnectPort(context_.settings().ComPort);
}

void TForm1::ApplySettings() {
  AppSettings& settings = context_.settings();
  settings = ReadSettings(options_.settings);
  // The motor grid, the charts and the diagnostics window take their
  // values from the context when they are built; the on-pad reading is
  // carried from flight to flight by the record.
  context_.db().OnPadIsZeroG = settings.OnPadIsZeroG ? 1 : 0;
  windows_->Diagnostics().ApplyPeekPoke(settings.PeekPoke);
  BestEstimate1->setChecked(settings.BestEstimate);
  MetricUnits1->setChecked(settings.MetricUnits);
  statsPanel_->SetEstimateShown(settings.BestEstimate);
}

void TForm1::ConnectPort(const QString& portName) {
  // The link installs the port's callbacks (a hang-up ends a download in
  // progress without touching the held flight) and starts the handshake.
  // The connection text goes through the engine, so that it reaches panel 0
  // in order with the engine's own texts.
  AltimeterLink& link = context_.link();
  if (link.Connect(portName.toStdString()) != Tserial_event::kOpenOk) {
    QString text = QString::fromStdString(Tserial_event::CannotConnectText(portName.toStdString()));
    // A port the user may not open says how to get the permission.
    if (link.LastOpenDenied()) {
      QString how = QString::fromStdString(NoPermissionText(DevicePathFor(portName.toStdString())));
      how[0] = how[0].toUpper();
      text += QStringLiteral("\n\n") + how + QLatin1Char('.');
    }
    dialogs_.Tell(text, QLatin1String(Tserial_event::kOpenErrorCaption));
    link.engine().SetStatusText(0, QStringLiteral("%1 open ERROR").arg(portName).toStdString());
    return;
  }
  link.engine().SetStatusText(0, portName.toStdString());
}

void TForm1::Open1Click() {
  const QString path = dialogs_.OpenFile(KdfDialog(false));
  if (path.isEmpty())
    return;
  // Its unapplied edits belong to the flight that is being replaced.
  if (windows_->FlightInfoForm().isVisible())
    windows_->FlightInfoForm().hide();
  OpenFlightFile(path);
}

bool TForm1::OpenFlightFile(const QString& path) {
  std::vector<uint8_t> bytes;
  if (const Status read = ReadWholeFile(path.toStdString(), bytes); !read.ok()) {
    dialogs_.Tell(BadFormatText(read.error), QLatin1String(kBadFormatCaption),
                  MessageIcon::Exclamation);
    return false;
  }
  return OpenFlightBytes(path, bytes);
}

bool TForm1::OpenFlightBytes(const QString& path, std::span<const uint8_t> bytes) {
  // The file is read once into a new record, so a file that is refused
  // leaves the flight held before, and everything showing it, as it was.
  FlightLoad load = LoadFlight(bytes, FlightFormat::Kdf, {nullptr, &context_.db()});
  if (!load.ok()) {
    dialogs_.Tell(BadFormatText(path.toStdString() + ": " + load.error),
                  QLatin1String(kBadFormatCaption), MessageIcon::Exclamation);
    return false;
  }
  if (!MayReplaceHeldFlight())
    return false;
  context_.document().Arrive(std::move(load.record), {FlightOrigin::File, path, load.format, bytes,
                                                      true, std::move(load.warnings)});
  return true;
}

bool TForm1::SaveFlightTo(const QString& path) {
  std::vector<std::string> notCarried;
  const Status status = SaveKdfFile(path.toStdString(), context_.db(), nullptr, &notCarried);
  if (status.ok()) {
    context_.document().MarkSaved();
    context_.logbook().RecordSaved(context_.db(), path);
    // An imported flight's calibration may not fit the file exactly; the
    // user should know before relying on the saved copy.
    if (!notCarried.empty()) {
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
  dialogs_.Notice(ExportedRowsText(static_cast<qint64>(context_.db().AccHi.size()), path));
}

void TForm1::Exit1Click() {
  close();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (closed_ || FormClose()) {
    event->accept();
    return;
  }
  event->ignore();
}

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
  return !context_.document().HasUnsavedWork() || AskToSaveHeldFlight();
}

bool TForm1::FormClose() {
  if (!context_.HasObjects()) {
    closed_ = true;
    return true;
  }
  AltimeterLink& link = context_.link();
  const bool wasConnected = link.IsConnected();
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
  settingsProblem_ = WriteSettings(options_.settings.path, settings);
  if (!settingsProblem_.isEmpty())
    dialogs_.Tell(QStringLiteral("The settings could not be saved.\n%1").arg(settingsProblem_),
                  QStringLiteral("Settings"), MessageIcon::Exclamation);

  Status trace = context_.DestroyObjects();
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
