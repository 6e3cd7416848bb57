// The best estimate beside the exact results: the summary's fourth column,
// the graph's two dashed curves and the motor window's block.
#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QTest>

#include "app/analysis/analysis_window_rig.h"
#include "app/app_test_support.h"
#include "app/stats_panel.h"
#include "core/summary_text.h"
#include "support/test_support.h"
#include "views/analysis/motor_analysis_form.h"
#include "views/estimate/best_estimate.h"
#include "views/flight/chart_form.h"
#include "views/flight/flight_series.h"

namespace kavro::test {

namespace {

constexpr int kFullFlightSamples = 4000;  // 40 s: both deployments and landing
constexpr int kShortFlightSamples = 1500; // 15 s: ends under the drogue

// Both the value and its sigma get one decimal, e.g. 512.34, "ft/s", 3.06 gives "512.3 ft/s ±
// 3.1"; the expected cell texts are built with it.
QString PlusMinus(double value, const char* unit, double sigma) {
  return QString::asprintf("%.1f %s \u00b1 %.1f", value, unit, sigma);
}

// Reads what assistive tools are given for the label; with no accessible interface it returns an
// empty string, so the comparisons that follow fail instead of dereferencing null.
QString Accessible(const QLabel& label, QAccessible::Text text) {
  QAccessibleInterface* accessible =
      QAccessible::queryAccessibleInterface(const_cast<QLabel*>(&label));
  return accessible ? accessible->text(text) : QString();
}

} // namespace

// Drives the full main window over a flight generated from seed 7 to check the summary's estimate
// column, its menu item and setting, how often the estimate is worked out, and the graph's two
// estimate curves.
class BestEstimateTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<RunningWindow> run_;

  // These accessors dereference run_->window, so they hold only after a slot has started the
  // window.
  TForm1& window() { return *run_->window; }
  StatsPanel& stats() { return window().Stats(); }
  const FlightEstimate& estimate() { return window().Estimate().Estimate(); }
  QString Settings() { return QString::fromStdString(dir_->file("DataAnalyzer.INI")); }
  // Writes the settings with extraSettings after the port line, and a generated flight of the
  // given length, then starts with that flight on the command line; a failed QVERIFY here returns
  // only from this helper, and the calling slot carries on.
  void Start(int samples, const QString& extraSettings = {}) {
    WriteSettingsWithoutPort(Settings(), extraSettings);
    const std::string flight = dir_->file("flight.kdf");
    WriteGeneratedFlight(flight, 7, samples);
    QVERIFY(run_->Start(Settings(), QString::fromStdString(flight)));
  }
  // Every summary label's exact text, indexed by SummaryLabel, so the whole exact column can be
  // compared before and after the estimate column changes.
  std::array<QString, kSummaryLabelCount> ExactTexts() {
    std::array<QString, kSummaryLabelCount> texts;
    for (int i = 0; i < kSummaryLabelCount; ++i)
      texts[i] = stats().LabelText(SummaryLabel(i));
    return texts;
  }

private slots:
  // A fresh folder and window holder for each slot, so no settings or flight carry over from one
  // slot to the next.
  void init() {
    dir_ = std::make_unique<TempDir>();
    run_ = std::make_unique<RunningWindow>();
  }
  void cleanup() {
    // Closed only if the slot made a window; the answer No is queued first for any message the
    // close puts up.
    if (run_->window) {
      run_->dialogs.messageAnswers = {kButtonNo};
      run_->Close();
    }
    // The window goes before the folder, so it is gone before its settings and flight files are
    // deleted.
    run_.reset();
    dir_.reset();
  }

