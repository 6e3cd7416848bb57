#pragma once

#include <memory>
#include <vector>

#include <QPrinter>
#include <QStringList>

#include "app/scripted_dialogs.h"
#include "sim/altimeter_emulator.h"
#include "support/test_support.h"
#include "views/altimeter/altimeter_options_form.h"
#include "views/altimeter/emulated_altimeter.h"

namespace kavro::test {

using Bytes = std::vector<uint8_t>;

// The refusal message as ScriptedDialogs::MessageLines shows it.
extern const QString kRefusal;

// The memory bytes from address on.
Bytes MemoryAt(const sim::AltimeterEmulator& emulator, int address, int count);
void SetMemory(sim::AltimeterEmulator& emulator, int address, const Bytes& bytes);
// "W", address, value, "Y" for each byte written from address on.
Bytes WriteTraffic(int address, const Bytes& values);

// A configuration window with scripted dialogs and a printer of its own,
// reaching the emulated altimeter or whatever the test gives it.
class OptionsWindowFixture {
protected:
  void Init();
  void Cleanup();
  // A fresh window and altimeter within one test.
  void Restart();

  // A window whose altimeter is the emulator, connected and Ready.
  bool OpenWithAltimeter(const sim::EmulatorOptions& options = {});
  // A window given this way to the link; an empty one gives none.
  void OpenWith(std::function<AltimeterLink*()> link);
  TV2_AltimeterOptionsForm& form() { return *form_; }
  TV2_LatchTimesForm& latch() { return form_->LatchTimesForm(); }
  // The altimeter has answered the window's last command and is Ready.
  bool Settled();
  QStringList Messages() const { return dialogs_->MessageLines(); }
  // Profile 2's fields as the user reads them.
  QStringList Profile2Texts() const;

  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<EmulatedAltimeter> altimeter_;
  std::unique_ptr<ScriptedDialogs> dialogs_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<TV2_AltimeterOptionsForm> form_;
};

} // namespace kavro::test
