/*
 * Exercises the flight-data chart window of a main window started on a generated flight of 4000
 * samples. init starts the running window and takes the graph window from its window list.
 * ShowGraph opens the graph through the main window's view button, then waits, flushes and
 * repaints, so points, pixels and counts of drawn event lines are current. Tests change RocketDB
 * fields before ShowGraph, or call FormShow afterwards, then check series points, axis titles,
 * read-out labels, the dialogs recorded by the scripted dialogs, and settings. The series and the
 * title are built from the record when the window is shown.
 */
#include <cmath>

#include <QAccessible>
#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPrinter>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "app/app_test_support.h"
#include "app/stats_panel.h"
#include "core/rocket_db.h"
#include "core/summary_text.h"
#include "support/test_support.h"
#include "views/flight/chart_form.h"

namespace kavro::test {

class ChartFormTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<RunningWindow> run_;
  // graph_ does not own the window: it points into the running window and is valid until cleanup
  // closes it.
  TChartForm* graph_ = nullptr;

  RocketDB& db() { return run_->window->context().db(); }
  KavroChart& chart() { return *graph_->Chart1; }
  // The graph as the user sees it: shown, laid out and painted once.
  void ShowGraph() {
    run_->window->ViewGraphBtnClick();
    QVERIFY(QTest::qWaitForWindowExposed(graph_));
    // Let the paced series updates and the scene's change notices settle.
    QTest::qWait(60);
    // Flush and then a synchronous repaint, so the chart's cached picture matches the data before
    // any grab or count.
    chart().Flush();
    chart().repaint();
  }

private slots:
  void init() {
    dir_ = std::make_unique<TempDir>();
    run_ = std::make_unique<RunningWindow>();
    QVERIFY(run_->StartWithGeneratedFlight(*dir_, 7, 4000));
    QVERIFY(db().DataLoaded);
    graph_ = &run_->window->Windows().Graph();
    QVERIFY(graph_ != nullptr);
  }
  void cleanup() {
    // The window is closed before it is destroyed, and the folder it used is removed last.
    run_->Close();
    run_.reset();
    dir_.reset();
  }

  void StartsWithTheDocumentedButtonsAndTitles() {
    ShowGraph();
    QCOMPARE(graph_->windowTitle(), QStringLiteral("Kavro Data Chart"));
    for (int i = 0; i < kSeriesCount; ++i) {
      // Every series button and series starts active except series 5, the smoothed altitude.
      QCOMPARE(graph_->SeriesButtons[i]->isChecked(), i != kSeries5);
      QCOMPARE(chart().SeriesActive(i), i != kSeries5);
    }
    QVERIFY(!graph_->EventLinesButton->isChecked());
    // The calibration panel starts hidden; CalibrationOverride1Click shows it.
    QVERIFY(!graph_->Panel2->isVisible());
    QCOMPARE(chart().AxisTitle(ChartAxis::Bottom), QStringLiteral("MET"));
    QCOMPARE(chart().AxisTitle(ChartAxis::Left), QStringLiteral("Altitude"));
    QCOMPARE(chart().AxisTitle(ChartAxis::Right), QStringLiteral("Acceleration / Velocity"));
    QCOMPARE(chart().SeriesTitle(kSeries5), QStringLiteral("Smoothed Alt Data"));
    QCOMPARE(graph_->METLabel->text(), QStringLiteral("MET"));
  }

  // A screen reader toggles a curve's button without clicking it; the curve
  // follows. The chart and the calibration arrows have names to announce.
  void CurvesFollowTheirButtonsToggledThroughAccessibility() {
    ShowGraph();
    QAccessibleInterface* velocity =
        QAccessible::queryAccessibleInterface(graph_->SeriesButtons[kSeries3]);
    QVERIFY(velocity && velocity->actionInterface());
    // The toggle action flips the button without a click, and the chart's series must follow both
    // ways.
    velocity->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(!graph_->SeriesButtons[kSeries3]->isChecked());
    QVERIFY(!chart().SeriesActive(kSeries3));
    velocity->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(chart().SeriesActive(kSeries3));

    QCOMPARE(QAccessible::queryAccessibleInterface(&chart())->text(QAccessible::Name),
             QStringLiteral("Flight data graph"));
    const QList<QToolButton*> arrows = graph_->Panel2->findChildren<QToolButton*>();
    // There are exactly four arrow buttons, and each has a distinct accessible name.
    QCOMPARE(arrows.size(), qsizetype(4));
    QSet<QString> names;
    for (QToolButton* arrow : arrows)
      names.insert(QAccessible::queryAccessibleInterface(arrow)->text(QAccessible::Name));
    QCOMPARE(names,
             QSet<QString>({"Raise the one G value", "Lower the one G value",
                            "Raise the accelerometer gain", "Lower the accelerometer gain"}));
  }

