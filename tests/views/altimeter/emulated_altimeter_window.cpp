/*
 * Starts the emulator, writes a settings file naming its port into the test's own folder, then
 * starts the program's window from that file. Settle waits until the link is Ready and the byte
 * counts match both ways, then delivers posted events. diags, link and engine all reach through
 * the running window, so they need a Start that succeeded.
 */
#include "views/altimeter/emulated_altimeter_window.h"

#include <QCoreApplication>
#include <QTest>

#include "link/altimeter_link.h"
#include "views/altimeter/altimeter_diags_form.h"

namespace kavro::test {

EmulatedAltimeterWindow::EmulatedAltimeterWindow() = default;

EmulatedAltimeterWindow::~EmulatedAltimeterWindow() {
  // The port thread reports to the window, so the window goes first.
  run.window.reset();
  emulator_.reset();
}

bool EmulatedAltimeterWindow::Start(sim::EmulatorOptions options, bool peekPoke) {
  // A stall after zero bytes means the emulator never prompts, so Ready never comes and Start does
  // not wait for it.
  const bool silent = options.faults.stallAfterBytes == 0;
  emulator_ = std::make_unique<sim::AltimeterEmulator>(std::move(options));
  const Status started = emulator_->Start();
  if (!started.ok()) {
    qWarning("%s", started.error.c_str());
    return false;
  }
  const QString settings = QString::fromStdString(dir.file("DataAnalyzer.INI"));
  WriteText(settings.toStdString(), "[Settings]\nCOMPort=" + emulator_->PortPath() + "\n" +
                                        (peekPoke ? "PeekPoke=1\n" : ""));
  if (!run.Start(settings))
    return false;
  return silent || Settle();
}

bool EmulatedAltimeterWindow::Settle() {
  const bool settled = QTest::qWaitFor(
      [this] {
        AltimeterLink& l = link();
        return l.engine().IsReady() && emulator_->ReceivedCount() == l.BytesSent() &&
               l.BytesReceived() == emulator_->SentCount();
      },
      kLinkWait);
  // Posted events are delivered even when the wait timed out, so queued effects are shown before
  // the caller checks them.
  QCoreApplication::sendPostedEvents();
  return settled;
}

TV2_AltimeterDiagsForm& EmulatedAltimeterWindow::diags() {
  return run.window->Windows().Diagnostics();
}

AltimeterLink& EmulatedAltimeterWindow::link() {
  return run.window->context().link();
}

TVORN2& EmulatedAltimeterWindow::engine() {
  return link().engine();
}

} // namespace kavro::test
