// The main window's start-up. What the first frame shows (the settings, the
// flight named on the command line, its summary and caption) is built
// before the window is mapped, so that it never shows half-built; what the
// first frame does not need waits: the link and the logbook until the
// window is up, the serial port until it has been painted.
#include <QCoreApplication>
#include <QPaintEvent>
#include <QTimer>

#include "app/app_texts.h"
#include "app/main_window.h"
#include "app/startup_trace.h"
#include "app/stats_panel.h"
#include "core/file_io.h"
#include "link/port_names.h"
#include "link/port_permission.h"
#include "ui/qt_altimeter_listener.h"
#include "ui/user_dialogs.h"
#include "views/altimeter/altimeter_diags_form.h"

namespace kavro {

namespace {

constexpr int kPortWithoutPaintMs = 1000;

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
  if (startup_ != Startup::NotShown)
    return;
  // The show event comes before the window is mapped.
  startup_ = Startup::Shown;
  BuildFirstFrame();
  StartupMark("first frame built");
  QMetaObject::invokeMethod(this, &TForm1::FinishStartup, Qt::QueuedConnection);
}

void TForm1::paintEvent(QPaintEvent* event) {
  QMainWindow::paintEvent(event);
  if (painted_)
    return;
  painted_ = true;
  StartupMark("first paint");
  if (startup_ == Startup::Up)
    QMetaObject::invokeMethod(this, &TForm1::ConnectStartupPort, Qt::QueuedConnection);
}

void TForm1::BuildFirstFrame() {
  ApplySettings();
  StartupMark("settings applied");
  if (options_.fileArgument.isEmpty())
    return;
  auto flight = std::make_unique<StartupFlight>();
  flight->path = options_.fileArgument;
  flight->read = ReadWholeFile(flight->path.toStdString(), flight->bytes);
  if (flight->read.ok()) {
    flight->load = LoadFlight(flight->bytes, FlightFormat::Kdf, {nullptr, &context_.db()});
    flight->format = flight->load.format;
    if (flight->load.ok() && flight->load.warnings.empty())
      flight->shown = ArriveLoadedFlight(flight->path, flight->bytes, std::move(flight->load),
                                         /*logged=*/false);
  }
  startupFlight_ = std::move(flight);
  StartupMark("flight loaded");
}

void TForm1::FinishStartup() {
  if (startup_ != Startup::Shown)
    return;
  startup_ = Startup::Up;
  context_.CreateObjects(*listener_);
  if (std::unique_ptr<StartupFlight> flight = std::move(startupFlight_)) {
    if (!flight->read.ok())
      TellUnreadable(flight->read);
    else if (flight->shown)
      context_.logbook().Record(context_.db(), flight->format, flight->bytes, flight->path,
                                logbook::Arrival::Opened);
    else
      ArriveLoadedFlight(flight->path, flight->bytes, std::move(flight->load));
  }
  StartupMark("window up: link made, flight logged");
  if (painted_)
    ConnectStartupPort();
  else
    // A window that is not painted soon (started minimised, or on a
    // platform that paints nothing) still opens its port.
    QTimer::singleShot(kPortWithoutPaintMs, this, &TForm1::ConnectStartupPort);
}

void TForm1::ConnectStartupPort() {
  if (startup_ != Startup::Up)
    return;
  startup_ = Startup::Done;
  // Otherwise the status bar keeps the altimeter's "COM Port not set".
  if (StartupPortChosen(context_.settings().ComPort))
    ConnectPort(context_.settings().ComPort);
  StartupMark("port opened");
}

void TForm1::RunStartupNow() {
  FinishStartup();
  ConnectStartupPort();
}

void TForm1::ApplySettings() {
  AppSettings& settings = context_.settings();
  settings = ReadSettings(options_.settings);
  // The motor grid, the charts and the diagnostics window take their
  // values from the context when they are built; the on-pad reading is
  // carried from flight to flight by the record.
  context_.db().OnPadIsZeroG = settings.OnPadIsZeroG ? 1 : 0;
  if (TV2_AltimeterDiagsForm* diagnostics = windows_->DiagnosticsIfMade())
    diagnostics->ApplyPeekPoke(settings.PeekPoke);
  BestEstimate1->setChecked(settings.BestEstimate);
  MetricUnits1->setChecked(settings.MetricUnits);
  ShowEstimateColumn(settings.BestEstimate);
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

} // namespace kavro
