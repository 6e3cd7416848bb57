// The diagnostics window's commands against the emulated altimeter, and the
// main window that shows their replies as they arrive (no task timer tick).
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "link/altimeter_link.h"
#include "views/altimeter/altimeter_diags_form.h"
#include "views/altimeter/altimeter_status_form.h"
#include "views/altimeter/emulated_altimeter_window.h"
#include "views/altimeter/progress_form.h"
#include "views/altimeter/ready_light.h"
#include "views/altimeter/sensor_display_form.h"
#include "views/altimeter/serial_port_selection_form.h"

namespace kavro::test {

namespace {

const QString kRefusal = QStringLiteral(
    "Altimeter comm problem: The Altimeter is not in the correct state.\nPlease verify that it is "
    "turned on\nand not currently busy.");

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

} // namespace

class DiagnosticsFormTest : public QObject {
  Q_OBJECT

private slots:
  void PanelsAndLightFollowTheLink() {
    EmulatedAltimeterWindow altimeter;
    QVERIFY(altimeter.Start());
    TV2_AltimeterDiagsForm& diags = altimeter.diags();
    QCOMPARE(diags.windowTitle(), QStringLiteral("Altimeter Diagnostics"));
    QCOMPARE(diags.StatusPanelText(0), QString::fromStdString(altimeter.emulator().PortPath()));
    QCOMPARE(diags.StatusPanelText(1), QStringLiteral("Altimeter Ready"));
    QCOMPARE(diags.StatusPanelText(2), QStringLiteral("1-0")); // the state the last byte met
    QCOMPARE(diags.AltimeterReadyLight->Color(), QColor(0, 255, 0));
    QCOMPARE(diags.AltimeterReadyLight->accessibleDescription(), QStringLiteral("Ready"));
    altimeter.window().MenuAltimeterDiagsClick();
    QVERIFY(diags.isVisible());

    // The altimeter goes away: red light, and no claim that it is ready.
    altimeter.emulator().Stop();
    QVERIFY(QTest::qWaitFor([&] { return diags.StatusPanelText(1) == "No Com w/ Altimeter"; },
                            kLinkWait));
    QCOMPARE(diags.AltimeterReadyLight->Color(), QColor(255, 0, 0));
    QCOMPARE(altimeter.window().StatusPanelText(1), QStringLiteral("No Com w/ Altimeter"));
  }

  // Without Ready nothing is sent: Chirp tells why at once, a fire command
  // only after its question was answered Yes.
  void CommandsRefusedWithoutReadySendNothing() {
    sim::EmulatorOptions silent;
    silent.faults.stallAfterBytes = 0; // the altimeter never prompts
    EmulatedAltimeterWindow altimeter;
    QVERIFY(altimeter.Start(silent));
    TV2_AltimeterDiagsForm& diags = altimeter.diags();
    ScriptedDialogs& dialogs = altimeter.dialogs();
    QVERIFY(QTest::qWaitFor([&] { return altimeter.emulator().ReceivedCount() == 1; }, kLinkWait));

    // Pressed as a screen reader presses it.
    QAccessibleInterface* chirp = QAccessible::queryAccessibleInterface(diags.Chirp);
    QVERIFY(chirp != nullptr && chirp->actionInterface() != nullptr);
    QCOMPARE(chirp->text(QAccessible::Name), QStringLiteral("ChirP"));
    chirp->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(
        QTest::qWaitFor([&] { return !dialogs.calls.empty(); }, kLinkWait)); // an animated click
    QCOMPARE(dialogs.MessageLines(), QStringList{kRefusal});

    dialogs.calls.clear();
    dialogs.messageAnswers = {kButtonNo};
    diags.FireApogee->click();
    QCOMPARE(dialogs.MessageLines(), QStringList{"Fire Apogee Boomer: Are you sure??"});
    const DialogCall question = dialogs.Messages().front();
    QCOMPARE(question.icon, MessageIcon::Error);
    QCOMPARE(question.buttons, kButtonYes | kButtonNo);

    dialogs.calls.clear();
    dialogs.messageAnswers = {kButtonYes};
    diags.FireMain->click();
    QCOMPARE(dialogs.MessageLines(), (QStringList{"Fire Main Boomer: Are you sure??", kRefusal}));

    dialogs.calls.clear();
    dialogs.messageAnswers = {kButtonYes};
    diags.RadioTest->click();
    QCOMPARE(dialogs.MessageLines(),
             (QStringList{"Radio Test Cnnfirmation: This will command the VORN to send 100 "
                          "test\ndata packets over the telemetry system radio.\n\nIt will take "
                          "approximately one minute to complete.\n\nDo you want to continue?",
                          kRefusal}));

    dialogs.calls.clear();
    for (QPushButton* button :
         {diags.Boomers, diags.SensorTest, diags.FWVersion, diags.DownloadData})
      button->click();
    QCOMPARE(dialogs.MessageLines(), (QStringList{kRefusal, kRefusal, kRefusal, kRefusal}));
    QCoreApplication::sendPostedEvents();
    QVERIFY(!altimeter.window().Windows().SensorDisplay().isVisible());
    QVERIFY(!altimeter.window().Windows().Progress().isVisible());
    QVERIFY(!altimeter.link().replies().PyroStatusRequested);
    QVERIFY(!altimeter.link().replies().VersionInfoRequested);
    QCOMPARE(altimeter.emulator().Received(), Bytes("\r")); // the link-up's CR alone
  }