  // At the default size every read-out is on screen, none behind the tool
  // bar's overflow arrow; the replay's controls open beside the graph, not
  // over the plot they animate.
  void ReadOutsAndReplayControlsLeaveThePlotInSight() {
    ShowGraph();
    for (QLabel* label : {graph_->METLabel, graph_->AltLabel, graph_->VALabel}) {
      QVERIFY2(label->isVisible(), qPrintable(label->text()));
      // Each label's rectangle, mapped into the graph window's coordinates, must lie wholly inside
      // the window.
      const QRect inWindow(label->mapTo(graph_, QPoint(0, 0)), label->size());
      QVERIFY2(graph_->rect().contains(inWindow), qPrintable(label->text()));
    }
    graph_->setGeometry(20, 20, 420, 300);
    QRect replayAt;
    // The scripted modal handler records where the replay dialog opened and returns 0 as its
    // result.
    run_->dialogs.onModal = [&](QDialog& dialog) {
      replayAt = dialog.frameGeometry();
      return 0;
    };
    graph_->RealTimeplot1Click();
    QVERIFY(!replayAt.isEmpty());
    // The replay dialog must not overlap the graph's frame and must lie within the screen's
    // available area.
    QVERIFY(!replayAt.intersects(graph_->frameGeometry()));
    QVERIFY(graph_->screen()->availableGeometry().contains(replayAt));
  }

  void FillsEachSeriesFromItsRecordSeries() {
    // OnPadIsZeroG is set to 0 before the graph is shown, so series 4 is built with one G added.
    db().OnPadIsZeroG = 0;
    ShowGraph();
    const RocketDB& record = db();
    const int all = static_cast<int>(record.BaroAltitude.size());
    const int apogee = record.ApogeeDetectIndex;
    QVERIFY(apogee > 0 && apogee < all);
    QCOMPARE(chart().PointCount(kSeries1), all);
    QCOMPARE(chart().PointCount(kSeries4), static_cast<int>(record.Acceleration.size()));
    QCOMPARE(chart().PointCount(kSeries5), static_cast<int>(record.BaroAltitudeSmoothed.size()));
    // Inertial altitude and velocity stop at apogee inclusive: apogee + 1 points.
    QCOMPARE(chart().PointCount(kSeries2), apogee + 1);
    QCOMPARE(chart().PointCount(kSeries3), apogee + 1);
    const double period = record.SamplePeriod;
    // Each point's x is its index times the sample period; here index 10 gives 10 × period.
    QCOMPARE(chart().Point(kSeries1, 10), QPointF(10 * period, record.BaroAltitude[10]));
    QCOMPARE(chart().Point(kSeries2, apogee).y(), double(record.InertialAltitude[apogee]));
    QCOMPARE(chart().Point(kSeries3, apogee).y(), double(record.Velocity[apogee]));
    QCOMPARE(chart().Point(kSeries5, 5).y(), double(record.BaroAltitudeSmoothed[5]));
    // One G on the pad: the acceleration is drawn raised by 32.15 ft/s/s.
    QVERIFY(std::abs(chart().Point(kSeries4, 20).y() - (record.Acceleration[20] + 32.15)) < 1e-9);
    QVERIFY(graph_->N1G1->isChecked());
  }

  void ApogeeDetectedAtZeroLeavesOnePointAndNoLine() {
    ShowGraph();
    graph_->EventLinesButton->click();
    chart().repaint();
    // withApogee is the count with the apogee line. After apogee is moved to 0 and the form is
    // refilled, series 2 and 3 keep only point 0, and one line fewer is drawn, since index 0 is
    // not strictly inside.
    const int withApogee = graph_->EventLinesDrawn();
    db().ApogeeDetectIndex = 0;
    graph_->FormShow();
    chart().repaint();
    QCOMPARE(chart().PointCount(kSeries2), 1);
    QCOMPARE(chart().PointCount(kSeries3), 1);
    QCOMPARE(graph_->EventLinesDrawn(), withApogee - 1);
  }

