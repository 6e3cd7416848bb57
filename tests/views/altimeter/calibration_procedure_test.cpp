// The accelerometer calibration against the emulated altimeter on a real
// pseudo-terminal, with the task timer's steps taken by hand.
#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "app/app_test_support.h"
#include "link/calibration.h"
#include "views/altimeter/altimeter_calibration_form.h"
#include "views/altimeter/altimeter_rig.h"
#include "views/altimeter/calibration_procedure.h"
#include "views/altimeter/calibration_results_form.h"

namespace kavro::test {

namespace {

const QString kExampleResults =
    QStringLiteral("-1g=27136    5632\n 0g=32768    5632    88.00\n+1g=38400             88.00");
const QStringList kPositionTexts = {
    QStringLiteral("Place the altimeter in the +1g position\n(pyro channels facing UP)"),
    QStringLiteral("Place the altimeter in the 0g position\n(horizontal)"),
    QStringLiteral("Place the altimeter in the -1g position\n(pyro channels facing DOWN)")};
constexpr sim::Orientation kOrientations[3] = {sim::Orientation::PlusOneG, sim::Orientation::ZeroG,
                                               sim::Orientation::MinusOneG};

std::vector<uint8_t> Tail(const std::vector<uint8_t>& bytes, size_t count) {
  return {bytes.end() - static_cast<long>(std::min(count, bytes.size())), bytes.end()};
}

} // namespace

class CalibrationProcedureTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AltimeterRig> rig_;
  std::unique_ptr<QWidget> mainWindow_;
  std::unique_ptr<QWidget> diagsWindow_;
  std::unique_ptr<CalibrationProcedure> procedure_;

  TVORN2& engine() { return rig_->link->engine(); }
  TV2_AltimeterCalibrationForm& form() { return procedure_->CalibrationForm(); }
  ModalDialogs& dialogs() { return rig_->dialogs; }

  // A ready link whose emulator sends sensor frames only when let.
  void StartRig(sim::EmulatorOptions options = {}) {
    rig_ = std::make_unique<AltimeterRig>(std::move(options));
    QVERIFY(rig_->Connect());
    rig_->emulator->AllowFrames(0);
    mainWindow_ = std::make_unique<QWidget>();
    diagsWindow_ = std::make_unique<QWidget>();
    procedure_ = std::make_unique<CalibrationProcedure>(
        AltimeterAccess{rig_->listener, rig_->dialogs, [this] { return rig_->link.get(); }});
    procedure_->SetWindowsToDisable({mainWindow_.get(), diagsWindow_.get()});
  }

  bool WindowsEnabled() const { return mainWindow_->isEnabled() && diagsWindow_->isEnabled(); }
  bool WindowsDisabled() const { return !mainWindow_->isEnabled() && !diagsWindow_->isEnabled(); }

  // OK to the warning, then the task timer's first step.
  void Begin() {
    dialogs().messageAnswers = {kButtonOk};
    procedure_->CalibrateAltimeter1Click();
    QVERIFY(engine().CalibrationActive);
    procedure_->TaskTimerStep();
    QVERIFY(form().isVisible());
  }

  // Turns the altimeter, presses GO and lets 70 frames through: the six
  // after the 64th are not summed.
  void ReadPosition(int position) {
    rig_->emulator->SetOrientation(kOrientations[position]);
    QVERIFY(form().Button1->isEnabled());
    QTest::mouseClick(form().Button1, Qt::LeftButton);
    QVERIFY(!form().Button1->isEnabled());
    QVERIFY(rig_->PassFrames(70));
    QCOMPARE(engine().CalSampleCount.load(), 64);
  }

  // The three positions; the last step shows the results window.
  void ReadAllPositions() {
    for (int position = 0; position < 3; ++position) {
      QCOMPARE(form().InstructionLabel->text(), kPositionTexts[position]);
      ReadPosition(position);
      procedure_->TaskTimerStep();
    }
  }

private slots:
  void cleanup() {
    procedure_.reset();
    mainWindow_.reset();
    diagsWindow_.reset();
    rig_.reset();
  }

  void TheWarningComesFirstAndCancelOrABusyLinkSendsNothing() {
    StartRig();
    const uint64_t sent = rig_->link->BytesSent();
    dialogs().messageAnswers = {kButtonCancel};
    procedure_->CalibrateAltimeter1Click();
    QCOMPARE(dialogs().MessageLines(),
             QStringList{"Altimeter Calibration: ***WARNING***\nThis will overwrite any previous "
                         "calibration!\n\nAre you sure you want to do this?"});
    QCOMPARE(dialogs().Messages()[0].icon, MessageIcon::Exclamation);
    QCOMPARE(dialogs().Messages()[0].buttons, kButtonOk | kButtonCancel);
    QVERIFY(!engine().CalibrationActive);
    QCOMPARE(rig_->link->BytesSent(), sent);
    procedure_->TaskTimerStep();
    QVERIFY(!form().isVisible());

    // OK starts the frames; the link is no longer Ready, so a second start
    // is refused without the warning.
    dialogs().calls.clear();
    Begin();
    QCOMPARE(rig_->link->BytesSent(), sent + 1);
    QVERIFY(QTest::qWaitFor([this] { return rig_->emulator->Received().back() == 'a'; }, kRigWait));
    dialogs().calls.clear();
    procedure_->CalibrateAltimeter1Click();
    QCOMPARE(dialogs().MessageLines(),
             QStringList{"Altimeter comm problem: The Altimeter is not in the correct "
                         "state.\nPlease verify that it is turned on\nand not currently busy."});
  }

