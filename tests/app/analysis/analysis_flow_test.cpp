#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "analysis/rasp_engine.h"
#include "app/analysis/flight_info_rig.h"
#include "app/app_test_support.h"
#include "core/rocket_db.h"
#include "support/test_support.h"
#include "views/analysis/cd_calc_form.h"
#include "views/analysis/flight_info_form.h"
#include "views/analysis/motor_analysis_form.h"
#include "views/analysis/motor_data_tinker_form.h"

namespace kavro::test {

// A rocketeer's way through the analysis windows of the main window: the
// rocket data, the gate, the motor window, the tinker and the CD
// calculator, ending in the three exports.
class AnalysisFlowTest : public QObject {
  Q_OBJECT

  QLocale localeBefore_;
  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<RunningWindow> run_;
  TForm1& window() { return *run_->window; }
  RocketDB& db() { return window().context().db(); }
  ScriptedDialogs& dialogs() { return run_->dialogs; }

  void ApplyLaunchPressure(const QString& text) {
    window().FlightInformation1->trigger();
    TFlightInfoForm& info = window().Windows().FlightInfoForm();
    Type(info.LaunchPressureEdit2, text);
    info.OKButton->click();
  }

private slots:
  void init() {
    localeBefore_ = QLocale();
    QLocale::setDefault(QLocale::c());
    dir_ = std::make_unique<TempDir>();
    run_ = std::make_unique<RunningWindow>();
  }
  void cleanup() {
    if (run_->window)
      run_->Close();
    run_.reset();
    dir_.reset();
    QLocale::setDefault(localeBefore_);
  }

  void WithoutAFlightBothCommandsSayNoDataIsLoaded() {
    QVERIFY(run_->Start(QString::fromStdString(dir_->file("DataAnalyzer.INI"))));
    const qsizetype atStart = dialogs().MessageLines().size(); // the port's, if any
    window().MotorAnalysis1->trigger();
    window().CDCalculator1->trigger();
    QCOMPARE(dialogs().MessageLines().mid(atStart),
             QStringList({"No Data Loaded: There is no data file loaded",
                          "No Data Loaded: There is no data file loaded"}));
    QVERIFY(!window().Windows().MotorAnalysisForm().isVisible());
    QVERIFY(!window().Windows().CDCalcForm().isVisible());
  }

  void FromTheFlightInformationToTheThreeExports() {
    QVERIFY(run_->StartWithGeneratedFlight(*dir_, 5, 4000));
    const qsizetype atStart = dialogs().MessageLines().size(); // the port's, if any

    // A launch pressure of 0 shuts both analyses out with the gate's text.
    ApplyLaunchPressure(QStringLiteral("0"));
    window().MotorAnalysis1->trigger();
    window().CDCalculator1->trigger();
    const QString refused = QStringLiteral(
        "Rocket & Motor Parameters Not Defined: Please enter all rocket information in the Motor "
        "Analysis\npage of the Flight Information form.");
    QCOMPARE(dialogs().MessageLines().mid(atStart), QStringList({refused, refused}));
    QVERIFY(!window().Windows().MotorAnalysisForm().isVisible());

    ApplyLaunchPressure(QStringLiteral("30.220"));
    QCOMPARE(db().LaunchPressure, 30.22f);
    window().MotorAnalysis1->trigger();
    TMotorAnalysisForm& motor = window().Windows().MotorAnalysisForm();
    QVERIFY(motor.isVisible());
    QVERIFY(motor.Analysis().ThrustDone());
    QVERIFY(motor.Chart1->PointCount(0) > 0);

    // The tinker, opened from the motor window, moves MECO five samples
    // later; Yes keeps it, and the motor window shows the new burn-out.
    const int mecoBefore = db().MecoIndex;
    dialogs().onModal = [](QDialog& dialog) {
      auto& tinker = static_cast<TMotorDataTinkerForm&>(dialog);
      tinker.show(); // as running it modally does
      tinker.AdjMECOSpeedButton->click();
      tinker.MoveCursorBySamples(0);
      tinker.MoveCursorBySamples(5);
      tinker.Chart1Click();
      tinker.Close1Click();
      return 1;
    };
    dialogs().messageAnswers.push_back(kButtonYes);
    motor.Tinker1->trigger();
    QCOMPARE(db().MecoIndex, mecoBefore + 5);
    QCOMPARE(motor.MECOlabel->text(),
             QString::asprintf("MECO: %6.3f sec", db().MecoIndex * db().SamplePeriod));
    QVERIFY(motor.Analysis().ThrustDone());

    window().CDCalculator1->trigger();
    TCD_CalcForm& drag = window().Windows().CDCalcForm();
    QVERIFY(drag.isVisible());
    QVERIFY(drag.Analysis().DragDone());

    // The three exports, and the engine file that simulators accept.
    const QString thrustCsv = QString::fromStdString(dir_->file("thrust.csv"));
    const QString engine = QString::fromStdString(dir_->file("motor.eng"));
    const QString dragCsv = QString::fromStdString(dir_->file("drag.csv"));
    dialogs().fileAnswers = {thrustCsv, engine};
    db().MotorRows[1] = {"1", "305"}; // the motor's length, mm
    motor.ascsv1->trigger();
    motor.asSimulatorReadyEng1->trigger();
    dialogs().fileAnswers = {dragCsv};
    drag.ascsv1->trigger();
    const std::string thrustText = ReadText(thrustCsv.toStdString());
    QVERIFY(thrustText.rfind("# Time, Thrust\n0.000, 0.0\n", 0) == 0);
    // One row per sample before burn-out.
    QCOMPARE(std::count(thrustText.begin(), thrustText.end(), '\n'),
             static_cast<std::ptrdiff_t>(db().MecoIndex + 1));
    QCOMPARE(CheckRaspEngineFile(ReadText(engine.toStdString())), std::vector<std::string>{});
    const std::string dragText = ReadText(dragCsv.toStdString());
    QVERIFY(dragText.rfind("Mach #, CD\n", 0) == 0);
    QCOMPARE(std::count(dragText.begin(), dragText.end(), '\n'),
             static_cast<std::ptrdiff_t>(db().DragCoefficient.size() + 1));
    // Besides the two refusals, only the tinker's "Apply Changes?" was asked.
    QCOMPARE(dialogs().MessageLines().mid(atStart + 2),
             QStringList({"Changes were made: Apply Changes?"}));
  }
};

KAVRO_APP_TEST(AnalysisFlowTest);

} // namespace kavro::test

#include "analysis_flow_test.moc"
