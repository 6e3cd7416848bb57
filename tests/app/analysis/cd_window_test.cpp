/*
 * Tests the CD calculator window on an analysis rig. Each test gets a fresh rig holding a
 * generated flight and a fresh form in init, and cleanup destroys the form before the rig it was
 * built from. Open runs the motor analysis on the record, asks the form to show its analysis, and
 * waits until the chart has painted. Most tests then move apogee relative to MECO and call
 * AfterTinker to rebuild, checking the chart's two series, the problem label under the chart, the
 * CSV export, cross-hair colours, saving, printing, zoom and keyboard access.
 */
#include <cmath>
#include <memory>

#include <QAction>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "analysis/drag_files.h"
#include "analysis/motor_analysis.h"
#include "app/analysis/analysis_window_rig.h"
#include "app/app_test_support.h"
#include "core/rocket_db.h"
#include "views/analysis/cd_calc_form.h"

namespace kavro::test {

class CdWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AnalysisWindowRig> rig_;
  // Constructed from the rig's document, settings, colours, dialogs and printer, so cleanup resets
  // it before rig_.
  std::unique_ptr<TCD_CalcForm> form_;

  RocketDB& db() { return rig_->db(); }
  TCD_CalcForm& form() { return *form_; }
  KavroChart& chart() { return *form_->Chart1; }
  void Open() {
    // The drag half of the analysis must succeed before the window is shown, or there is no curve
    // to check.
    QVERIFY(AnalyzeMotor(db()).DragDone());
    form().ShowAnalysisWindow();
    ShowAndSettle(form());
  }
  // Point counts of the chart's two series, raw values and moving average.
  int AveragePoints() { return chart().PointCount(kMovingAverageSeries); }
  int RawPoints() { return chart().PointCount(kRawValuesSeries); }

private slots:
  void init() {
    rig_ = std::make_unique<AnalysisWindowRig>();
    rig_->HoldGeneratedFlight();
    form_ = std::make_unique<TCD_CalcForm>(rig_->document, rig_->settings, rig_->colours,
                                           rig_->dialogs, rig_->printer);
  }
  void cleanup() {
    form_.reset();
    rig_.reset();
  }

  void StartsWithTheAverageOnFixedAxes() {
    Open();
    QCOMPARE(form().windowTitle(), QStringLiteral("CD Calculator"));
    QCOMPARE(chart().Title(), QStringLiteral("Test Bird, Dry Lake, 5/1/2026"));
    QVERIFY(!form().ShowRawValues1->isChecked());
    QVERIFY(form().ShowMovingAverage1->isChecked());
    QVERIFY(!form().asXML1->isEnabled());
    QVERIFY(form().LowRes1->font().bold());
    // The print button has never printed: it stays, disabled.
    QVERIFY(!form().PrintSpeedButton->isEnabled());
    QVERIFY(!chart().SeriesActive(kRawValuesSeries));
    QVERIFY(chart().SeriesActive(kMovingAverageSeries));
    QCOMPARE(chart().SeriesTitle(kRawValuesSeries), QStringLiteral("Raw Values"));
    QCOMPARE(chart().SeriesTitle(kMovingAverageSeries), QStringLiteral("Moving Average"));
    QCOMPARE(chart().SeriesColour(kRawValuesSeries), QColor(255, 0, 0));
    QCOMPARE(chart().SeriesColour(kMovingAverageSeries), QColor(0, 0, 0));
    QCOMPARE(chart().SeriesWidth(kMovingAverageSeries), 3);
    QCOMPARE(chart().AxisTitle(ChartAxis::Bottom), QStringLiteral("Mach Number"));
    QCOMPARE(chart().AxisTitle(ChartAxis::Left), QStringLiteral("CD"));
    QCOMPARE(chart().AxisRange(ChartAxis::Left), std::make_pair(0.0, 1.5));
    QCOMPARE(chart().AxisRange(ChartAxis::Bottom).first, 0.2);
    QVERIFY(std::abs(chart().AxisTickInterval(ChartAxis::Left) - 0.1) < 1e-9);
    // The points are the record's coast.
    const RocketDB& record = db();
    const auto average = DragAveragePoints(record.DragCoefficient, record.MachNumber);
    QCOMPARE(AveragePoints(), static_cast<int>(average.size()));
    QCOMPARE(chart().Point(kMovingAverageSeries, 0), QPointF(average[0].mach, average[0].cd));
    QCOMPARE(RawPoints(),
             static_cast<int>(DragRawPoints(record.DragCoefficient, record.MachNumber).size()));
    QVERIFY(form().AnalysisProblemLabel->isHidden());
  }

