#pragma once

#include <memory>

#include <QString>

#include "app/app_test_support.h"
#include "sim/altimeter_emulator.h"
#include "support/test_support.h"

namespace kavro {
class AltimeterLink;
class TVORN2;
class TV2_AltimeterDiagsForm;
} // namespace kavro

namespace kavro::test {

// Generous: the waits end as soon as their condition holds.
inline constexpr int kLinkWait = 30000;

// The program's main window connected at start-up to the emulated
// altimeter on a real pseudo-terminal, with the emulator registry in a
// folder of the test's own.
class EmulatedAltimeterWindow {
public:
  EmulatedAltimeterWindow();
  ~EmulatedAltimeterWindow();

  // Starts the emulator, then the window with a settings file naming its
  // port (and PeekPoke=1 when asked). Waits for Ready unless the emulator
  // is told to stay silent.
  bool Start(sim::EmulatorOptions options = {}, bool peekPoke = false);
  // Ready, every byte either side sent taken by the other, and the effects
  // the engine queued shown.
  bool Settle();

  TForm1& window() { return *run.window; }
  ScriptedDialogs& dialogs() { return run.dialogs; }
  TV2_AltimeterDiagsForm& diags();
  AltimeterLink& link();
  TVORN2& engine();
  sim::AltimeterEmulator& emulator() { return *emulator_; }

  TempDir dir;
  RunningWindow run;

private:
  ScopedEnvironment registry_{"XDG_RUNTIME_DIR", dir.path()};
  std::unique_ptr<sim::AltimeterEmulator> emulator_;
};

} // namespace kavro::test