  void GoStaysDisabledUntilTheTaskTimerHasSeenThe64thFrame() {
    StartRig();
    Begin();
    QCOMPARE(form().windowTitle(), QStringLiteral("Altimeter Calibration"));
    QCOMPARE(form().Button1->text(), QStringLiteral("GO!"));
    QCOMPARE(form().ProgressBar1->maximum(), 64);
    QVERIFY(form().Button1->isEnabled());
    QVERIFY(WindowsDisabled());

    QTest::mouseClick(form().Button1, Qt::LeftButton);
    QCOMPARE(engine().GetLinkState(), LinkState::CalibratingPlusOneG);
    QVERIFY(rig_->PassFrames(63));
    procedure_->TaskTimerStep();
    QCOMPARE(form().ProgressBar1->value(), 63);
    QVERIFY(!form().Button1->isEnabled());
    // A press on the disabled button, and GO by any other way before the
    // task timer has seen the 64th frame, sums nothing twice.
    QVERIFY(rig_->PassFrames(1));
    QCOMPARE(engine().CalSampleCount.load(), 64);
    QCOMPARE(engine().GetLinkState(), LinkState::Idle);
    QVERIFY(!form().Button1->isEnabled());
    QCOMPARE(form().InstructionLabel->text(), kPositionTexts[0]);

    procedure_->TaskTimerStep();
    QVERIFY(form().Button1->isEnabled());
    QCOMPARE(engine().CalSampleCount.load(), 0);
    QCOMPARE(form().InstructionLabel->text(), kPositionTexts[1]);
    QCOMPARE(procedure_->DialogueStep(), 2);
    // Another tick without a GO changes nothing.
    procedure_->TaskTimerStep();
    QCOMPARE(procedure_->DialogueStep(), 2);
    QCOMPARE(form().ProgressBar1->value(), 0);
  }

  void AWholeCalibrationStoresTheSixBytesAndReadsThemBack() {
    StartRig();
    Begin();
    dialogs().modalButton = QStringLiteral("YesButton");
    ReadAllPositions();

    QCOMPARE(procedure_->ResultsForm().CalResultsLabel->text(), kExampleResults);
    QVERIFY(!form().isVisible());
    QVERIFY(!engine().CalibrationActive);
    QCOMPARE(procedure_->DialogueStep(), 0);
    QVERIFY(WindowsEnabled());
    QVERIFY(QTest::qWaitFor([this] { return dialogs().Messages().size() == 2; }, kRigWait));
    QCOMPARE(dialogs().MessageLines().back(),
             QStringLiteral("Altimeter Calibration: Calibration stored."));
    QVERIFY(QTest::qWaitFor([this] { return engine().IsReady(); }, kRigWait));

    // Read back: the emulator's settings memory holds M, Z and P low byte first.
    const auto memory = rig_->emulator->Memory();
    QCOMPARE(std::vector<uint8_t>(memory.begin() + 0x14, memory.begin() + 0x1A),
             (std::vector<uint8_t>{0x00, 0x6A, 0x00, 0x80, 0x00, 0x96}));
    // On the wire: the link-up that ends the frames, then one confirmed
    // write per byte in the order they are offered.
    const std::vector<uint8_t> wire = {'\r', '\r', 'W',  0x14, 0x00, 'Y',  'W',  0x15, 0x6A,
                                       'Y',  'W',  0x18, 0x00, 'Y',  'W',  0x19, 0x96, 'Y',
                                       'W',  0x16, 0x00, 'Y',  'W',  0x17, 0x80, 'Y'};
    QCOMPARE(Tail(rig_->emulator->Received(), wire.size()), wire);
  }

  void AnsweringNoSendsNothing() {
    StartRig();
    Begin();
    dialogs().modalButton = QStringLiteral("NoButton");
    for (int position = 0; position < 2; ++position) {
      ReadPosition(position);
      procedure_->TaskTimerStep();
    }
    ReadPosition(2);
    const uint64_t sent = rig_->link->BytesSent();
    procedure_->TaskTimerStep();
    QCOMPARE(procedure_->ResultsForm().CalResultsLabel->text(), kExampleResults);
    QCOMPARE(procedure_->ResultsForm().result(), int(QDialog::Rejected));
    QCOMPARE(rig_->link->BytesSent(), sent);
    QVERIFY(!procedure_->Storing());
    QVERIFY(WindowsEnabled());
    QCOMPARE(dialogs().Messages().size(), size_t{1}); // the warning alone
    const auto memory = rig_->emulator->Memory();
    QCOMPARE(std::vector<uint8_t>(memory.begin() + 0x14, memory.begin() + 0x1A),
             std::vector<uint8_t>(6, 0xFF));
  }