  // With 6 entries (indices 0 to 5) there is no complete block from index 4, giving 0 points; 7
  // entries give the block 4 to 6; 10 entries give the blocks 4 to 6 and 7 to 9, so 2 points.
  void AveragesBlocksOfThreeFromTheFifthEntry_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("averagePoints");
    QTest::newRow("6 entries") << 6 << 0;
    QTest::newRow("7 entries") << 7 << 1;
    QTest::newRow("10 entries") << 10 << 2;
  }
  void AveragesBlocksOfThreeFromTheFifthEntry() {
    QFETCH(int, entries);
    QFETCH(int, averagePoints);
    Open();
    RocketDB& record = db();
    // The coast runs from MECO to apogee inclusive, so apogee entries - 1 samples after MECO gives
    // exactly entries drag values; 7 entries means apogee 6 samples later.
    record.ApogeeIndex = record.MecoIndex + entries - 1;
    form().AfterTinker();
    QCOMPARE(static_cast<int>(record.DragCoefficient.size()), entries);
    QCOMPARE(AveragePoints(), averagePoints);
    if (averagePoints > 0) {
      // At the Mach number of entry 6, the mean of entries 4 to 6.
      const QPointF first = chart().Point(kMovingAverageSeries, 0);
      QCOMPARE(first.x(), double(record.MachNumber[6]));
      // The first two entries are summed in float before the third is added as a double; the 1e-6
      // tolerance absorbs the rounding left over.
      const double mean = (float(record.DragCoefficient[4] + record.DragCoefficient[5]) +
                           record.DragCoefficient[6]) *
                          (1.0 / 3.0);
      QVERIFY(std::abs(first.y() - mean) < 1e-6);
    }
  }

  void TogglingTheSeriesShowsWhatWasBuiltWithoutRecomputing() {
    Open();
    const int raw = RawPoints();
    QVERIFY(raw > 10);
    // A copy is kept so the real values can be restored before the rebuild further down.
    const FloatSeries drag = db().DragCoefficient;
    db().DragCoefficient.assign(drag.size(), 9.0f); // a recompute would show these
    form().ShowRawValues1->trigger();
    QVERIFY(form().ShowRawValues1->isChecked());
    QVERIFY(chart().SeriesActive(kRawValuesSeries));
    QCOMPARE(RawPoints(), raw);
    QVERIFY(chart().Point(kRawValuesSeries, 0).y() != 9.0);
    form().ShowMovingAverage1->trigger();
    QVERIFY(!chart().SeriesActive(kMovingAverageSeries));
    // The checks survive a rebuild.
    db().DragCoefficient = drag;
    // Hiding first matters: showing a window that is already open only raises it and does not
    // rebuild.
    form().hide();
    form().ShowAnalysisWindow();
    QVERIFY(chart().SeriesActive(kRawValuesSeries));
    QVERIFY(!chart().SeriesActive(kMovingAverageSeries));
  }

  void ExportsEveryEntryRoundedAsTheFileHoldsIt() {
    Open();
    RocketDB& record = db();
    // One coast entry on the burn-out sample, as MECO on apogee leaves.
    record.ApogeeIndex = record.MecoIndex;
    // With one entry, the export rounds Mach to three places and CD to one, so 0.51234 becomes
    // 0.512 and 0.4567 becomes 0.5.
    record.DragCoefficient = {0.4567f};
    record.MachNumber = {0.51234f};
    form().hide();
    form().ShowAnalysisWindow();
    QCOMPARE(RawPoints(), 1);
    QCOMPARE(AveragePoints(), 0);
    const std::string csv = rig_->AnswerSaveWith("cd.csv");
    form().SaveSpeedButton->click();
    QCOMPARE(FileText(csv), std::string("Mach #, CD\n0.512, 0.5\n"));
    QCOMPARE(rig_->dialogs.calls.back().text, QStringLiteral("Exported 1 rows to cd.csv"));
    // The save dialog is the call before last, because the "Exported" notice follows it.
    const DialogCall& dialog = rig_->dialogs.calls.at(rig_->dialogs.calls.size() - 2);
    QCOMPARE(dialog.text,
             QStringLiteral("Comma Separated Values (*.csv)|*.csv|All Files (*.*)|*.*"));
    QCOMPARE(dialog.caption, QStringLiteral(".csv"));
    QCOMPARE(dialog.initialName, QString());
    QVERIFY(dialog.overwritePrompt);
  }

  // MECO on apogee: the burn has no coast to match and refuses, the drag
  // half has its one entry.
  void MecoOnApogeeGivesOneLineAndNoAverage() {
    Open();
    RocketDB& record = db();
    record.ApogeeIndex = record.MecoIndex;
    form().AfterTinker();
    QVERIFY(!form().Analysis().ThrustDone());
    QVERIFY(form().Analysis().DragDone());
    QVERIFY(form().AnalysisProblemLabel->isHidden());
    QCOMPARE(AveragePoints(), 0);
    const std::string csv = rig_->AnswerSaveWith("one.csv");
    form().ascsv1->trigger();
    const QStringList lines = QString::fromStdString(FileText(csv)).split(QLatin1Char('\n'));
    // Splitting on the trailing newline leaves an empty third element after the header and the one
    // row.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QStringLiteral("Mach #, CD"));
    QCOMPARE(lines[1], QString::asprintf("%.3f, %.1f", double(record.MachNumber[0]),
                                         double(record.DragCoefficient[0])));
  }

  // The coast alone gives the curve; only events that leave no coast take
  // it away, and then the line under the chart says why.
  void ARefusedBurnKeepsTheCurveAndAMissingCoastShowsWhy() {
    Open();
    RocketDB& record = db();
    // One sample of coast gives two drag entries: the burn is refused, but the curve is still
    // drawn and no problem is shown.
    record.ApogeeIndex = record.MecoIndex + 1;
    form().AfterTinker();
    QVERIFY(!form().Analysis().ThrustDone());
    QCOMPARE(static_cast<int>(record.DragCoefficient.size()), 2);
    QCOMPARE(RawPoints(), 2);
    QVERIFY(form().AnalysisProblemLabel->isHidden());

    const int meco = record.MecoIndex;
    // Apogee one sample before MECO leaves no coast at all, so both series empty and the label
    // names both sample numbers.
    record.ApogeeIndex = meco - 1;
    form().AfterTinker();
    QCOMPARE(RawPoints(), 0);
    QCOMPARE(AveragePoints(), 0);
    QVERIFY(!form().AnalysisProblemLabel->isHidden());
    QCOMPARE(form().AnalysisProblemLabel->text(),
             QStringLiteral("No drag curve: apogee (sample %1) comes before MECO (sample %2); "
                            "move MECO or apogee")
                 .arg(meco - 1)
                 .arg(meco));
    rig_->TakeMessages();
    rig_->AnswerSaveWith("never.csv");
    form().ascsv1->trigger();
    QCOMPARE(rig_->TakeMessages(),
             QStringList{QStringLiteral("Export Data: Nothing was exported.\nApogee (sample %1) "
                                        "comes before MECO (sample %2); move MECO or apogee.")
                             .arg(meco - 1)
                             .arg(meco)});
    // The export refused before the file was created, so FileText finds no file and returns an
    // empty string.
    QVERIFY(FileText(rig_->dir.file("never.csv")).empty());

    record.ApogeeIndex = meco + 30;
    form().AfterTinker();
    QCOMPARE(static_cast<int>(record.DragCoefficient.size()), 31);
    QVERIFY(form().AnalysisProblemLabel->isHidden());
    QVERIFY(AveragePoints() > 0);
  }

  void AnExportThatCannotBeWrittenKeepsTheOldFile() {
    Open();
    const std::string csv = rig_->AnswerSaveWith("cd.csv");
    form().ascsv1->trigger();
    const std::string before = FileText(csv);
    QVERIFY(before.size() > 100);
    rig_->TakeMessages();
    rig_->dialogs.fileAnswers = {QString::fromStdString(csv)};
    {
      // A 40-byte limit is far below the more than 100 bytes the first export wrote, so the
      // rewrite fails with "File too large"; the old contents survive and no other file is left in
      // the folder.
      ScopedFileSizeLimit limit(40);
      form().ascsv1->trigger();
    }
    QCOMPARE(rig_->TakeMessages(),
             QStringList{QString::fromStdString(
                 "Export Data: " + csv + " was not written.\nCannot write: File too large.")});
    QCOMPARE(FileText(csv), before);
    QCOMPARE(ListFolder(rig_->dir.path()), std::vector<std::string>{"cd.csv"});
  }

  void CrossHairReadsTheRawSeriesAxesAndTurnsYellowAtTheRebuild() {
    Open();
    // The plot's centre is used, so the cross-hair lands on a point inside both axes.
    const QPoint at = chart().PlotRect().center().toPoint();
    form().Chart1MouseMove(at);
    QVERIFY(form().CrossHairPosition().has_value());
    // The labels must agree with the pixel converted through the raw series' axes.
    const QPointF value = chart().PixelToValue(kRawValuesSeries, at);
    QCOMPARE(form().MachLabel->text(),
             QStringLiteral("Mach: ") + KavroChart::FormatValue(value.x()));
    QCOMPARE(form().CDLabel->text(), QStringLiteral("CD: ") + KavroChart::FormatValue(value.y()));
    // A Mach number in the plot's middle, without a unit.
    QVERIFY(value.x() > 0.2 && value.y() > 0 && value.y() < 1.5);

    rig_->dialogs.colourAnswers = {QColor(0, 255, 0)};
    QSignalSpy chosen(&rig_->colours, &ChartColours::CrossHairChanged);
    form().CrossHairs1->trigger();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(form().CrossHairColour(), QColor(0, 255, 0));
    // Setting the colour directly stands in for a choice made in another window; AfterTinker then
    // resets it to yellow (255, 255, 0).
    form().SetCrossHairColour(QColor(0, 0, 255)); // chosen in another window
    QCOMPARE(form().CrossHairColour(), QColor(0, 0, 255));
    form().AfterTinker();
    QCOMPARE(form().CrossHairColour(), QColor(255, 255, 0));
    form().SetBackWallColour(QColor(9, 8, 7));
    QCOMPARE(chart().BackWallColour(), QColor(9, 8, 7));
  }

  void RebuildsOnlyWhenShownOrAfterTheTinker() {
    Open();
    const QPointF first = chart().Point(kMovingAverageSeries, 0);
    // Applied flight information: the record changes, the view waits.
    db().RocketWeight *= 2;
    QVERIFY(RunMotorAnalysis(db()));
    rig_->document.NotifyAnalysisChanged();
    QCOMPARE(chart().Point(kMovingAverageSeries, 0), first);
    form().ShowAnalysisWindow(); // open already: only raised
    QCOMPARE(chart().Point(kMovingAverageSeries, 0), first);
    form().hide();
    form().ShowAnalysisWindow();
    QVERIFY(chart().Point(kMovingAverageSeries, 0) != first);

    // Another flight is not this one's curve: it is drawn at once.
    QSignalSpy tinker(&form(), &TCD_CalcForm::tinkerRequested);
    QSignalSpy information(&form(), &TCD_CalcForm::flightInformationRequested);
    form().Tinker1->trigger();
    form().FlightInformatin1->trigger();
    QCOMPARE(tinker.count(), 1);
    QCOMPARE(information.count(), 1);
    // Replacing the flight redraws at once, with no hide and show, and the average count matches
    // the new record's coast.
    rig_->HoldGeneratedFlight(9);
    QCOMPARE(AveragePoints(),
             static_cast<int>(DragAveragePoints(db().DragCoefficient, db().MachNumber).size()));
    QVERIFY(form().Analysis().DragDone());
  }

  void SavesAndPrints() {
    Open();
    const std::string bmp = rig_->AnswerSaveWith("cd.bmp");
    form().SaveAs1->trigger();
    QCOMPARE(rig_->dialogs.calls.back().initialName, QStringLiteral("KavroCDGraph"));
    QCOMPARE(QImageReader(QString::fromStdString(bmp)).read().size(), chart().size());
    // Printing goes to a PDF, so a file larger than 1000 bytes shows that LowRes printed; LowRes
    // leaves the chart's print resolution at 0 and HighRes at -50.
    rig_->printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = QString::fromStdString(rig_->dir.file("cd.pdf"));
    rig_->printer.setOutputFileName(pdf);
    form().LowRes1->trigger();
    QCOMPARE(chart().PrintResolution(), 0);
    QVERIFY(QFileInfo(pdf).size() > 1000);
    form().HighRes1->trigger();
    QCOMPARE(chart().PrintResolution(), -50);
    QCOMPARE(chart().cursor().shape(), Qt::CrossCursor);
    QVERIFY(form().isVisible());
    const QRectF plot = chart().PlotRect();
    // The zoom takes the middle third of the plot's width, inset 5 pixels top and bottom; Zoom Out
    // restores the fixed 0 to 1.5 CD axis.
    chart().ZoomToPixels(plot.adjusted(plot.width() / 3, 5, -plot.width() / 3, -5));
    QVERIFY(chart().IsZoomed());
    form().ZoomOutSpeedButton->click();
    QVERIFY(!chart().IsZoomed());
    QCOMPARE(chart().AxisRange(ChartAxis::Left), std::make_pair(0.0, 1.5));
  }

  void EveryControlIsNamedAndTakesTheKeyboard() {
    Open();
    QCOMPARE(UnnamedOrUnreachable(form()), QStringList());
    QVERIFY(!chart().accessibleName().isEmpty());
    form().SaveSpeedButton->setFocus();
    rig_->AnswerSaveWith("keyboard.csv");
    // Space on the focused save button must export just as a click does, which proves the button
    // is usable from the keyboard.
    QTest::keyClick(form().SaveSpeedButton, Qt::Key_Space);
    QVERIFY(!FileText(rig_->dir.file("keyboard.csv")).empty());
  }
};

KAVRO_APP_TEST(CdWindowTest);

} // namespace kavro::test

#include "cd_window_test.moc"