  // At first the summary shows the exact figures alone, equal to FormatSummaryTexts for the same
  // flight; checking and unchecking the item shows and hides the heading and the cells and changes
  // no exact text.
  void TheColumnComesAndGoesAndLeavesTheExactColumnsAlone() {
    Start(kFullFlightSamples);
    QVERIFY(!window().BestEstimate1->isChecked());
    QVERIFY(!stats().EstimateShown());
    QVERIFY(stats().EstimateHeading()->isHidden());
    const auto before = ExactTexts();
    SummaryTexts formatted = FormatSummaryTexts(window().context().db());
    for (int i = 0; i < kSummaryLabelCount; ++i)
      QCOMPARE(before[i], QString::fromStdString(formatted[i]));

    // Checking the item is all it takes: the column follows "toggled".
    window().BestEstimate1->setChecked(true);
    QVERIFY(stats().EstimateShown());
    QVERIFY(stats().EstimateHeading()->isVisible());
    QCOMPARE(stats().EstimateHeading()->text(), QStringLiteral("Best estimate"));
    QVERIFY(stats().EstimateLabel(kMaxVelocityValue)->isVisible());
    QCOMPARE(ExactTexts(), before);

    window().BestEstimate1->setChecked(false);
    QVERIFY(stats().EstimateHeading()->isHidden());
    QVERIFY(stats().EstimateLabel(kMaxVelocityValue)->isHidden());
    QCOMPARE(ExactTexts(), before);
  }

  void EachRowShowsItsFigureInItsUnit() {
    Start(kFullFlightSamples, QStringLiteral("BestEstimate=1\n"));
    const FlightEstimate& e = estimate();
    // Each row gives the figure, a divisor for its unit and the figure holding its time; the G row
    // divides by 32.15, so 643 ft/s/s shows as 20.0 G.
    struct Row {
      SummaryLabel label;
      const EstimatedFigure* figure;
      const char* unit;
      double scale;
      const EstimatedFigure* time;
      const char* note = "";
    };
    // The barometer's row gives the pressure altitude it reads; the
    // accelerometer's the true height, with the launch temperature.
    const Row rows[] = {
        {kMaxGValue, &e.MaxAcceleration, "G", 32.15, &e.MaxAccelerationTime},
        {kMaxAccValue, &e.MaxAcceleration, "ft/s/s", 1, &e.MaxAccelerationTime},
        {kMaxVelocityValue, &e.MaxVelocity, "ft/s", 1, &e.MaxVelocityTime},
        {kMaxBaroAltitudeValue, &e.ApogeeAltitude, "ft", 1, &e.ApogeeTime},
        {kMaxAccAltitudeValue, &e.TrueApogeeAltitude, "ft", 1, &e.ApogeeTime,
         "true height above the pad, "},
        {kDrogueDescentRate, &e.DrogueDescentRate, "ft/s", 1, nullptr},
        {kMainDescentRate, &e.MainDescentRate, "ft/s", 1, nullptr},
    };
    // For each row the value must be there; the cell shows figure ± sigma, both scaled, then " at
    // t s" to three decimals when the row has a time, while the tool tip and description give the
    // row's note and the time with its own sigma, and are empty for rows without a time.
    for (const Row& row : rows) {
      const QLabel& cell = *stats().EstimateLabel(row.label);
      QVERIFY2(row.figure->value, qPrintable(cell.accessibleName()));
      // The time is shown beside the figure, not only in the tool tip.
      const QString at = row.time ? QString::asprintf(" at %.3f s", *row.time->value) : QString();
      QCOMPARE(cell.text(),
               PlusMinus(*row.figure->value / row.scale, row.unit, row.figure->sigma / row.scale) +
                   at);
      // The accessible name ends with what is shown, so a screen reader hears the value too.
      QVERIFY(Accessible(cell, QAccessible::Name).endsWith(cell.text()));
      const QString when = row.time ? QString::fromLatin1(row.note) +
                                          QString::asprintf("at %.3f s \u00b1 %.3f",
                                                            *row.time->value, row.time->sigma)
                                    : QString();
      QCOMPARE(cell.toolTip(), when);
      QCOMPARE(Accessible(cell, QAccessible::Description), when);
    }
    // The descent rates are speeds downwards, as the exact column gives them.
    QVERIFY(*e.DrogueDescentRate.value > 40 && *e.MainDescentRate.value > 5);
    // The estimate has no deployment times of its own.
    for (SummaryLabel deployment : {kDrogueDeployment, kMainDeployment})
      QCOMPARE(stats().EstimateLabel(deployment)->text(), QString());
  }

