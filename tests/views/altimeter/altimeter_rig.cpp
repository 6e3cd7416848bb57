/*
 * Implements the test rig: ModalDialogs answers a modal window by clicking the button named in
 * modalButton, and AltimeterRig starts the emulator, connects the program's link to its port and
 * lets sensor frames through on demand.
 */
#include "views/altimeter/altimeter_rig.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

namespace kavro::test {

// The base class records the call first; -1 is returned when the named button is absent, or when
// its click sets no result of its own.
int ModalDialogs::ShowModal(QDialog& dialog) {
  ScriptedDialogs::ShowModal(dialog);
  if (modalButton.isEmpty())
    return QDialog::Accepted;
  auto* button = dialog.findChild<QPushButton*>(modalButton);
  if (button == nullptr)
    return -1;
  dialog.setResult(-1);
  button->click();
  return dialog.result();
}

AltimeterRig::AltimeterRig(sim::EmulatorOptions options)
    : emulator(std::make_unique<sim::AltimeterEmulator>(std::move(options))),
      link(std::make_unique<AltimeterLink>(listener)) {}

AltimeterRig::~AltimeterRig() {
  link.reset();
  emulator.reset();
}

bool AltimeterRig::Connect() {
  if (!emulator->Start().ok())
    return false;
  if (link->Connect(emulator->PortPath()) != 0)
    return false;
  return QTest::qWaitFor([this] { return link->engine().IsReady(); }, kRigWait);
}

bool AltimeterRig::PassFrames(long frames) {
  constexpr uint64_t kFrameBytes = 6;
  // Each frame is 6 bytes, so passing 10 frames waits until the link has received 60 bytes more
  // than it had before.
  const uint64_t expected = link->BytesReceived() + kFrameBytes * static_cast<uint64_t>(frames);
  emulator->AllowFrames(frames);
  const bool taken = QTest::qWaitFor([&] { return link->BytesReceived() >= expected; }, kRigWait);
  QCoreApplication::sendPostedEvents();
  return taken;
}

} // namespace kavro::test