  void DrawsOnlyEventLinesInsideThePlot() {
    RocketDB& record = db();
    ShowGraph();
    chart().repaint();
    QCOMPARE(graph_->EventLinesDrawn(), 0); // the button starts up
    graph_->EventLinesButton->click();
    chart().repaint();
    int expected = 0;
    for (int index :
         {record.ApogeeDetectIndex, record.MecoIndex, record.MainIndex, record.DrogueIndex})
      expected += index > 0 && index < chart().PointCount(kSeries1) ? 1 : 0;
    QVERIFY(expected >= 3);
    QCOMPARE(graph_->EventLinesDrawn(), expected);
    // Each line stands at its sample's pixel, in its own colour: the main's
    // purple runs down the plot there and nowhere near the burn-out's.
    const QImage drawn = chart().grab().toImage();
    const qreal ratio = drawn.devicePixelRatio();
    // Counts plot rows, with a 2-pixel margin at the top and bottom, where any of the three
    // columns around x is exactly purple. Coordinates are scaled by the device pixel ratio, so
    // high-DPI grabs line up.
    auto purpleRowsAt = [&](double x) {
      int rows = 0;
      const QRectF area = chart().PlotRect();
      for (int y = static_cast<int>(area.top()) + 2; y < static_cast<int>(area.bottom()) - 2; ++y)
        for (int dx = -1; dx <= 1; ++dx)
          if (drawn.pixelColor(QPoint(static_cast<int>((x + dx) * ratio),
                                      static_cast<int>(y * ratio))) == QColor(128, 0, 128)) {
            ++rows;
            break;
          }
      return rows;
    };
    const double mainX = chart().PointPixel(kSeries1, record.MainIndex).x();
    const double mecoX = chart().PointPixel(kSeries1, record.MecoIndex).x();
    // The main's line must cover more than a quarter of the plot's height, with no purple at
    // burn-out.
    QVERIFY(purpleRowsAt(mainX) > chart().PlotRect().height() / 4);
    QCOMPARE(purpleRowsAt(mecoX), 0);
    // Zoomed into the first second, only the burn-out line can be inside.
    const QRectF plot = chart().PlotRect();
    const double xEnd = chart().PointPixel(kSeries1, record.MecoIndex + 5).x();
    // The zoom runs from one pixel inside the left edge to five samples past burn-out.
    chart().ZoomToPixels(
        QRectF(QPointF(plot.left() + 1, plot.top()), QPointF(xEnd, plot.bottom())));
    chart().Flush();
    chart().repaint();
    QVERIFY(chart().IsZoomed());
    QCOMPARE(graph_->EventLinesDrawn(), 1);
    // Zooming out restores the full count of event lines.
    graph_->ZoomOutButtonClick();
    chart().repaint();
    QVERIFY(!chart().IsZoomed());
    QCOMPARE(graph_->EventLinesDrawn(), expected);
  }

