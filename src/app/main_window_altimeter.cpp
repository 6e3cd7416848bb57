// The main window's altimeter windows: the COM port dialog, the diagnostics
// window, the replies the user asked for and the download's progress.
#include <QGuiApplication>

#include "app/main_window.h"
#include "link/altimeter_texts.h"
#include "link/port_description.h"
#include "ui/qt_altimeter_listener.h"
#include "ui/user_dialogs.h"
#include "views/altimeter/altimeter_diags_form.h"
#include "views/altimeter/altimeter_status_form.h"
#include "views/altimeter/progress_form.h"
#include "views/altimeter/sensor_display_form.h"
#include "views/altimeter/serial_port_selection_form.h"
#include "views/window_placement.h"

namespace kavro {

AltimeterAccess TForm1::MakeAltimeterAccess() {
  return {*listener_, dialogs_, [this]() -> AltimeterLink* {
            return context_.HasObjects() ? &context_.link() : nullptr;
          }};
}

void TForm1::MenuAltimeterDiagsClick() {
  ShowOnScreen(windows_->Diagnostics());
}

void TForm1::Com1Click() {
  if (!context_.HasObjects())
    return;
  AltimeterLink& link = context_.link();
  // The configured port and the last one that connected stay offered after
  // a hang-up, so that the user can choose them again.
  std::string configured = link.PortName();
  if (configured.empty())
    configured = context_.settings().ComPort.toStdString();
  windows_->PortSelection().SetPorts(
      ListPorts(&link.port(), {}, {configured, link.LastConnectedPort()}),
      QString::fromStdString(configured));
  if (dialogs_.ShowModal(windows_->PortSelection()) != QDialog::Accepted)
    return;
  // With no port listed and none typed OK is disabled; there is nothing to
  // connect to.
  const QString port = windows_->PortSelection().SelectedPort();
  if (port.isEmpty())
    return;
  ConnectPort(port);
}

void TForm1::ShowPyroStatusWhenReady() {
  if (!context_.HasObjects())
    return;
  AltimeterReplies& replies = context_.link().replies();
  if (!replies.PyroStatusReady.exchange(false))
    return;
  if (!replies.PyroStatusRequested.exchange(false))
    return;
  windows_->AltimeterStatus().ShowPyroStatus(
      DecodePyroStatus(replies.PyroStatusA, replies.PyroStatusB));
}

void TForm1::ShowVersionWhenReady() {
  if (!context_.HasObjects())
    return;
  AltimeterReplies& replies = context_.link().replies();
  if (!replies.VersionInfoReady.exchange(false))
    return;
  if (!replies.VersionInfoRequested.exchange(false))
    return;
  dialogs_.Tell(QString::fromStdString(VersionInfoText(replies)), QLatin1String(kVersionCaption));
}

void TForm1::DownloadWindowsStarted() {
  windows_->Progress().StartDownload();
  if (TV2_AltimeterDiagsForm* diagnostics = windows_->DiagnosticsIfMade())
    diagnostics->setEnabled(false);
}

void TForm1::DownloadWindowsProcessing() {
  windows_->Progress().ShowProcessing();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void TForm1::DownloadWindowsEnded() {
  if (TV2_ProgressForm* progress = windows_->ProgressIfMade())
    progress->hide();
  if (TV2_AltimeterDiagsForm* diagnostics = windows_->DiagnosticsIfMade())
    diagnostics->setEnabled(true);
}

} // namespace kavro