  // A 15 s flight ends under the drogue, so the main descent rate has no value: a dash in the
  // cell, the reason in the tip and the same reason as the accessible description.
  void AMissingFigureShowsADashAndItsReason() {
    Start(kShortFlightSamples, QStringLiteral("BestEstimate=1\n"));
    const QLabel& main = *stats().EstimateLabel(kMainDescentRate);
    QCOMPARE(main.text(), QStringLiteral("\u2014"));
    QCOMPARE(main.toolTip(), QStringLiteral("no main deployment in the recording"));
    QCOMPARE(Accessible(main, QAccessible::Description), main.toolTip());
    // The figures the flight does give are still there.
    QVERIFY(
        stats().EstimateLabel(kMaxVelocityValue)->text().contains(QStringLiteral(" ft/s \u00b1 ")));
  }

  // No flight at all, but the column switched on: each of the seven figure rows shows a dash with
  // a reason that is not empty.
  void WithoutAFlightEveryCellSaysWhyItIsEmpty() {
    WriteSettingsWithoutPort(Settings(), QStringLiteral("BestEstimate=1\n"));
    QVERIFY(run_->Start(Settings()));
    QVERIFY(stats().EstimateHeading()->isVisible());
    for (SummaryLabel row : {kMaxGValue, kMaxAccValue, kMaxVelocityValue, kMaxBaroAltitudeValue,
                             kMaxAccAltitudeValue, kDrogueDescentRate, kMainDescentRate}) {
      const QLabel& cell = *stats().EstimateLabel(row);
      QCOMPARE(cell.text(), QStringLiteral("\u2014"));
      QVERIFY2(!cell.toolTip().isEmpty(), qPrintable(cell.accessibleName()));
    }
  }

  // Goes over every summary label that has an estimate cell; empty cells, the deployment rows,
  // give their names whole.
  void EveryCellIsNamed() {
    Start(kFullFlightSamples, QStringLiteral("BestEstimate=1\n"));
    // Each name carries its row and the value shown.
    QStringList names;
    for (int i = 0; i < kSummaryLabelCount; ++i)
      if (const QLabel* cell = stats().EstimateLabel(SummaryLabel(i))) {
        const QString name = Accessible(*cell, QAccessible::Name);
        if (cell->text().isEmpty()) {
          names << name;
        } else {
          QVERIFY2(name.endsWith(QStringLiteral(": ") + cell->text()), qPrintable(name));
          // Cuts the shown text and the two characters of ": " off, so "Best estimate: Max G: X"
          // leaves "Best estimate: Max G" and the list holds row names alone.
          names << name.chopped(cell->text().size() + 2);
        }
      }
    QCOMPARE(names,
             (QStringList{
                 "Best estimate: Max G", "Best estimate: MAX Acc", "Best estimate: Max Velocity",
                 "Best estimate: Max Barometric Altitude", "Best estimate: Max Acc Altitude",
                 "Best estimate: Drogue Deployment", "Best estimate: Descent Rate under Drogue",
                 "Best estimate: Main Deployment", "Best estimate: Decent Rate under Main"}));
    QCOMPARE(window().BestEstimate1->text(), QStringLiteral("Best Estimate"));
  }

  // Each row: the extra settings line, whether the column starts shown, whether the item is
  // toggled, and the line the closed window must leave; "yes" is not 1, so it reads as off and is
  // written back as 0.
  void TheChoiceIsRememberedInTheSettings_data() {
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("toggle");
    QTest::addColumn<QString>("written");
    QTest::newRow("no key: off, turned on") << QString() << false << true << "BestEstimate=1\n";
    QTest::newRow("on, kept on") << "BestEstimate=1\n" << true << false << "BestEstimate=1\n";
    QTest::newRow("on, turned off") << "BestEstimate=1\n" << true << true << "BestEstimate=0\n";
    QTest::newRow("garbage: off") << "BestEstimate=yes\n" << false << false << "BestEstimate=0\n";
  }
  void TheChoiceIsRememberedInTheSettings() {
    QFETCH(QString, extra);
    QFETCH(bool, shown);
    QFETCH(bool, toggle);
    QFETCH(QString, written);
    Start(kShortFlightSamples, extra);
    QCOMPARE(window().BestEstimate1->isChecked(), shown);
    QCOMPARE(stats().EstimateShown(), shown);
    QCOMPARE(stats().EstimateHeading()->isVisible(), shown);
    if (toggle)
      window().BestEstimate1->toggle();
    QVERIFY(run_->Close());
    // Closed and then destroyed before the file is read, so the next Start builds a new window
    // from what was saved.
    run_->window.reset();
    const QString text = QString::fromStdString(ReadText(Settings().toStdString()));
    // Matching after a newline keeps the line from matching the tail of some longer key.
    QVERIFY2(text.contains(QLatin1Char('\n') + written), qPrintable(text));
    // The next start shows what the last one left.
    QVERIFY(run_->Start(Settings()));
    // The restarted window follows the written line: a line ending in "1\n" means checked.
    QCOMPARE(window().BestEstimate1->isChecked(), written.endsWith(QStringLiteral("1\n")));
    QCOMPARE(stats().EstimateShown(), window().BestEstimate1->isChecked());
  }

