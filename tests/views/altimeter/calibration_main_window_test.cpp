// The calibration as the main window runs it: its task timer drives the
// dialogue, and a port that vanishes mid-way leaves no window disabled.
#include <QPushButton>
#include <QTest>

#include "app/app_test_support.h"
#include "sim/altimeter_emulator.h"
#include "support/test_support.h"
#include "views/altimeter/altimeter_calibration_form.h"
#include "views/altimeter/calibration_procedure.h"

namespace kavro::test {

namespace {
constexpr int kLinkWait = 30000;
}

class CalibrationMainWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<sim::AltimeterEmulator> emulator_;
  std::unique_ptr<RunningWindow> run_;

private slots:
  // Starts the emulator with no frames allowed, points the settings file's COMPort at the
  // emulator's port, and waits until the main window's link is Ready.
  void init() {
    dir_ = std::make_unique<TempDir>();
    emulator_ = std::make_unique<sim::AltimeterEmulator>(sim::EmulatorOptions{});
    const Status started = emulator_->Start();
    QVERIFY2(started.ok(), started.error.c_str());
    emulator_->AllowFrames(0);
    const std::string settings = dir_->file("DataAnalyzer.INI");
    WriteText(settings, "[Settings]\nCOMPort=" + emulator_->PortPath() + "\n");
    run_ = std::make_unique<RunningWindow>();
    QVERIFY(run_->Start(QString::fromStdString(settings)));
    QVERIFY(QTest::qWaitFor([this] { return run_->window->context().altimeter().IsReady(); },
                            kLinkWait));
  }
  // Torn down in reverse order of creation: window, then emulator, then directory.
  void cleanup() {
    run_.reset();
    emulator_.reset();
    dir_.reset();
  }

  void AHangUpMidCalibrationLeavesNoWindowDisabled() {
    TForm1& window = *run_->window;
    TVORN2& altimeter = window.context().altimeter();
    TV2_AltimeterCalibrationForm& form = window.Windows().Calibration().CalibrationForm();
    // One answer, OK, is queued for the first message shown.
    run_->dialogs.messageAnswers = {kButtonOk};
    window.Windows().Calibration().CalibrateAltimeter1Click();
    // One tick of the task timer runs the calibration dialogue, and the main window is disabled
    // while it runs.
    window.TaskTimerTimer();
    QVERIFY(!window.isEnabled());
    // The calibration window is not disabled with the main window.
    QVERIFY(form.isVisible());
    QVERIFY(form.isEnabled());
    // Button1 is clicked with the mouse, which works only because the calibration window stays
    // enabled.
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    // Ten frames are let through, and the test waits until all ten samples are counted.
    emulator_->AllowFrames(10);
    QVERIFY(QTest::qWaitFor([&] { return altimeter.CalSampleCount == 10; }, kLinkWait));

    emulator_->Stop(); // the adapter is pulled out
    // The second message is the report of the closed port.
    QVERIFY(QTest::qWaitFor([this] { return run_->dialogs.Messages().size() == 2; }, kLinkWait));
    QCOMPARE(run_->dialogs.MessageLines().back(),
             QStringLiteral("Altimeter Calibration: The altimeter's port closed during the "
                            "calibration.\nNothing was stored. Select the COM port, then "
                            "calibrate again."));
    QVERIFY(window.isEnabled());
    QVERIFY(!form.isVisible());
    QVERIFY(!altimeter.CalibrationActive);
    // A later tick must not disable the window again.
    window.TaskTimerTimer();
    QVERIFY(window.isEnabled());
    // With the line gone the next start is refused.
    window.Windows().Calibration().CalibrateAltimeter1Click();
    QVERIFY(
        run_->dialogs.MessageLines().back().startsWith(QStringLiteral("Altimeter comm problem: ")));
  }
};

KAVRO_APP_TEST(CalibrationMainWindowTest);

} // namespace kavro::test

#include "calibration_main_window_test.moc"
