#pragma once

#include <memory>

#include <QString>

#include "app/scripted_dialogs.h"
#include "link/altimeter_link.h"
#include "sim/altimeter_emulator.h"
#include "ui/qt_altimeter_listener.h"

namespace kavro::test {

// Scripted dialogs that answer a modal window by pressing one of its
// buttons, as a person would, and return the result the window took.
class ModalDialogs : public ScriptedDialogs {
public:
  // Object name of the button to press; empty: the window is accepted.
  QString modalButton;
  int ShowModal(QDialog& dialog) override;
};

// The emulated altimeter on a real pseudo-terminal and the program's link
// to it, wired as the program wires them.
struct AltimeterRig {
  explicit AltimeterRig(sim::EmulatorOptions options = {});
  ~AltimeterRig();

  // Connects and waits until the link is Ready.
  bool Connect();
  // Lets `frames` sensor frames through and waits until the engine has
  // taken them (the emulator sends nothing else meanwhile) and their effects
  // have reached the GUI thread.
  bool PassFrames(long frames);

  std::unique_ptr<sim::AltimeterEmulator> emulator;
  QtAltimeterListener listener;
  std::unique_ptr<AltimeterLink> link; // made after the listener, gone before it
  ModalDialogs dialogs;
};

// Generous: every wait ends as soon as its condition holds.
inline constexpr int kRigWait = 30000;

} // namespace kavro::test