  void TheEstimateIsWorkedOutOncePerFlight() {
    Start(kFullFlightSamples);
    // Worked out when first asked for: with the summary's column hidden,
    // start-up has not asked.
    QVERIFY(!window().BestEstimate1->isChecked());
    // Computations counts how often the estimate was worked out; the expected count is one more
    // than now, since checking the column is the first request.
    const int computations = window().Estimate().Computations() + 1;
    window().BestEstimate1->setChecked(true);
    QCOMPARE(window().Estimate().Computations(), computations);
    stats().repaint();
    window().ViewGraphBtnClick();
    window().Windows().Graph().EstimateAltitude1->setChecked(true);
    window().Windows().Graph().repaint();
    window().MotorAnalysis1->trigger();
    window().BestEstimate1->setChecked(false);
    // The summary, the graph with its estimate curve and the motor window all took the one
    // estimate already worked out.
    QCOMPARE(window().Estimate().Computations(), computations);
    // A nudged calibration interprets the flight again, and so the estimate.
    window().Windows().Graph().ZeroCSpinButton1UpClick();
    QCOMPARE(window().Estimate().Computations(), computations + 1);
  }

  // Both dashed estimate curves are on the graph from the start, hidden, with a point for each
  // value of the estimate; checking their items shows them, and the exact curves' titles, point
  // counts and activity stay as they were.
  void TheGraphShowsTheFusedCurvesWhenAsked() {
    Start(kFullFlightSamples);
    TChartForm& graph = window().Windows().Graph();
    window().ViewGraphBtnClick();
    KavroChart& chart = *graph.Chart1;
    const RocketDB& db = window().context().db();
    struct Curve {
      int series;
      QAction* item;
      const char* title;
      const char* itemText;
      ChartAxis axis;
      const FloatSeries* values;
    };
    const Curve curves[] = {
        {kEstimateAltitudeSeries, graph.EstimateAltitude1, "Best estimate altitude",
         "Best Estimate Altitude", ChartAxis::Left, &estimate().Altitude},
        {kEstimateVelocitySeries, graph.EstimateVelocity1, "Best estimate velocity",
         "Best Estimate Velocity", ChartAxis::Right, &estimate().Velocity},
    };
    // The five exact curves as they were, before and after.
    auto exact = [&] {
      QStringList lines;
      for (int i = 0; i < kSeriesCount; ++i)
        lines << QStringLiteral("%1 %2 %3")
                     .arg(chart.SeriesTitle(i))
                     .arg(chart.PointCount(i))
                     .arg(chart.SeriesActive(i));
      return lines;
    };
    const QStringList before = exact();
    // The exact curves alone make up kSeriesCount, five of them.
    QCOMPARE(before.size(), 5);
    // The held flight's legend entry and the key of compared curves follow.
    QCOMPARE(chart.SeriesCount(), kSeriesCount + 2 + 1 + kComparedCurves);
    for (const Curve& curve : curves) {
      QCOMPARE(chart.SeriesTitle(curve.series), QString::fromLatin1(curve.title));
      QCOMPARE(curve.item->text(), QString::fromLatin1(curve.itemText));
      QCOMPARE(chart.SeriesStyle(curve.series), Qt::DashLine);
      QCOMPARE(chart.SeriesAxis(curve.series), curve.axis);
      QVERIFY(curve.item->isCheckable() && !curve.item->isChecked());
      QVERIFY(!chart.SeriesActive(curve.series));
      QVERIFY(curve.values->size() > 3000);
      QCOMPARE(chart.PointCount(curve.series), static_cast<int>(curve.values->size()));
      // A point a third of the way in: with 4000 samples at 0.01 s, index 1333 lies at x = 13.33
      // s, its y the estimate's value there.
      const int n = chart.PointCount(curve.series) / 3;
      QCOMPARE(chart.Point(curve.series, n),
               QPointF(n * static_cast<double>(db.SamplePeriod), (*curve.values)[n]));
      // Set, not triggered: the curve follows "toggled".
      curve.item->setChecked(true);
      QVERIFY(chart.SeriesActive(curve.series));
    }
    QCOMPARE(exact(), before);
    // The altitudes change sides together, the estimate's too.
    graph.SwapVerticalAxes1Click();
    QCOMPARE(chart.SeriesAxis(kEstimateAltitudeSeries), chart.SeriesAxis(kSeries1));
    QCOMPARE(chart.SeriesAxis(kEstimateVelocitySeries), chart.SeriesAxis(kSeries3));
    // Swapped back, so the unchecking below runs on the axes the test began with.
    graph.SwapVerticalAxes1Click();
    for (const Curve& curve : curves) {
      curve.item->setChecked(false);
      QVERIFY(!chart.SeriesActive(curve.series));
    }
  }
};