  // The fire command's default answer is No: nothing is fired by Enter.
  void FireAnsweredWithTheDefaultSendsNothing() {
    EmulatedAltimeterWindow altimeter;
    QVERIFY(altimeter.Start());
    altimeter.diags().FireApogee->click();
    QCOMPARE(altimeter.dialogs().Messages().front().caption, QStringLiteral("Fire Apogee Boomer"));
    altimeter.dialogs().messageAnswers = {kButtonYes};
    altimeter.diags().FireMain->click();
    QVERIFY(altimeter.Settle());
    altimeter.diags().Chirp->click();
    QVERIFY(altimeter.Settle());
    QCOMPARE(altimeter.emulator().Received(), Bytes("\r\r2z"));
  }

  void PyroStatusIsShownInTheStatusWindow() {
    EmulatedAltimeterWindow altimeter;
    QVERIFY(altimeter.Start()); // the emulator's pyro reply is 0x40, 0x04
    TV2_AltimeterStatusForm& status = altimeter.window().Windows().AltimeterStatus();
    QCOMPARE(status.SW1Label->text(), QStringLiteral("N/A"));
    altimeter.diags().Boomers->click();
    QVERIFY(QTest::qWaitFor([&] { return status.isVisible(); }, kLinkWait));
    QCOMPARE(status.windowTitle(), QStringLiteral("Altimeter Status"));
    QCOMPARE(status.SW1Label->text(), QStringLiteral("Off"));
    QCOMPARE(status.SW2Label->text(), QStringLiteral("On"));
    QCOMPARE(status.ApogeePyroLabel->text(), QStringLiteral("GOOD"));
    QCOMPARE(status.MainPyroLabel->text(), QStringLiteral("OPEN"));
    // A screen reader hears the value with its caption.
    QCOMPARE(QAccessible::queryAccessibleInterface(status.ApogeePyroLabel)->text(QAccessible::Name),
             QStringLiteral("Apogee Pyro: GOOD"));
    QCOMPARE(QAccessible::queryAccessibleInterface(status.MainPyroLabel)->text(QAccessible::Name),
             QStringLiteral("Main Pyro: OPEN"));
    const AltimeterReplies& replies = altimeter.link().replies();
    QVERIFY(!replies.PyroStatusReady && !replies.PyroStatusRequested);
    QVERIFY(altimeter.dialogs().Messages().empty());
  }

  // Only a reply the user asked for is shown; one nobody asked for is
  // consumed silently.
  void OnlyARequestedVersionIsShown() {
    EmulatedAltimeterWindow altimeter;
    QVERIFY(altimeter.Start());
    AltimeterReplies& replies = altimeter.link().replies();
    QVERIFY(altimeter.engine().RequestVersion().ok());
    QVERIFY(altimeter.Settle());
    QVERIFY(QTest::qWaitFor([&] { return !replies.VersionInfoReady; }, kLinkWait));
    QVERIFY(altimeter.engine().RequestPyroStatus().ok());
    QVERIFY(altimeter.Settle());
    QVERIFY(QTest::qWaitFor([&] { return !replies.PyroStatusReady; }, kLinkWait));
    QVERIFY(altimeter.dialogs().Messages().empty());
    QVERIFY(!altimeter.window().Windows().AltimeterStatus().isVisible());

    altimeter.diags().FWVersion->click();
    QVERIFY(QTest::qWaitFor([&] { return !altimeter.dialogs().Messages().empty(); }, kLinkWait));
    QCOMPARE(altimeter.dialogs().MessageLines(),
             QStringList{"Version Information: HW Type:  2\nFW Version:  1.7\nAcc Sensor Type:  "
                         "2\nBaro Sensor Type:  1\n\nBuild Date:  Dec 12 2026\n"});
    QVERIFY(!replies.VersionInfoRequested);
  }

