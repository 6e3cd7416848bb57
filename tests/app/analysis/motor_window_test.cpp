/*
 * Drives the motor analysis window through a rig that holds a generated flight, scripted dialogs,
 * chart colours, settings and a printer, and checks the window's menus, chart, labels, exports,
 * cross-hair and keyboard reach against the RocketDB record that the analysis fills. init builds a
 * fresh rig and form for every test, and cleanup destroys the form before the rig, since the form
 * is built from the rig's document, estimate, settings, colours, dialogs and printer. Most tests
 * call Open first, which runs AnalyzeMotor on the record and shows the window, so the form's
 * figures and curve can be compared with the record's fields. Export tests queue a file name with
 * AnswerSaveWith before triggering an export action, then read the written file back.
 */
#include <cmath>
#include <functional>
#include <memory>

#include <QAction>
#include <QChart>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLegend>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "analysis/motor_analysis.h"
#include "analysis/rasp_engine.h"
#include "app/analysis/analysis_window_rig.h"
#include "app/app_test_support.h"
#include "core/rocket_db.h"
#include "views/altimeter/arrow_buttons.h"
#include "views/analysis/motor_analysis_form.h"

namespace kavro::test {

namespace {

// "Menu: item, item" for each menu and submenu, with "(off)" after a
// disabled item and "(on)" after a checked one.
QStringList MenuLines(QMenuBar& bar) {
  QStringList lines;
  // The walk is a std::function rather than a plain lambda so it can call itself for nested
  // submenus; a menu's own line comes before its submenus' lines, so "Export Data" and "Print"
  // follow "File" directly.
  std::function<void(QMenu*)> walk = [&](QMenu* menu) {
    QStringList items;
    for (QAction* action : menu->actions()) {
      // Separators carry no text and are skipped so they add no empty entries between the commas.
      if (action->isSeparator())
        continue;
      QString item = action->text();
      if (!action->isEnabled())
        item += QStringLiteral(" (off)");
      // Both markers can apply, so a disabled checked item would read "text (off) (on)".
      if (action->isChecked())
        item += QStringLiteral(" (on)");
      items << item;
    }
    lines << menu->title() + QStringLiteral(": ") + items.join(QStringLiteral(", "));
    for (QAction* action : menu->actions())
      if (action->menu())
        walk(action->menu());
  };
  // Each top-level action of the bar is taken to own a menu; walk uses it without a null check.
  for (QAction* action : bar.actions())
    walk(action->menu());
  return lines;
}

// A text ending in a newline yields a trailing empty string, which the export checks count as the
// last row.
QStringList Lines(const std::string& text) {
  return QString::fromStdString(text).split(QLatin1Char('\n'));
}

// Expected labels are formatted with the same printf rules as the form's, so rounding matches;
// "%.0f" turns 1234.6 into "1235".
QString Printf(const char* format, double value) {
  return QString::asprintf(format, value);
}

} // namespace

class MotorWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AnalysisWindowRig> rig_;
  // form_ refers to objects owned by rig_; declared after it, it is destroyed first, and cleanup
  // resets it first as well.
  std::unique_ptr<TMotorAnalysisForm> form_;

  RocketDB& db() { return rig_->db(); }
  TMotorAnalysisForm& form() { return *form_; }
  KavroChart& chart() { return *form_->Chart1; }
  void Open() {
    // The analysis must succeed before the window is shown so that Thrust, MecoIndex and the
    // figures are filled; ShowAndSettle then lets the window lay out and paint before any check
    // reads it.
    QVERIFY(AnalyzeMotor(db()).ok());
    form().ShowAnalysisWindow();
    ShowAndSettle(form());
  }
  // Moves MECO to index with the spin buttons' own step: set one beyond it,
  // then step back.
  void StepMecoTo(int index) {
    // Setting MecoIndex alone redraws nothing; the click goes through the form's own handler,
    // which moves the index and reruns the analysis. For index 33: set 34, click down, expect 33.
    db().MecoIndex = index + 1;
    form().MECOCSpinButton1->DownButton->click();
    QCOMPARE(db().MecoIndex, index);
  }
  QString Label(QLabel* label) { return label->text(); }

private slots:
  void init() {
    // The rig's flight is prepared before the form is constructed from the rig's parts, so each
    // test starts from the same data.
    rig_ = std::make_unique<AnalysisWindowRig>();
    rig_->HoldGeneratedFlight();
    form_ = std::make_unique<TMotorAnalysisForm>(rig_->document, rig_->estimate, rig_->settings,
                                                 rig_->colours, rig_->dialogs, rig_->printer);
  }
  void cleanup() {
    // Reset in this order because the form holds references into the rig.
    form_.reset();
    rig_.reset();
  }

