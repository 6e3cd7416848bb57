/*
 * Gives tests of the altimeter options window a fixture and some byte helpers. Init builds a
 * temporary folder, an emulated altimeter, scripted dialogs and a printer. OpenWithAltimeter or
 * OpenWith then builds the options form over these, Settled waits for the form's traffic to end,
 * and Cleanup tears down the form first. The free functions read and set emulator memory and build
 * the byte stream expected for a run of writes.
 */
#include "views/altimeter/altimeter_options_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "views/altimeter/settings_memory_messages.h"

namespace kavro::test {

const QString kRefusal = QStringLiteral("Altimeter comm problem: The Altimeter is not in the "
                                        "correct state.\nPlease verify that it is turned on\nand "
                                        "not currently busy.");

Bytes MemoryAt(const sim::AltimeterEmulator& emulator, int address, int count) {
  const auto memory = emulator.Memory();
  // The caller keeps address + count within the emulator's memory.
  return Bytes(memory.begin() + address, memory.begin() + address + count);
}

void SetMemory(sim::AltimeterEmulator& emulator, int address, const Bytes& bytes) {
  // Each address is cast to uint8_t, so addresses wrap at 256: address 254 with three bytes writes
  // to 254, 255 and 0.
  for (size_t i = 0; i < bytes.size(); ++i)
    emulator.SetMemory(static_cast<uint8_t>(address + static_cast<int>(i)), bytes[i]);
}

Bytes WriteTraffic(int address, const Bytes& values) {
  Bytes traffic;
  for (size_t i = 0; i < values.size(); ++i)
    traffic.insert(traffic.end(),
                   {'W', static_cast<uint8_t>(address + static_cast<int>(i)), values[i], 'Y'});
  return traffic;
}

void OptionsWindowFixture::Init() {
  dir_ = std::make_unique<TempDir>();
  altimeter_ = std::make_unique<EmulatedAltimeter>();
  dialogs_ = std::make_unique<ScriptedDialogs>();
  // Writing fields never loaded is confirmed, as by a user who typed them
  // on purpose; the question has a test of its own.
  dialogs_->standingAnswers[QLatin1String(kUnreadValuesText)] = kButtonYes;
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
}

void OptionsWindowFixture::Cleanup() {
  // The window listens to the link's listener, so it goes first.
  form_.reset();
  // The altimeter goes before the folder, in the reverse of Init's order. The dialogs and printer
  // stay until Init replaces them.
  altimeter_.reset();
  dir_.reset();
}

void OptionsWindowFixture::Restart() {
  Cleanup();
  // After Init, form_ stays empty until an Open call builds a window.
  Init();
}

bool OptionsWindowFixture::OpenWithAltimeter(const sim::EmulatorOptions& options) {
  // When the emulator fails to start, no form is built.
  if (!altimeter_->Start(options))
    return false;
  OpenWith(altimeter_->LinkWhileConnected());
  return true;
}

void OptionsWindowFixture::OpenWith(std::function<AltimeterLink*()> link) {
  form_ = std::make_unique<TV2_AltimeterOptionsForm>(
      AltimeterAccess{altimeter_->listener(), *dialogs_, std::move(link)}, *printer_);
}

bool OptionsWindowFixture::Settled() {
  // The wait lasts up to 30 s. On a timeout, the short-circuit returns false without asking the
  // emulator whether it is quiet.
  return QTest::qWaitFor([this] { return !form_->TransactionPending(); }, 30000) &&
         altimeter_->Quiet();
}

QStringList OptionsWindowFixture::Profile2Texts() const {
  const TV2_AltimeterOptionsForm& f = *form_;
  return {f.ApogeeDelayEdit->text(),
          f.ApogeeModeComboBox->currentText(),
          f.ApogeeAltEdit->text(),
          f.MainDelayEdit->text(),
          f.MainModeComboBox->currentText(),
          f.MainAltEdit->text(),
          f.Sampling2ComboBox->currentText(),
          f.SampleTimeLabel2->text()};
}

} // namespace kavro::test