  void MenusAskTheMainWindowAndFollowPeekPoke() {
    EmulatedAltimeterWindow altimeter;
    QVERIFY(altimeter.Start({}, true));
    TV2_AltimeterDiagsForm& diags = altimeter.diags();
    QSignalSpy configure(&diags, &TV2_AltimeterDiagsForm::configureRequested);
    QSignalSpy calibrate(&diags, &TV2_AltimeterDiagsForm::calibrateRequested);
    QSignalSpy firmware(&diags, &TV2_AltimeterDiagsForm::uploadFirmwareRequested);
    // "Configure Altimeter" is offered when the main menu's Configuration is.
    QCOMPARE(diags.Profiles1->isEnabled(), altimeter.window().ProfileEditor1->isEnabled());
    diags.Profiles1->setEnabled(true);
    diags.Profiles1->trigger();
    diags.CalibrateAltimeter1->trigger();
    diags.UploadFirmware1->trigger();
    QCOMPARE(configure.count(), 1);
    QCOMPARE(calibrate.count(), 1);
    QCOMPARE(firmware.count(), 1);
    QVERIFY(!diags.FillRAMs1->isVisible());
    diags.FillRAMs1->trigger(); // a hook that sends nothing and says nothing
    QVERIFY(altimeter.Settle());
    QCOMPARE(altimeter.emulator().Received(), Bytes("\r\r"));
    // The main window runs the two procedures: the calibration's warning was
    // cancelled and the firmware file dialog too, so nothing was sent.
    const std::vector<DialogCall>& asked = altimeter.dialogs().calls;
    QCOMPARE(asked.size(), size_t{2});
    QCOMPARE(asked[0].caption, QStringLiteral("Altimeter Calibration"));
    QCOMPARE(asked[1].kind, DialogCall::OpenFile);
    altimeter.dialogs().calls.clear();
    diags.PeekButton->click();
    diags.PokeButton->click();
    QCOMPARE(altimeter.dialogs().calls.size(), size_t{2});
    QCOMPARE(altimeter.dialogs().calls[0].caption, QStringLiteral("V2_PeekForm"));
    QCOMPARE(altimeter.dialogs().calls[1].caption, QStringLiteral("V2_PokeForm"));
  }

  // Every control has a name a screen reader can say, and every control a
  // person operates can be reached with the keyboard.
  void EveryControlIsNamedAndReachable() {
    EmulatedAltimeterWindow altimeter;
    QVERIFY(altimeter.Start({}, true));
    TForm1& window = altimeter.window();
    // The peek and poke windows belong to the diagnostics window.
    const QList<QWidget*> windows = {
        &altimeter.diags(), &window.Windows().SensorDisplay(), &window.Windows().AltimeterStatus(),
        &window.Windows().Progress(), &window.Windows().PortSelection()};
    for (QWidget* top : windows) {
      for (QWidget* control : top->findChildren<QWidget*>()) {
        const bool operated = control->inherits("QAbstractButton") ||
                              control->inherits("QLineEdit") || control->inherits("QComboBox");
        const bool value = control->inherits("QLabel") && control->objectName().endsWith("Label");
        if ((!operated && !value && !control->inherits("kavro::ReadyLight") &&
             !control->inherits("QProgressBar")) ||
            control->objectName().startsWith("qt_")) // Qt's own parts, such as the menu's "more"
          continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY2(accessible != nullptr && !accessible->text(QAccessible::Name).isEmpty(),
                 qPrintable(top->objectName() + "/" + control->objectName()));
        if (operated)
          QVERIFY2(control->focusPolicy() & Qt::TabFocus,
                   qPrintable(top->objectName() + "/" + control->objectName()));
      }
    }
  }
};

KAVRO_APP_TEST(DiagnosticsFormTest);

} // namespace kavro::test

#include "diagnostics_form_test.moc"