  void TitleKeepsTheSeparatorsOfEmptyParts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("title");
    // An empty name gives "Untitled", whatever the place and date. Otherwise name, place and date
    // are joined by ", ", even when parts are empty.
    QTest::newRow("no name") << ""
                             << "Field"
                             << "May" << QStringLiteral("Untitled");
    QTest::newRow("name only") << "Bird"
                               << ""
                               << "" << QStringLiteral("Bird, , ");
    QTest::newRow("all") << "Bird"
                         << "Field"
                         << "5/1/2026" << QStringLiteral("Bird, Field, 5/1/2026");
  }
  void TitleKeepsTheSeparatorsOfEmptyParts() {
    QFETCH(QString, name);
    QFETCH(QString, place);
    QFETCH(QString, date);
    QFETCH(QString, title);
    db().RocketName = name.toStdString();
    db().LaunchLocation = place.toStdString();
    db().LaunchDate = date.toStdString();
    ShowGraph();
    QCOMPARE(chart().Title(), title);
  }

  void OnPadReadingMovesOnlyTheAccelerationCurve() {
    // Starting from the zero-G reading, N1G1 sets OnPadIsZeroG to 0 and raises only series 4 by
    // 32.15. The altitude and velocity points and the max-velocity summary stay unchanged, and
    // ZeroG1 restores the exact earlier value.
    db().OnPadIsZeroG = 1;
    ShowGraph();
    const QPointF baro = chart().Point(kSeries1, 30);
    const QPointF velocity = chart().Point(kSeries3, 30);
    const double zeroG = chart().Point(kSeries4, 30).y();
    const QString summary = run_->window->Stats().LabelText(kMaxVelocityValue);
    graph_->N1G1->trigger();
    QCOMPARE(db().OnPadIsZeroG, 0);
    QVERIFY(graph_->N1G1->isChecked() && !graph_->ZeroG1->isChecked());
    QVERIFY(std::abs(chart().Point(kSeries4, 30).y() - (zeroG + 32.15)) < 1e-9);
    QCOMPARE(chart().Point(kSeries1, 30), baro);
    QCOMPARE(chart().Point(kSeries3, 30), velocity);
    QCOMPARE(run_->window->Stats().LabelText(kMaxVelocityValue), summary);
    graph_->ZeroG1->trigger();
    QCOMPARE(db().OnPadIsZeroG, 1);
    QCOMPARE(chart().Point(kSeries4, 30).y(), zeroG);
  }

  void SwappingTwiceReturnsTheCurvesToTheirAxes() {
    ShowGraph();
    // A swap moves series 1, 2 and 5 to the right axis and series 3 and 4 to the left, and
    // rewrites both titles. The combined title is written without spaces from the first swap on.
    graph_->SwapVerticalAxes1Click();
    for (int i : {kSeries1, kSeries2, kSeries5})
      QCOMPARE(chart().SeriesAxis(i), ChartAxis::Right);
    for (int i : {kSeries3, kSeries4})
      QCOMPARE(chart().SeriesAxis(i), ChartAxis::Left);
    QCOMPARE(chart().AxisTitle(ChartAxis::Left), QStringLiteral("Acceleration/Velocity"));
    QCOMPARE(chart().AxisTitle(ChartAxis::Right), QStringLiteral("Altitude"));
    graph_->SwapVerticalAxes1Click();
    for (int i : {kSeries1, kSeries2, kSeries5})
      QCOMPARE(chart().SeriesAxis(i), ChartAxis::Left);
    for (int i : {kSeries3, kSeries4})
      QCOMPARE(chart().SeriesAxis(i), ChartAxis::Right);
    QCOMPARE(chart().AxisTitle(ChartAxis::Left), QStringLiteral("Altitude"));
    QCOMPARE(chart().AxisTitle(ChartAxis::Right), QStringLiteral("Acceleration/Velocity"));
  }

  void SpinButtonsStopAtTheirBoundsAndReinterpret() {
    ShowGraph();
    graph_->CalibrationOverride1Click();
    QVERIFY(graph_->Panel2->isVisible());
    RocketDB& record = db();
    // 998.95 plus one 0.1 step is 999.05, and a second Up leaves it there, so Up stops at its
    // bound. The label shows one decimal: the float 999.05 lies just under 999.05, so it reads
    // 999.0.
    record.OneGCounts = 998.95F;
    graph_->ZeroCSpinButton1UpClick();
    QVERIFY(std::abs(record.OneGCounts - 999.05F) < 1e-3F);
    QCOMPARE(graph_->CalValLabel->text(), QStringLiteral("1 G    999.0"));
    graph_->ZeroCSpinButton1UpClick();
    QVERIFY(std::abs(record.OneGCounts - 999.05F) < 1e-3F);

    // 1.05 minus 0.1 is 0.95, and a second Down leaves it there. As a float, 0.95 lies just under
    // 0.95, so the label reads 0.9.
    record.AccGain = 1.05F;
    graph_->GainCSpinButtonDownClick();
    QVERIFY(std::abs(record.AccGain - 0.95F) < 1e-3F);
    graph_->GainCSpinButtonDownClick();
    QVERIFY(std::abs(record.AccGain - 0.95F) < 1e-3F);
    // The rebuild's format is the one that stays visible.
    QCOMPARE(graph_->GainLabel->text(), QStringLiteral("Gain   0.9"));

    // A real nudge re-interprets: the curves and the summary follow it.
    record.AccGain = 10.0F;
    // From 10.0, each Up adds 0.1 and re-interprets the flight. After the first, the plotted
    // velocity equals the record's recomputed Velocity. The second moves it again, the summary
    // matches FormatSummaryTexts, and the label reads 10.2.
    graph_->GainCSpinButtonUpClick();
    const double velocity = chart().Point(kSeries3, record.MecoIndex).y();
    QCOMPARE(velocity, double(record.Velocity[record.MecoIndex]));
    graph_->GainCSpinButtonUpClick();
    QVERIFY(chart().Point(kSeries3, record.MecoIndex).y() != velocity);
    QCOMPARE(run_->window->Stats().LabelText(kMaxVelocityValue),
             QString::fromStdString(FormatSummaryTexts(record)[kMaxVelocityValue]));
    QCOMPARE(graph_->GainLabel->text(), QStringLiteral("Gain   10.2"));
  }

  void CrossHairReadsEachSeriesThroughItsOwnAxes() {
    ShowGraph();
    const RocketDB& record = db();
    const int index = 1000;
    const QPointF pixel = chart().PointPixel(kSeries1, index);
    // RenderCount is noted, so the check below proves the cross-hair did not re-render the chart.
    const int renders = chart().RenderCount();
    graph_->Chart1MouseMove(pixel.toPoint());
    QCoreApplication::processEvents();
    QVERIFY(graph_->CrossHairPosition().has_value());
    QCOMPARE(chart().CrossHair(), std::optional<QPoint>(pixel.toPoint()));
    // Moving the cross-hair paints over the cached chart, rendering nothing.
    QCOMPARE(chart().RenderCount(), renders);

    const QStringList met = graph_->METLabel->text().split(QLatin1Char(' '));
    QCOMPARE(met.size(), 3);
    QCOMPARE(met[0], QStringLiteral("MET:"));
    QCOMPARE(met[2], QStringLiteral("s"));
    // One pixel spans a few samples of the 4000.
    QVERIFY(std::abs(met[1].toDouble() - index * record.SamplePeriod) < 0.1);
    QVERIFY(graph_->AltLabel->text().startsWith(QStringLiteral("Altitude: ")));
    QVERIFY(graph_->AltLabel->text().endsWith(QStringLiteral(" ft")));
    QVERIFY(graph_->VALabel->text().endsWith(QStringLiteral(" ft/s(/s)")));
    const QString velocityText = graph_->VALabel->text();

    // After a swap the velocity read-out follows the velocity's new axis.
    graph_->SwapVerticalAxes1Click();
    chart().repaint();
    graph_->Chart1MouseMove(pixel.toPoint());
    // The pre-swap read-out is parsed back into a number by stripping its prefix, unit and
    // grouping commas.
    const double before = QString(velocityText)
                              .remove(QStringLiteral("Acc/Vel: "))
                              .remove(QStringLiteral(" ft/s(/s)"))
                              .remove(QLatin1Char(','))
                              .toDouble();
    const QPointF value = chart().PixelToValue(kSeries3, pixel);
    // The velocity keeps its range on its new side: the fit depends on the
    // data alone, so the same height reads the same velocity.
    QVERIFY(std::abs(value.y() - before) < 1e-6 * std::max(1.0, std::abs(before)));
    // Velocity now reads through the left axis and altitude through the
    // right one: the read-outs are those axes' values at the pixel's height.
    auto readOut = [](const QString& text, const QString& prefix, const QString& unit) {
      return QString(text).remove(prefix).remove(unit).remove(QLatin1Char(',')).toDouble();
    };
    auto axisValueAt = [&](ChartAxis axis) {
      const auto [bottom, top] = chart().AxisRange(axis);
      const QRectF area = chart().PlotRect();
      // The pixel's height maps linearly onto the axis range: the top of the plot reads the axis
      // top and the bottom reads the axis bottom.
      return top - (pixel.y() - area.top()) / area.height() * (top - bottom);
    };
    const auto [leftBottom, leftTop] = chart().AxisRange(ChartAxis::Left);
    const auto [rightBottom, rightTop] = chart().AxisRange(ChartAxis::Right);
    // One pixel's worth of each axis's range is the allowed error for that axis's read-out.
    const double leftPixel = (leftTop - leftBottom) / chart().PlotRect().height();
    const double rightPixel = (rightTop - rightBottom) / chart().PlotRect().height();
    QVERIFY(std::abs(readOut(graph_->VALabel->text(), "Acc/Vel: ", " ft/s(/s)") -
                     axisValueAt(ChartAxis::Left)) <= leftPixel);
    QVERIFY(std::abs(readOut(graph_->AltLabel->text(), "Altitude: ", " ft") -
                     axisValueAt(ChartAxis::Right)) <= rightPixel);

    const QString alt = graph_->AltLabel->text();
    // (1, 1) lies outside the plot, so the cross-hair is cleared but the last read-outs stay.
    graph_->Chart1MouseMove(QPoint(1, 1));
    QVERIFY(!graph_->CrossHairPosition().has_value());
    QVERIFY(!chart().CrossHair().has_value());
    QCOMPARE(graph_->AltLabel->text(), alt);
  }

  void FormatsReadOutsWithGroupingAndThreeDecimals_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Grouping commas, at most three decimals, trailing zeros dropped. A value that rounds to zero
    // loses its minus sign.
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("tiny negative") << -0.0001 << "0";
    QTest::newRow("fraction") << 0.5 << "0.5";
    QTest::newRow("rounded") << 12.34567 << "12.346";
    QTest::newRow("thousands") << 1234567.891 << "1,234,567.891";
    QTest::newRow("negative") << -1234.5 << "-1,234.5";
    QTest::newRow("three digits") << 999.0 << "999";
  }
  void FormatsReadOutsWithGroupingAndThreeDecimals() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(KavroChart::FormatValue(value), text);
  }

  void PrintsBothResolutionsIntoAPdf() {
    ShowGraph();
    QPrinter& printer = run_->window->Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = QString::fromStdString(dir_->file("chart.pdf"));
    printer.setOutputFileName(pdf);
    graph_->HighRes1Click();
    // HighRes1Click sets the print resolution to -50, and the PDF must hold more than 1000 bytes.
    // LoRes1Click sets it to 0.
    QCOMPARE(chart().PrintResolution(), -50);
    QVERIFY(QFileInfo(pdf).size() > 1000);
    graph_->LoRes1Click();
    QCOMPARE(chart().PrintResolution(), 0);
    QVERIFY(graph_->isVisible());

    // A printer that cannot be started says so.
    printer.setOutputFileName(QString::fromStdString(dir_->file("missing/chart.pdf")));
    run_->dialogs.calls.clear();
    graph_->LoRes1Click();
    QCOMPARE(run_->dialogs.MessageLines(),
             QStringList{"Print: Nothing was printed: the printer could not be started."});
    QVERIFY(graph_->isVisible());
  }

  void SavesABitmapOfTheChartsSize() {
    ShowGraph();
    const QString bmp = QString::fromStdString(dir_->file("graph.bmp"));
    run_->dialogs.calls.clear();
    run_->dialogs.fileAnswers = {bmp};
    graph_->ChartSaveSpeedButtonClick();
    const DialogCall& dialog = run_->dialogs.calls.at(0);
    QCOMPARE(dialog.kind, DialogCall::SaveFile);
    QCOMPARE(dialog.caption, QStringLiteral(".bmp"));
    QVERIFY(dialog.text.startsWith(QStringLiteral("Bitmap Files (*.bmp)|*.bmp")));
    QVERIFY(dialog.overwritePrompt);
    const std::vector<uint8_t> bytes = ReadBytes(bmp.toStdString());
    // The file begins with the bitmap signature "BM".
    QVERIFY(bytes.size() > 2 && bytes[0] == 'B' && bytes[1] == 'M');
    QImageReader reader(bmp);
    QCOMPARE(reader.format(), QByteArray("bmp"));
    const QImage image = reader.read();
    QCOMPARE(image.size(), chart().size());

    // A cancelled dialog writes nothing.
    graph_->ChartSaveSpeedButtonClick();
    // The cancelled save adds one dialog call and no file, making two calls in all.
    QCOMPARE(run_->dialogs.calls.size(), size_t{2});

    // The same dialog saves a PNG when the name asks for one.
    const QString png = QString::fromStdString(dir_->file("graph.png"));
    run_->dialogs.fileAnswers = {png};
    graph_->ChartSaveSpeedButtonClick();
    QImageReader pngReader(png);
    QCOMPARE(pngReader.format(), QByteArray("png"));
    QCOMPARE(pngReader.read().size(), chart().size());
  }

  void ColoursReachTheSettings() {
    ShowGraph();
    // The colour answers are used in order: background first, then cross-hair. Settings store the
    // colour with red in the low byte: (1, 2, 3) becomes 0x030201, and (255, 0, 0) becomes
    // 0x0000FF.
    run_->dialogs.colourAnswers = {QColor(1, 2, 3), QColor(255, 0, 0)};
    graph_->ChartBackground1Click();
    graph_->CrossHairs1Click();
    QCOMPARE(chart().BackWallColour(), QColor(1, 2, 3));
    QCOMPARE(run_->window->context().settings().ChartBackgroundColor, 0x030201);
    QCOMPARE(run_->window->context().settings().ChartCrossHairColor, 0x0000FF);
    graph_->Chart1MouseMove(chart().PlotRect().center().toPoint());
    QCOMPARE(graph_->CrossHairColour(), QColor(255, 0, 0));
  }
};

KAVRO_APP_TEST(ChartFormTest);

} // namespace kavro::test

#include "chart_form_test.moc"