  void HasTheMenusAndChartOfTheWindow() {
    Open();
    QCOMPARE(form().windowTitle(), QStringLiteral("Motor Analysis"));
    // Submenu lines follow their parent's line because MenuLines walks depth-first; XML export and
    // lbs. are disabled, and Newtons is the checked unit.
    QCOMPARE(MenuLines(*form().menuBar()),
             (QStringList{"File: Save As .BMP, Export Data, Print Setup, Print, Close",
                          "Export Data: as .csv, as RockSim motor file, as simulator-ready .eng, "
                          "as XML (off)",
                          "Print: Low Res, High Res", "Edit: Flight Information, Tinker",
                          "Options: Units, Colors", "Units: lbs. (off), Newtons (on)",
                          "Colors: Chart Background, CrossHairs"}));
    QVERIFY(form().LowRes1->font().bold());
    QCOMPARE(chart().AxisTitle(ChartAxis::Bottom), QStringLiteral("Time"));
    QCOMPARE(chart().AxisTitle(ChartAxis::Left), QStringLiteral("Thrust (N)"));
    QCOMPARE(chart().SeriesTitle(0), QStringLiteral("Thrust"));
    QCOMPARE(chart().SeriesColour(0), QColor(255, 0, 0));
    QCOMPARE(chart().SeriesWidth(0), 2);
    // A single thrust series needs no legend.
    QVERIFY(!chart().chart()->legend()->isVisible());
    QCOMPARE(chart().Title(), QStringLiteral("Test Bird, Dry Lake, 5/1/2026"));

    // Thrust is always in newtons: neither item changes anything.
    form().Newtons1->trigger();
    // Triggering both items in either order leaves Newtons checked and lbs. unchecked and
    // disabled.
    form().lbs1->trigger();
    QVERIFY(form().Newtons1->isChecked());
    QVERIFY(!form().lbs1->isChecked() && !form().lbs1->isEnabled());
  }

  void ShowsTheCurveAndTheFiguresInTheirFormats() {
    Open();
    const RocketDB& record = db();
    // The curve has one point per thrust sample, and Thrust holds exactly MecoIndex samples, so
    // the curve ends at MECO.
    QCOMPARE(chart().PointCount(0), static_cast<int>(record.Thrust.size()));
    QCOMPARE(chart().PointCount(0), record.MecoIndex);
    // A mid-burn sample: MecoIndex 100 checks sample 50, plotted at 50 sample periods.
    const int n = record.MecoIndex / 2;
    QCOMPARE(chart().Point(0, n),
             QPointF(n * static_cast<double>(record.SamplePeriod), record.Thrust[n]));
    QCOMPARE(Label(form().TotalImpulseLabel), Printf("Ttl Impulse: %.0f Ns", record.TotalImpulse));
    QCOMPARE(Label(form().BurnTimeLabel), Printf("Burn Time: %.3f s", record.MecoTime));
    QCOMPARE(Label(form().MaxThrustLabel), Printf("Max Thrust: %.0f N", record.MaxThrust));
    QCOMPARE(Label(form().AverageThrustLabel), Printf("Avg Thrust: %.0f N", record.AverageThrust));
    // "%3.0f" pads the Isp to three characters, so an Isp of 1 reads "Isp:   1 s".
    QCOMPARE(Label(form().SpecificImpulseLabel), Printf("Isp: %3.0f s", record.SpecificImpulse));
    QVERIFY(record.MotorDesignation.starts_with("H"));
    // The rating label ends in a newline, even when the designation is empty.
    QCOMPARE(Label(form().RatingLabel),
             QString::fromStdString("Rating: " + record.MotorDesignation + "\n"));
    // MECO time here is derived from the index times the sample period, and "%6.3f" pads it to six
    // characters.
    QCOMPARE(Label(form().MECOlabel),
             Printf("MECO: %6.3f sec", record.MecoIndex * double(record.SamplePeriod)));
    // The chart's foot text repeats impulse, rating and Isp, with "sec" where the label says "s".
    QCOMPARE(chart().FootText(),
             QString::asprintf("Total Impulse: %.0f Ns    Rating: %s    Isp: %3.0f sec",
                               double(record.TotalImpulse), record.MotorDesignation.c_str(),
                               double(record.SpecificImpulse)));
    QVERIFY(form().AnalysisProblemLabel->isHidden());
  }

