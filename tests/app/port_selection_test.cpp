// Altimeter > Com Port: the list of ports, the connected one first, and
// connecting to the one chosen.
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/app_test_support.h"
#include "link/altimeter_link.h"
#include "sim/altimeter_emulator.h"
#include "support/test_support.h"
#include "views/altimeter/altimeter_diags_form.h"
#include "views/altimeter/serial_port_selection_form.h"

namespace kavro::test {

namespace {

// Timeout in milliseconds for every QTest::qWaitFor below. If the condition is still false when it
// runs out, the check fails.
constexpr int kLinkWait = 30000;

} // namespace

// Drives the COM port dialog in a running window. Each test sets dialogs.onModal to play the user
// inside TSerialPortSelectionForm, then calls Com1Click and checks the link, both status panels
// and the recorded messages.
class PortSelectionTest : public QObject {
  Q_OBJECT

private slots:
  // Each test starts from a fresh temp folder, two emulators at vorn1 and vorn2, and a window
  // connected to vorn2. The final wait makes sure every test begins with the engine ready.
  void init() {
    dir_ = std::make_unique<TempDir>();
    // Set before the emulators start, so they run with the temp folder as XDG_RUNTIME_DIR. The
    // RegistryError check below expects this to have gone without error.
    registry_ = std::make_unique<ScopedEnvironment>("XDG_RUNTIME_DIR", dir_->path());
    for (int i = 0; i < 2; ++i) {
      sim::EmulatorOptions options;
      // For i = 0 the path is vorn1 and for i = 1 it is vorn2. Link(n) builds the same paths, so
      // the tests can name them.
      options.linkPath = dir_->file("vorn" + std::to_string(i + 1));
      // The port the program starts on hangs up when a download is asked for.
      if (i == 1)
        options.faults.hangUpAfterRecords = 100;
      emulators_[i] = std::make_unique<sim::AltimeterEmulator>(options);
      QVERIFY(emulators_[i]->Start().ok());
      QCOMPARE(emulators_[i]->RegistryError(), std::string());
    }
    // Connected at start-up to the second emulator.
    const QString settings = QString::fromStdString(dir_->file("DataAnalyzer.INI"));
    // COMPort names vorn2, so the window connects at start-up to the emulator that hangs up after
    // 100 records.
    WriteText(settings.toStdString(), "[Settings]\nCOMPort=" + Link(2).toStdString() + "\n");
    run_ = std::make_unique<RunningWindow>();
    QVERIFY(run_->Start(settings));
    QVERIFY(QTest::qWaitFor([this] { return engine().IsReady(); }, kLinkWait));
  }
  // Teardown runs in the reverse order of init: the window goes before the emulators it talks to,
  // and the environment variable is restored before the folder is removed.
  void cleanup() {
    run_.reset();
    for (auto& emulator : emulators_)
      emulator.reset();
    registry_.reset();
    dir_.reset();
  }

  void TheConnectedPortComesFirstSelectedAndEveryPortOnce() {
    QStringList listed;
    QStringList texts;
    QString selected;
    // The lambda captures by reference, so whatever it reads while the form is up is still there
    // after Com1Click returns.
    run_->dialogs.onModal = [&](QDialog& dialog) {
      auto& form = static_cast<TSerialPortSelectionForm&>(dialog);
      listed = form.PortNames();
      for (int i = 0; i < form.PortSelectComboBox->count(); ++i)
        texts << form.PortSelectComboBox->itemText(i);
      selected = form.SelectedPort();
      return int(QDialog::Rejected);
    };
    run_->window->Com1Click();
    // The last recorded call is the Modal one, and ShowModal records the window title as its
    // caption.
    QCOMPARE(run_->dialogs.calls.back().caption, QStringLiteral("COM Port Selection"));
    QVERIFY(!listed.isEmpty());
    QCOMPARE(listed.front(), Link(2));
    QCOMPARE(selected, Link(2));
    QCOMPARE(listed.count(Link(2)), 1);
    QCOMPARE(listed.count(Link(1)), 1);
    QCOMPARE(texts.front(), Link(2) + " (altimeter emulator)");
    // Combo items are in PortNames order, so the position of vorn1 in listed is also its item
    // index.
    QCOMPARE(texts.at(listed.indexOf(Link(1))), Link(1) + " (altimeter emulator)");
    // Cancel changes nothing.
    QVERIFY(run_->window->context().link().IsConnected());
    QCOMPARE(QString::fromStdString(run_->window->context().link().PortName()), Link(2));
  }