  void ARefusedByteIsNamedAndNotReportedStored() {
    sim::EmulatorOptions options;
    options.faults.corruptEchoAddress = 0x19;
    StartRig(options);
    Begin();
    dialogs().modalButton = QStringLiteral("YesButton");
    ReadAllPositions();
    QVERIFY(QTest::qWaitFor([this] { return dialogs().Messages().size() == 2; }, kRigWait));
    QCOMPARE(dialogs().Messages().back().text,
             QStringLiteral(
                 "The altimeter refused the calibration byte at 0x19 (+1g calibration sum, high "
                 "byte).\nThe calibration is not completely stored: calibrate again."));
    QCOMPARE(dialogs().Messages().back().icon, MessageIcon::Exclamation);
    // The altimeter keeps what it confirmed and drops the byte answered "N".
    QVERIFY(QTest::qWaitFor([this] { return engine().IsReady(); }, kRigWait));
    const auto memory = rig_->emulator->Memory();
    QCOMPARE(std::vector<uint8_t>(memory.begin() + 0x14, memory.begin() + 0x1A),
             (std::vector<uint8_t>{0x00, 0x6A, 0x00, 0x80, 0x00, 0xFF}));
  }

  void AHangUpWhileStoringSaysHowFarItGot() {
    // The emulator sends the two handshake prompts, 3 x 70 frames, the
    // link-up's two prompts and, per stored byte, its echo and a prompt; it
    // falls silent after the second byte, so the store waits for an echo.
    constexpr long kBeforeThirdEcho = 2 + 3 * 70 * 6 + 2 + 2 * 3;
    sim::EmulatorOptions options;
    options.faults.stallAfterBytes = kBeforeThirdEcho;
    StartRig(options);
    Begin();
    dialogs().modalButton = QStringLiteral("YesButton");
    ReadAllPositions();
    QVERIFY(QTest::qWaitFor(
        [this] { return rig_->link->BytesReceived() >= uint64_t{kBeforeThirdEcho}; }, kRigWait));
    QCoreApplication::sendPostedEvents();
    QVERIFY(procedure_->Storing());
    rig_->emulator->Stop();
    QVERIFY(QTest::qWaitFor([this] { return !procedure_->Storing(); }, kRigWait));
    QCOMPARE(dialogs().MessageLines().back(),
             QStringLiteral("Altimeter Calibration: The altimeter's port closed before the "
                            "calibration was stored:\n2 of the 6 bytes were confirmed.\nSelect "
                            "the COM port, then calibrate again."));
    QVERIFY(WindowsEnabled());
  }

  void TheWindowsAreKeyboardReachableAndNamed() {
    StartRig();
    Begin();
    TV2_AltimeterCalibrationForm& calibration = form();
    QVERIFY(!(calibration.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(calibration.Button1->isDefault());
    QVERIFY(calibration.Button1->focusPolicy() & Qt::TabFocus);
    // Escape does not close the calibration window; Space presses GO.
    QTest::keyClick(&calibration, Qt::Key_Escape);
    QVERIFY(calibration.isVisible());
    QTest::keyClick(calibration.Button1, Qt::Key_Space);
    QCOMPARE(engine().GetLinkState(), LinkState::CalibratingPlusOneG);

    TV2_CalibrationResultsForm& results = procedure_->ResultsForm();
    QVERIFY(results.NoButton->isDefault());
    QVERIFY(!results.YesButton->isDefault());
    for (QWidget* window : {static_cast<QWidget*>(&calibration), static_cast<QWidget*>(&results)})
      for (QWidget* control : window->findChildren<QWidget*>()) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible != nullptr);
        QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
      }
    // Escape and Enter answer "&No"; Alt+Y answers "&Yes".
    for (const auto& [key, modifiers, expected] :
         {std::tuple{Qt::Key_Escape, Qt::NoModifier, int(QDialog::Rejected)},
          std::tuple{Qt::Key_Return, Qt::NoModifier, int(QDialog::Rejected)},
          std::tuple{Qt::Key_Y, Qt::AltModifier, int(QDialog::Accepted)}}) {
      results.setResult(-1);
      results.show();
      results.activateWindow(); // the access keys reach the active window
      QVERIFY(QTest::qWaitForWindowActive(&results));
      QTest::keyClick(&results, key, modifiers);
      // An access key presses its button visibly, a moment later.
      QTRY_COMPARE(results.result(), expected);
      QVERIFY(!results.isVisible());
    }
  }
};

KAVRO_APP_TEST(CalibrationProcedureTest);

} // namespace kavro::test

#include "calibration_procedure_test.moc"