  void IspStepsRescaleTheCurveAndAZeroIspBecomesOne() {
    Open();
    RocketDB& record = db();
    const float isp = record.SpecificImpulse;
    const float impulse = record.TotalImpulse;
    // Mid-burn thrust before the step, to show that the step rescales the stored samples.
    const float peak = record.Thrust[record.MecoIndex / 2];
    // Counts analysisChanged emissions, so a step that notifies more than once would be caught.
    QSignalSpy changed(&rig_->document, &FlightDocument::analysisChanged);
    form().IspCSpinButton1->UpButton->click();
    QCOMPARE(record.SpecificImpulse, isp + 1);
    // Total impulse scales by (isp+1)/isp: Isp 200 and impulse 300 give 301.5; the tolerance of
    // 0.1% of the impulse absorbs float rounding.
    QVERIFY(std::abs(record.TotalImpulse - impulse * (isp + 1) / isp) < 1e-3 * impulse);
    // The plotted mid-burn point equals the rescaled sample, so the curve is rebuilt from the
    // scaled array.
    QCOMPARE(chart().Point(0, record.MecoIndex / 2).y(),
             double(record.Thrust[record.MecoIndex / 2]));
    QVERIFY(record.Thrust[record.MecoIndex / 2] > peak);
    QCOMPARE(Label(form().SpecificImpulseLabel), Printf("Isp: %3.0f s", isp + 1));
    QCOMPARE(changed.count(), 1);

    // Stepped down to 0 the Isp is lifted to 1, and the rebuild shows 1.
    record.SpecificImpulse = 1;
    // From 1, a down step would give 0, which the form lifts back to 1.
    form().IspCSpinButton1->DownButton->click();
    QCOMPARE(record.SpecificImpulse, 1.0f);
    QCOMPARE(Label(form().SpecificImpulseLabel), QStringLiteral("Isp:   1 s"));
  }

  // MECO never goes below 1 nor beyond apogee, but a click at either end
  // still runs the analysis again (which forgets an Isp step) and redraws.
  void MecoStepsStopAtTheirBoundsAndStillRunTheAnalysis() {
    Open();
    RocketDB& record = db();
    // StepMecoTo(1) sets 2 and clicks down, landing on the lower bound.
    StepMecoTo(1);
    // The Isp the analysis computes at MECO 1, kept to show that the rerun below restores it.
    const float computedAtOne = record.SpecificImpulse;
    form().IspCSpinButton1->UpButton->click();
    QCOMPARE(record.SpecificImpulse, computedAtOne + 1);
    const int renders = chart().RenderCount();
    // At the lower bound the click leaves MecoIndex at 1 but reruns the analysis, which drops the
    // Isp step.
    form().MECOCSpinButton1->DownButton->click();
    QCOMPARE(record.MecoIndex, 1);
    QCOMPARE(record.SpecificImpulse, computedAtOne);
    // A plain repaint leaves RenderCount alone, as the cross-hair test shows, so growth here means
    // the click invalidated the drawing.
    chart().repaint();
    QVERIFY(chart().RenderCount() > renders);
    QCOMPARE(Label(form().MECOlabel), Printf("MECO: %6.3f sec", double(record.SamplePeriod)));

    // At apogee the up click cannot pass it, and the analysis refuses a burn-out that late, so no
    // thrust curve results.
    record.MecoIndex = record.ApogeeIndex;
    form().MECOCSpinButton1->UpButton->click();
    QCOMPARE(record.MecoIndex, record.ApogeeIndex);
    QVERIFY(!form().Analysis().ThrustDone());
    // The MECO label still follows the index when there is no curve.
    QCOMPARE(Label(form().MECOlabel),
             Printf("MECO: %6.3f sec", record.ApogeeIndex * double(record.SamplePeriod)));
  }