  void OkConnectsToTheChosenPortAndStartsTheLink() {
    run_->dialogs.onModal = [&](QDialog& dialog) {
      auto& form = static_cast<TSerialPortSelectionForm&>(dialog);
      // Picks vorn1 by its position in PortNames, which is also its combo index.
      form.PortSelectComboBox->setCurrentIndex(form.PortNames().indexOf(Link(1)));
      return int(QDialog::Accepted);
    };
    run_->window->Com1Click();
    QVERIFY(QTest::qWaitFor([this] { return engine().IsReady(); }, kLinkWait));
    // Posted events run before the panels are read, so the checks see the state after the switch.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(QString::fromStdString(run_->window->context().link().PortName()), Link(1));
    QCOMPARE(run_->window->StatusPanelText(0), Link(1));
    QCOMPARE(run_->window->Windows().Diagnostics().StatusPanelText(0), Link(1));
    // On the new connection the first emulator received exactly two carriage returns, and nothing
    // else.
    QCOMPARE(emulators_[0]->Received(), (std::vector<uint8_t>{'\r', '\r'}));
    QVERIFY(run_->dialogs.Messages().empty());
  }

  // The port went away between the listing and OK: the user is told, and
  // both first panels say which port failed.
  void APortGoneBeforeOkIsAnOpenError() {
    // Stopping emulator 0 inside the lambda removes vorn1 after the list was built but before OK
    // returns.
    run_->dialogs.onModal = [&](QDialog& dialog) {
      auto& form = static_cast<TSerialPortSelectionForm&>(dialog);
      form.PortSelectComboBox->setCurrentIndex(form.PortNames().indexOf(Link(1)));
      emulators_[0]->Stop();
      return int(QDialog::Accepted);
    };
    run_->window->Com1Click();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(run_->dialogs.Messages().size(), size_t{1});
    QCOMPARE(run_->dialogs.Messages().front().caption, QStringLiteral("Serial Open Error"));
    // Only the start of the text is fixed here, because more may follow the port path.
    QVERIFY(run_->dialogs.Messages().front().text.startsWith("Cannot Connect to " + Link(1)));
    QCOMPARE(run_->window->StatusPanelText(0), Link(1) + " open ERROR");
    QCOMPARE(run_->window->Windows().Diagnostics().StatusPanelText(0), Link(1) + " open ERROR");
    QVERIFY(!run_->window->context().link().IsConnected());
  }

  // The altimeter hung up: its port is gone with it, yet the list still
  // offers it, selected and marked, and choosing it is the open error.
  void AfterAHangUpTheConfiguredPortIsStillOffered() {
    // The download uses vorn2, whose emulator hangs up after 100 records (set in init).
    run_->window->DownloadFlightData1Click();
    // The download's failure is told once the port is closed.
    QVERIFY(QTest::qWaitFor([this] { return !run_->dialogs.Messages().empty(); }, kLinkWait));
    QVERIFY(!run_->window->context().link().IsConnected());
    // Counts the download's own messages, so the open error below must add exactly one.
    const size_t messagesBefore = run_->dialogs.Messages().size();
    QString first;
    QString selected;
    run_->dialogs.onModal = [&](QDialog& dialog) {
      auto& form = static_cast<TSerialPortSelectionForm&>(dialog);
      first = form.PortSelectComboBox->itemText(0);
      selected = form.SelectedPort();
      return int(QDialog::Accepted);
    };
    run_->window->Com1Click();
    QCoreApplication::sendPostedEvents();
    // vorn2 is gone, yet it is still item 0, now marked "(not present)" instead of with the
    // emulator label.
    QCOMPARE(first, Link(2) + " (not present)");
    QCOMPARE(selected, Link(2));
    const auto messages = run_->dialogs.Messages();
    QCOMPARE(messages.size(), messagesBefore + 1);
    QCOMPARE(messages.back().text, "Cannot Connect to " + Link(2));
    QCOMPARE(messages.back().caption, QStringLiteral("Serial Open Error"));
    QCOMPARE(run_->window->StatusPanelText(0), Link(2) + " open ERROR");
  }