// The motor window's block, on a window of its own over a held flight.
class MotorEstimateBlockTest : public QObject {
  Q_OBJECT

private slots:
  // Builds the motor analysis window alone over the rig's held flight and checks each line of its
  // estimate block against the estimate's figures, with total impulse in N s and an H motor class
  // for this flight.
  void ShowsTheFiguresOrWhyNot() {
    AnalysisWindowRig rig;
    rig.HoldGeneratedFlight();
    TMotorAnalysisForm form(rig.document, rig.estimate, rig.settings, rig.colours, rig.dialogs,
                            rig.printer);
    form.ShowAnalysisWindow();
    ShowAndSettle(form);
    const FlightEstimate& e = rig.estimate.Estimate();
    QVERIFY(e.TotalImpulse.value && e.BurnTime.value && e.MotorClass.value);
    QCOMPARE(form.EstimateHeadingLabel->text(), QStringLiteral("Best estimate"));
    QCOMPARE(form.EstimateImpulseLabel->text(),
             QStringLiteral("Total impulse: ") +
                 PlusMinus(*e.TotalImpulse.value, "N s", e.TotalImpulse.sigma));
    QCOMPARE(form.EstimateBurnTimeLabel->text(),
             QString::asprintf("Burn time: %.3f s \u00b1 %.3f from ignition", *e.BurnTime.value,
                               e.BurnTime.sigma));
    QCOMPARE(form.EstimateClassLabel->text(),
             QStringLiteral("Motor class: %1 (within one sigma: %2)")
                 .arg(QString::fromStdString(*e.MotorClass.value),
                      QString::fromStdString(e.MotorClass.span)));
    QVERIFY(form.EstimateClassLabel->text().startsWith(QStringLiteral("Motor class: H")));
    QCOMPARE(UnnamedOrUnreachable(form), QStringList());

    // The weight forgotten: the motor figures go, with the reason, and the
    // burn time, which needs no weight, stays.
    const int computations = rig.estimate.Computations();
    const QString burn = form.EstimateBurnTimeLabel->text();
    // A weight of zero counts as unknown: impulse and class show the reason, while burn time keeps
    // its text.
    rig.db().RocketWeight = 0;
    rig.document.NotifyAnalysisChanged();
    QCOMPARE(rig.estimate.Computations(), computations + 1);
    QCOMPARE(form.EstimateImpulseLabel->text(),
             QStringLiteral("Total impulse: not available: the rocket's weight is not known"));
    QCOMPARE(form.EstimateClassLabel->text(),
             QStringLiteral("Motor class: not available: the rocket's weight is not known"));
    QCOMPARE(form.EstimateBurnTimeLabel->text(), burn);
    // Another analysis change that leaves the weights alone costs nothing.
    rig.document.NotifyAnalysisChanged();
    QCOMPARE(rig.estimate.Computations(), computations + 1);
  }
};

// Registers both classes under their own names, so either can be run alone by naming it as the
// first argument.
KAVRO_APP_TEST(BestEstimateTest);
KAVRO_APP_TEST(MotorEstimateBlockTest);

} // namespace kavro::test

#include "best_estimate_test.moc"