  // A step that leaves the method nothing to measure says why under the
  // chart and draws no curve; stepping back brings the curve again.
  void ARefusedBurnShowsWhyAndNoCurveUntilMecoMovesBack() {
    Open();
    RocketDB& record = db();
    // Two samples before apogee is the latest burn-out the analysis accepts.
    record.MecoIndex = record.ApogeeIndex - 2;
    // FormShow rebuilds from the record as it now stands, without a step.
    form().FormShow();
    QVERIFY(form().Analysis().ThrustDone());
    QCOMPARE(chart().PointCount(0), record.MecoIndex);

    // One step up gives apogee minus one, which the analysis refuses.
    form().MECOCSpinButton1->UpButton->click();
    QVERIFY(!form().Analysis().ThrustDone());
    // The drag part of the analysis still completes when the thrust part is refused.
    QVERIFY(form().Analysis().DragDone());
    QCOMPARE(chart().PointCount(0), 0);
    QVERIFY(!form().AnalysisProblemLabel->isHidden());
    QVERIFY(form().AnalysisProblemLabel->text().startsWith(
        QStringLiteral("No thrust curve: burn-out must come at least two samples before apogee")));
    // With no curve, impulse reads 0 and the rating is empty, while burn time still comes from the
    // index.
    QCOMPARE(Label(form().TotalImpulseLabel), QStringLiteral("Ttl Impulse: 0 Ns"));
    QCOMPARE(Label(form().RatingLabel), QStringLiteral("Rating: \n"));
    QCOMPARE(Label(form().BurnTimeLabel),
             Printf("Burn Time: %.3f s", record.MecoIndex * double(record.SamplePeriod)));
    // The exports have nothing to write and say why, asking for no name.
    rig_->TakeMessages();
    form().ascsv1->trigger();
    const QStringList messages = rig_->TakeMessages();
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].startsWith(
        QStringLiteral("Export Data: Nothing was exported.\nBurn-out must come")));

    // Back to apogee minus two, which is accepted again and hides the problem line.
    form().MECOCSpinButton1->DownButton->click();
    QVERIFY(form().Analysis().ThrustDone());
    QVERIFY(form().AnalysisProblemLabel->isHidden());
    QCOMPARE(chart().PointCount(0), record.MecoIndex);
  }

  void ExportsTheCurveAsCsvAndEngineFileAtEachBurnLength_data() {
    // 1 is the smallest burn; 33 is just over 32 points with step 33/32 = 1; 100 gives step 100/32
    // = 3.
    QTest::addColumn<int>("meco");
    QTest::newRow("one sample") << 1;
    QTest::newRow("33 samples, step 1") << 33;
    QTest::newRow("100 samples, step 3") << 100;
  }
  void ExportsTheCurveAsCsvAndEngineFileAtEachBurnLength() {
    QFETCH(int, meco);
    Open();
    StepMecoTo(meco);
    QVERIFY(form().Analysis().ThrustDone());
    const RocketDB& record = db();
    const double period = record.SamplePeriod;
    rig_->TakeMessages();
    // Queues the name for the next save dialog and returns the full path that will be written.
    const std::string csv = rig_->AnswerSaveWith("thrust.csv");
    form().ascsv1->trigger();
    const std::string eng = rig_->AnswerSaveWith("motor.eng");
    form().asRockSimmotorfile1->trigger();
    QCOMPARE(rig_->dialogs.Messages().size(), size_t{0});

    // The save dialogs as the window asks them, each export confirmed.
    QCOMPARE(rig_->dialogs.Notices(),
             (QStringList{QStringLiteral("Exported %1 rows to thrust.csv").arg(record.MecoIndex),
                          QStringLiteral("Exported motor.eng")}));
    // Notices are dropped, leaving the two save dialogs in the order the exports asked them.
    std::vector<DialogCall> calls;
    for (const DialogCall& call : rig_->dialogs.calls)
      if (call.kind != DialogCall::Notice)
        calls.push_back(call);
    QCOMPARE(calls.size(), size_t{2});
    // The text holds description and pattern pairs joined by "|", and the caption carries the
    // extension.
    QCOMPARE(calls[0].text,
             QStringLiteral("Comma Separated Values (*.csv)|*.csv|All Files (*.*)|*.*"));
    QCOMPARE(calls[0].caption, QStringLiteral(".csv"));
    QCOMPARE(calls[1].text,
             QStringLiteral("RockSim (wRASP) Motor files (*.eng)|*.eng|All Files (*.*)|*.*"));
    QCOMPARE(calls[1].caption, QStringLiteral(".eng"));
    for (const DialogCall& call : calls) {
      // Each save dialog asks before overwriting and proposes no name.
      QVERIFY(call.overwritePrompt);
      QCOMPARE(call.initialName, QString());
    }

    // Each CSV row carries the thrust of the sample before it.
    const QStringList rows = Lines(FileText(csv));
    // A header, a "0.000, 0.0" opening row, meco−1 sample rows and the empty string after the
    // final newline: meco 33 gives 2 + 32 + 1 = 35. Row k ≥ 2 is at (k−1) periods with
    // Thrust[k−2], so for meco 33 row 33 is at 32 periods with Thrust[31].
    QCOMPARE(rows.size(), 2 + (meco - 1) + 1);
    QCOMPARE(rows[0], QStringLiteral("# Time, Thrust"));
    QCOMPARE(rows[1], QStringLiteral("0.000, 0.0"));
    if (meco > 1)
      QCOMPARE(rows[meco], QString::asprintf("%.3f, %.1f", (meco - 1) * period,
                                             double(record.Thrust[meco - 2])));
    QCOMPARE(rows.last(), QString());

    // The engine file: at most 32 points, every step-th sample's thrust.
    const QStringList lines = Lines(FileText(eng));
    QCOMPARE(lines[0], QStringLiteral(";"));
    QCOMPARE(lines[1],
             QString::asprintf("%s  0.0 0.0 0 %.3f %.3f Exp", record.MotorDesignation.c_str(),
                               double(record.PropellantMass), double(record.MotorTotalMass)));
    QCOMPARE(lines[2], QStringLiteral("0.000     0.0"));
    // Up to 32 samples, every sample is written; beyond that, every step-th: meco 100 gives step 3
    // and points at 3, 6 … 96 periods with Thrust[0], Thrust[3] … Thrust[93].
    const int step = meco <= 32 ? 1 : meco / 32;
    const int points = meco <= 32 ? meco - 1 : 32;
    // Three header lines, the points, a closing zero line, ";" and the empty string after the last
    // newline: 38 lines for meco 100.
    QCOMPARE(lines.size(), 3 + points + 2 + 1);
    for (int j = 1; j <= points; ++j)
      QCOMPARE(lines[2 + j], QString::asprintf("%.3f     %.1f", j * step * period,
                                               double(record.Thrust[(j - 1) * step])));
    // The zero line closes at meco periods for short burns and at 33 steps otherwise: 33 periods
    // for meco 33, 99 for meco 100.
    const int closing = meco <= 32 ? meco : 33 * step;
    QCOMPARE(lines[3 + points], QString::asprintf("%.3f     0.0", closing * period));
    QCOMPARE(lines[4 + points], QStringLiteral(";"));
    if (meco == 1) {
      // A burn too small for a class: the engine line opens with the two
      // spaces that follow the empty designation.
      QCOMPARE(record.MotorDesignation, std::string());
      QVERIFY(lines[1].startsWith(QStringLiteral("  0.0 0.0 0 ")));
    }
  }

  void WritesASimulatorReadyEngineFileOrSaysWhyNot() {
    Open();
    db().MotorRows[1] = {"1", "305"}; // the motor's length, mm
    const std::string strict = rig_->AnswerSaveWith("strict.eng");
    form().asSimulatorReadyEng1->trigger();
    QCOMPARE(rig_->TakeMessages(), QStringList());
    const std::string text = FileText(strict);
    QVERIFY(!text.empty());
    // An empty result from CheckRaspEngineFile is taken to mean the file passes the engine-file
    // check.
    QVERIFY(CheckRaspEngineFile(text).empty());

    // The motor's own length, never the rocket's, and nothing before the
    // motor lit: time 0 is ignition.
    QVERIFY(text.find(QStringLiteral(" 305 0 ").toStdString()) != std::string::npos);

    // No motor length: refused before any name is asked for.
    db().MotorRows[1].clear();
    // The queued name is never used, because the refusal comes before the save dialog.
    rig_->AnswerSaveWith("never.eng");
    form().asSimulatorReadyEng1->trigger();
    QCOMPARE(rig_->dialogs.calls.size(), size_t{1});
    QCOMPARE(rig_->TakeMessages(),
             QStringList{"Export Data: Nothing was exported.\nEnter the motor's length in the "
                         "Length column of the first row of the flight information's motor table "
                         "(in mm, or with cm or in after it)."});
    // The queued file was never created.
    QVERIFY(FileText(rig_->dir.file("never.eng")).empty());
  }

  // A file that cannot be written names itself and the reason, and the
  // export made before under that name stays whole.
  void AnExportThatCannotBeWrittenKeepsTheOldFile() {
    Open();
    const std::string csv = rig_->AnswerSaveWith("thrust.csv");
    form().ascsv1->trigger();
    const std::string before = FileText(csv);
    QVERIFY(before.size() > 100);
    rig_->TakeMessages();
    // Queues the same path again so the second export targets the file just written.
    rig_->dialogs.fileAnswers = {QString::fromStdString(csv)};
    {
      // The limit is smaller than the earlier file, so the write fails, and it ends with the block
      // so the later checks are not limited.
      ScopedFileSizeLimit limit(50);
      form().ascsv1->trigger();
    }
    QCOMPARE(rig_->TakeMessages(),
             QStringList{QString::fromStdString(
                 "Export Data: " + csv + " was not written.\nCannot write: File too large.")});
    // The earlier contents are intact, so the failed export did not truncate the file in place.
    QCOMPARE(FileText(csv), before);
    const std::string missing = rig_->AnswerSaveWith("no/such/folder/motor.eng");
    form().asRockSimmotorfile1->trigger();
    QCOMPARE(rig_->TakeMessages(),
             QStringList{QString::fromStdString(
                 "Export Data: " + missing +
                 " was not written.\nCannot create: No such file or directory.")});
    // Only thrust.csv is left, so neither failure left a partial or extra file behind.
    QCOMPARE(ListFolder(rig_->dir.path()), std::vector<std::string>{"thrust.csv"});
  }

  void CrossHairReadsTheCurveAndKeepsAChosenColourUntilTheRebuild() {
    Open();
    const QRectF plot = chart().PlotRect();
    // The centre of the plot area lies inside the plot, so the cross-hair appears there.
    const QPoint at = plot.center().toPoint();
    const int renders = chart().RenderCount();
    form().Chart1MouseMove(at);
    QCOMPARE(form().CrossHairPosition(), std::optional<QPoint>(at));
    // Yellow is the cross-hair colour before any is chosen.
    QCOMPARE(form().CrossHairColour(), QColor(255, 255, 0));
    // Series 0's pixel-to-value mapping gives the MET and thrust shown in the read-outs.
    const QPointF value = chart().PixelToValue(0, at);
    QCOMPARE(Label(form().METLabel),
             QStringLiteral("MET: ") + KavroChart::FormatValue(value.x()) + QStringLiteral(" s"));
    QCOMPARE(Label(form().ThrustLabel), QStringLiteral("Thrust: ") +
                                            KavroChart::FormatValue(value.y()) +
                                            QStringLiteral(" N"));
    QVERIFY(Label(form().METLabel).endsWith(QStringLiteral(" s")));
    chart().repaint();
    // Moving the cross-hair does not make the chart render again.
    QCOMPARE(chart().RenderCount(), renders);

    // Outside the plot the cross-hair goes and the read-outs stay.
    const QString met = Label(form().METLabel);
    form().Chart1MouseMove(QPoint(1, 1));
    QVERIFY(!form().CrossHairPosition());
    QCOMPARE(Label(form().METLabel), met);

    QSignalSpy chosen(&rig_->colours, &ChartColours::CrossHairChanged);
    rig_->dialogs.colourAnswers = {QColor(0, 0, 255)};
    form().CrossHairs1->trigger();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(form().CrossHairColour(), QColor(0, 0, 255));
    // The setting keeps red in the lowest byte, so blue (0, 0, 255) is stored as 0x00FF0000 and
    // (1, 2, 3) as 0x030201.
    QCOMPARE(rig_->settings.ChartCrossHairColor, 0x00FF0000);
    form().Chart1MouseMove(at);
    QCOMPARE(form().CrossHairColour(), QColor(0, 0, 255));
    // The next rebuild brings yellow back.
    form().MECOCSpinButton1->DownButton->click();
    QCOMPARE(form().CrossHairColour(), QColor(255, 255, 0));

    QSignalSpy wall(&rig_->colours, &ChartColours::BackWallChanged);
    // Only one answer is queued, so the second trigger below finds none.
    rig_->dialogs.colourAnswers = {QColor(1, 2, 3)};
    form().ChartBackground1->trigger();
    QCOMPARE(wall.count(), 1);
    QCOMPARE(chart().BackWallColour(), QColor(1, 2, 3));
    QCOMPARE(rig_->settings.ChartBackgroundColor, 0x030201);
    // A cancelled dialog changes nothing.
    form().ChartBackground1->trigger();
    QCOMPARE(wall.count(), 1);
  }

  void FollowsAnalysesRunElsewhereWhileShown() {
    Open();
    RocketDB& record = db();
    // Applied flight information: a heavier rocket, analysed again.
    record.RocketWeight *= 2;
    // An analysis run outside the window; NotifyAnalysisChanged is what makes the shown form
    // rebuild.
    QVERIFY(RunMotorAnalysis(record));
    rig_->document.NotifyAnalysisChanged();
    QCOMPARE(Label(form().TotalImpulseLabel), Printf("Ttl Impulse: %.0f Ns", record.TotalImpulse));
    // Rocket data that the gate refuses: the line says what to enter.
    record.RocketDiameter = 0;
    // The result is ignored on purpose: the gate refuses this record, and the form must show why.
    AnalyzeMotor(record);
    rig_->document.NotifyAnalysisChanged();
    QCOMPARE(form().AnalysisProblemLabel->text(),
             QStringLiteral("No thrust curve: Please enter all rocket information in the Motor "
                            "Analysis page of the Flight Information form."));
    QCOMPARE(chart().PointCount(0), 0);

    // Hidden, it waits for the next showing.
    form().Close1->trigger();
    QVERIFY(form().isHidden());
    record.RocketDiameter = 2.6f;
    QVERIFY(RunMotorAnalysis(record));
    rig_->document.NotifyAnalysisChanged();
    // While hidden the form does not rebuild, so the old problem text stays.
    QVERIFY(!form().AnalysisProblemLabel->text().isEmpty());
    form().ShowAnalysisWindow();
    QVERIFY(form().isVisible());
    // Showing the window again rebuilds it from the new analysis.
    QVERIFY(form().AnalysisProblemLabel->isHidden());
    QCOMPARE(chart().PointCount(0), record.MecoIndex);
  }

  // Shown from the main window: rebuilt when it appears, only raised when
  // it is open already.
  void ShowingAnOpenWindowOnlyRaisesIt() {
    Open();
    // The record changes without a notification, so only a rebuild can show the new Isp.
    db().SpecificImpulse += 7;
    form().ShowAnalysisWindow();
    // The window was already open, so it was only raised and still shows the old Isp.
    QCOMPARE(Label(form().SpecificImpulseLabel), Printf("Isp: %3.0f s", db().SpecificImpulse - 7));
    form().hide();
    form().ShowAnalysisWindow();
    // After hiding, showing rebuilds and picks up the changed Isp.
    QCOMPARE(Label(form().SpecificImpulseLabel), Printf("Isp: %3.0f s", db().SpecificImpulse));
  }

  void AsksForOtherWindowsAndRedrawsAfterTheTinker() {
    Open();
    // The menu items only emit requests; the other windows are opened elsewhere.
    QSignalSpy information(&form(), &TMotorAnalysisForm::flightInformationRequested);
    QSignalSpy tinker(&form(), &TMotorAnalysisForm::tinkerRequested);
    form().FlightInformatin1->trigger();
    form().Tinker1->trigger();
    QCOMPARE(information.count(), 1);
    QCOMPARE(tinker.count(), 1);

    // The tinker moved MECO; afterwards the analysis runs for it.
    QSignalSpy changed(&rig_->document, &FlightDocument::analysisChanged);
    db().MecoIndex -= 10;
    // AfterTinker reruns the analysis for the moved MECO, trims Thrust to the new index and
    // notifies once.
    form().AfterTinker();
    QCOMPARE(chart().PointCount(0), db().MecoIndex);
    QCOMPARE(static_cast<int>(db().Thrust.size()), db().MecoIndex);
    QCOMPARE(changed.count(), 1);
  }

  void SavesPrintsAndZooms() {
    Open();
    const std::string bmp = rig_->AnswerSaveWith("motor.bmp");
    form().SaveSpeedButton->click();
    // The bitmap save dialog proposes "KavroGraph" as its name.
    QCOMPARE(rig_->dialogs.calls.back().initialName, QStringLiteral("KavroGraph"));
    // The saved bitmap has the chart's on-screen size.
    QCOMPARE(QImageReader(QString::fromStdString(bmp)).read().size(), chart().size());

    // Printing to a PDF file lets the test check output without a printer.
    rig_->printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = QString::fromStdString(rig_->dir.file("motor.pdf"));
    rig_->printer.setOutputFileName(pdf);
    form().HighRes1->trigger();
    QCOMPARE(chart().PrintResolution(), -50);
    QVERIFY(QFileInfo(pdf).size() > 1000);
    form().PrintSpeedButton->click();
    QCOMPARE(chart().PrintResolution(), 0);
    // Printing leaves the window open.
    QVERIFY(form().isVisible());
    form().PrintSetup1->trigger();
    QCOMPARE(rig_->dialogs.calls.back().kind, DialogCall::PrinterSetup);

    const QRectF plot = chart().PlotRect();
    // Zooms to the middle third across and the plot's height less 5 pixels at the top and bottom.
    chart().ZoomToPixels(plot.adjusted(plot.width() / 3, 5, -plot.width() / 3, -5));
    QVERIFY(chart().IsZoomed());
    form().ZoomOutSpeedButton->click();
    QVERIFY(!chart().IsZoomed());
  }

  void EveryControlIsNamedAndTakesTheKeyboard() {
    Open();
    // An empty list means every control has a name and can be reached from the keyboard.
    QCOMPARE(UnnamedOrUnreachable(form()), QStringList());
    // The spin buttons and the tool buttons are among them.
    QVERIFY(form().MECOCSpinButton1->UpButton->focusPolicy() & Qt::TabFocus);
    QVERIFY(form().SaveSpeedButton->focusPolicy() & Qt::TabFocus);
    QVERIFY(!chart().accessibleName().isEmpty());
    // A key press on a focused spin button steps MECO.
    const int meco = db().MecoIndex;
    form().MECOCSpinButton1->DownButton->setFocus();
    // Space activates the focused down button, stepping MECO back by one.
    QTest::keyClick(form().MECOCSpinButton1->DownButton, Qt::Key_Space);
    QCOMPARE(db().MecoIndex, meco - 1);
  }
};

KAVRO_APP_TEST(MotorWindowTest);

} // namespace kavro::test

#include "motor_window_test.moc"