  // A typed path connects. A typed path that is not there is marked before
  // OK and refused on it; it is then the configured port, and the port that
  // last connected is offered after it.
  void ATypedPathConnectsAndTheLastConnectedPortStaysOffered() {
    const QString device = QString::fromStdString(emulators_[0]->DevicePath());
    const QString missing = QString::fromStdString(dir_->file("gone"));
    QString typed;
    QString note;
    run_->dialogs.onModal = [&](QDialog& dialog) {
      auto& form = static_cast<TSerialPortSelectionForm&>(dialog);
      // Types the current value of typed. The lambda reads it on each call, so one lambda serves
      // both rounds.
      QTest::keyClicks(form.PortPathEdit, typed);
      // note stays empty while PortPathNote is hidden; otherwise it holds the note's text.
      note = form.PortPathNote->isHidden() ? QString() : form.PortPathNote->text();
      return int(QDialog::Accepted);
    };
    typed = device;
    run_->window->Com1Click();
    QVERIFY(QTest::qWaitFor([this] { return engine().IsReady(); }, kLinkWait));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(note, QStringLiteral("altimeter emulator"));
    QCOMPARE(QString::fromStdString(run_->window->context().link().PortName()), device);
    QCOMPARE(run_->window->StatusPanelText(0), device);
    QCOMPARE(emulators_[0]->Received(), (std::vector<uint8_t>{'\r', '\r'}));

    // Second round: "gone" is a path in the temp folder that was never created.
    typed = missing;
    run_->window->Com1Click();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(note, QStringLiteral("not present"));
    // An exact list: the earlier typed connection produced no message at all, only this open
    // error.
    QCOMPARE(run_->dialogs.MessageLines(),
             QStringList{"Serial Open Error: Cannot Connect to " + missing});

    QStringList texts;
    QString selected;
    // Third round: the dialog is cancelled just to read the list and the selection.
    run_->dialogs.onModal = [&](QDialog& dialog) {
      auto& form = static_cast<TSerialPortSelectionForm&>(dialog);
      for (int i = 0; i < form.PortSelectComboBox->count(); ++i)
        texts << form.PortSelectComboBox->itemText(i);
      selected = form.SelectedPort();
      return int(QDialog::Rejected);
    };
    run_->window->Com1Click();
    QVERIFY(texts.size() >= 2);
    QCOMPARE(texts.mid(0, 2),
             (QStringList{missing + " (not present)", device + " (altimeter emulator)"}));
    QCOMPARE(selected, missing);
  }

  // No port at all: OK cannot be pressed and the dialog says why, until a
  // path is typed.
  void AnEmptyListOffersOnlyCancel() {
    // The form is used alone, without the window. SetPorts takes (path, label) pairs and one more
    // string.
    TSerialPortSelectionForm form;
    form.SetPorts({{"/dev/ttyUSB0", "Acme USB Serial Cable"}}, QString());
    QVERIFY(form.OKButton->isEnabled());
    QCOMPARE(form.PortSelectComboBox->currentText(),
             QStringLiteral("/dev/ttyUSB0 (Acme USB Serial Cable)"));
    QCOMPARE(form.SelectedPort(), QStringLiteral("/dev/ttyUSB0"));
    // With no ports, SelectedPort is empty even though "COM2" is passed, and OK is disabled.
    form.SetPorts({}, QStringLiteral("COM2"));
    QVERIFY(!form.OKButton->isEnabled());
    QVERIFY(!form.NoPortsLabel->isHidden());
    QCOMPARE(form.NoPortsLabel->text(), QStringLiteral("No serial ports found"));
    QCOMPARE(form.SelectedPort(), QString());
    // Cancel is the default button, so Enter cancels while there is nothing to pick.
    QVERIFY(form.CancelButton->isDefault());
    // The surrounding spaces are trimmed: " /dev/ttyUSB7 " gives "/dev/ttyUSB7", and OK becomes
    // enabled and the default button.
    QTest::keyClicks(form.PortPathEdit, QStringLiteral(" /dev/ttyUSB7 "));
    QCOMPARE(form.SelectedPort(), QStringLiteral("/dev/ttyUSB7"));
    QVERIFY(form.OKButton->isEnabled());
    QVERIFY(form.OKButton->isDefault());
  }

private:
  // Link(n) is the path that init gave emulators_[n - 1].
  QString Link(int number) const {
    return QString::fromStdString(dir_->file("vorn" + std::to_string(number)));
  }
  // The altimeter engine whose IsReady the waits poll.
  TVORN2& engine() { return run_->window->context().altimeter(); }

  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<ScopedEnvironment> registry_;
  // Index 0 serves vorn1 and index 1 serves vorn2.
  std::unique_ptr<sim::AltimeterEmulator> emulators_[2];
  std::unique_ptr<RunningWindow> run_;
};

KAVRO_APP_TEST(PortSelectionTest);

} // namespace kavro::test

#include "port_selection_test.moc"
