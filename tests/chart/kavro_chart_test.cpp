#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QChart>
#include <QCoreApplication>
#include <QImage>
#include <QLegend>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>
#include <QXYSeries>

#include "app/app_test_support.h"
#include "chart/kavro_chart.h"

namespace kavro::test {

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// Pixels of exactly this colour inside a region of the image.
int CountColour(const QImage& image, const QColor& colour, const QRect& region) {
  int count = 0;
  const QRect inside = region.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x)
      count += image.pixelColor(x, y) == colour ? 1 : 0;
  }
  return count;
}

// Whether the pixels of a colour around a pixel form a cross mark: around
// the middle of the mark they lie along the two diagonals, not straight
// above, below or beside it.
bool IsCross(const QImage& image, QPoint pixel, const QColor& colour) {
  std::vector<QPointF> marked;
  QPointF middle;
  for (int dy = -6; dy <= 6; ++dy) {
    for (int dx = -6; dx <= 6; ++dx) {
      if (image.pixelColor(pixel + QPoint(dx, dy)) == colour) {
        marked.emplace_back(dx, dy);
        middle += QPointF(dx, dy);
      }
    }
  }
  if (marked.size() < 12)
    return false;
  middle /= static_cast<double>(marked.size());
  if (std::abs(middle.x()) > 1.5 || std::abs(middle.y()) > 1.5)
    return false;
  int offDiagonals = 0;
  for (const QPointF& at : marked) {
    const QPointF d = at - middle;
    offDiagonals += std::abs(std::abs(d.x()) - std::abs(d.y())) > 1.5 ? 1 : 0;
  }
  return offDiagonals * 5 <= static_cast<int>(marked.size());
}

// Pixels mostly blue, as a blue line looks once scaled and blended.
int CountBluish(const QImage& image, const QRect& region) {
  int count = 0;
  const QRect inside = region.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      count += c.blue() > 150 && c.red() < 150 && c.green() < 150 ? 1 : 0;
    }
  }
  return count;
}

// Runs of rows below a given row that hold dark (text) pixels, as first and
// last row, with the horizontal extent of their dark pixels.
struct TextBand {
  int top = 0;
  int bottom = 0;
  int left = 0;
  int right = 0;
};
std::vector<TextBand> TextBandsBelow(const QImage& image, int from) {
  std::vector<TextBand> bands;
  bool inBand = false;
  for (int y = from; y < image.height(); ++y) {
    int left = image.width();
    int right = -1;
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 128) {
        left = std::min(left, x);
        right = x;
      }
    }
    if (right < 0) {
      inBand = false;
      continue;
    }
    if (!inBand)
      bands.push_back({y, y, left, right});
    TextBand& band = bands.back();
    band.bottom = y;
    band.left = std::min(band.left, left);
    band.right = std::max(band.right, right);
    inBand = true;
  }
  return bands;
}

std::vector<QPointF> Diagonal(int count, double to) {
  std::vector<QPointF> points;
  for (int i = 0; i < count; ++i)
    points.emplace_back(to * i / (count - 1), to * i / (count - 1));
  return points;
}

} // namespace

// A bare chart as the chart windows use it, shown offscreen.
class KavroChartTest : public QObject {
  Q_OBJECT

  std::unique_ptr<KavroChart> chart_;

  KavroChart& chart() { return *chart_; }
  QXYSeries* Drawn(int series) {
    return qobject_cast<QXYSeries*>(chart().chart()->series().at(series));
  }
  // Lets the chart lay itself out and hand the series to Qt Charts, without
  // running any timer.
  void Settle() {
    QCoreApplication::sendPostedEvents();
    chart().Flush();
    QCoreApplication::sendPostedEvents();
  }

private slots:
  void init() {
    chart_ = std::make_unique<KavroChart>();
    chart_->resize(640, 400);
    chart_->show();
    QVERIFY(QTest::qWaitForWindowExposed(chart_.get()));
  }
  void cleanup() { chart_.reset(); }

  void PointSeriesKeepsEveryPointAndDrawsCrosses() {
    const int picks = chart().AddPointSeries("Picks", kRed, ChartAxis::Left);
    chart().SetAxisRange(ChartAxis::Bottom, 0, 100);
    chart().SetAxisRange(ChartAxis::Left, 0, 100);
    // Far more points than a line series keeps per pixel column, in a row at
    // the bottom, and one pick on its own in the middle.
    std::vector<QPointF> points;
    for (int i = 0; i < 4000; ++i)
      points.emplace_back(i / 40.0, 5);
    points.emplace_back(50, 50);
    chart().SetSeriesData(picks, points);
    Settle();
    QCOMPARE(chart().PointCount(picks), 4001);
    QCOMPARE(chart().Point(picks, 4000), QPointF(50, 50));
    QVERIFY(qobject_cast<QScatterSeries*>(Drawn(picks)) != nullptr);
    QCOMPARE(Drawn(picks)->count(), 4001);

    const QPoint pick = chart().PointPixel(picks, 4000).toPoint();
    QVERIFY(IsCross(chart().RenderImage(chart().size()), pick, kRed));
    // Recoloured, the marks are drawn again in the new colour.
    chart().SetSeriesColour(picks, kBlue);
    QCOMPARE(chart().SeriesColour(picks), kBlue);
    const QImage image = chart().RenderImage(chart().size());
    QVERIFY(IsCross(image, pick, kBlue));
    QCOMPARE(CountColour(image, kRed, QRect(pick - QPoint(6, 6), QSize(13, 13))), 0);
  }

  void FixedRangeStaysAndAutomaticRangesFollowTheData() {
    const int line = chart().AddLineSeries("Thrust", kBlue, ChartAxis::Left);
    chart().SetAxisRange(ChartAxis::Left, 0, 100);
    std::vector<QPointF> points;
    for (int i = 0; i <= 20; ++i)
      points.emplace_back(i, -50 + 25 * i); // -50 .. 450
    chart().SetSeriesData(line, points);
    Settle();
    QVERIFY(!chart().AxisAutomatic(ChartAxis::Left));
    QCOMPARE(chart().AxisRange(ChartAxis::Left), std::make_pair(0.0, 100.0));
    // The fixed range is what is drawn: y = 100 at the top of the plot.
    QVERIFY(std::abs(chart().PointPixel(line, 6).y() - chart().PlotRect().top()) <= 1);
    // The bottom axis is automatic: it spans the data and follows it.
    auto [low, high] = chart().AxisRange(ChartAxis::Bottom);
    QVERIFY(low <= 0 && high >= 20 && high < 40);
    points.emplace_back(75, 0);
    chart().SetSeriesData(line, points);
    std::tie(low, high) = chart().AxisRange(ChartAxis::Bottom);
    QVERIFY(low <= 0 && high >= 75 && high < 150);
    QCOMPARE(chart().AxisRange(ChartAxis::Left), std::make_pair(0.0, 100.0));
    // Made automatic again, the vertical axis takes in all of the data.
    chart().SetAxisAutomatic(ChartAxis::Left, true);
    std::tie(low, high) = chart().AxisRange(ChartAxis::Left);
    QVERIFY(low <= -50 && high >= 450);
  }

  void AnAutomaticAxisEndsWithinOneRoundTickOfItsData_data() {
    QTest::addColumn<double>("lowest");
    QTest::addColumn<double>("highest");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("ticks");
    // A 163.7 s flight: not 0 to 200 in fifties.
    QTest::newRow("flight time") << 0.0 << 163.7 << 0.0 << 175.0 << 8;
    QTest::newRow("altitude on a tick") << 0.0 << 3000.0 << 0.0 << 3000.0 << 7;
    QTest::newRow("velocity below zero") << -48.0 << 512.0 << -100.0 << 600.0 << 8;
    QTest::newRow("small") << 0.02 << 0.93 << 0.0 << 1.0 << 6;
    QTest::newRow("far from zero") << 1001.5 << 1009.2 << 1000.0 << 1010.0 << 6;
  }
  void AnAutomaticAxisEndsWithinOneRoundTickOfItsData() {
    QFETCH(double, lowest);
    QFETCH(double, highest);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, ticks);
    const int line = chart().AddLineSeries("Data", kRed, ChartAxis::Left);
    chart().SetSeriesData(line, {{lowest, lowest}, {highest, highest}});
    Settle();
    for (ChartAxis axis : {ChartAxis::Bottom, ChartAxis::Left}) {
      const auto [start, end] = chart().AxisRange(axis);
      QVERIFY2(std::abs(start - low) < 1e-9 && std::abs(end - high) < 1e-9,
               qPrintable(QStringLiteral("%1 to %2").arg(start).arg(end)));
      const double tick = chart().AxisTickInterval(axis);
      QCOMPARE(qRound((end - start) / tick) + 1, ticks);
      QVERIFY(lowest - start < tick && end - highest < tick);
    }
  }

  void AFixedLowerEndStaysWhileTheUpperFollowsInIncrements_data() {
    QTest::addColumn<double>("highestX");
    QTest::addColumn<double>("upperEnd");
    QTest::addColumn<double>("tick");
    QTest::newRow("subsonic") << 0.87 << 0.9 << 0.1;
    QTest::newRow("on a tick") << 0.6 << 0.6 << 0.1;
    QTest::newRow("two-tenths ticks") << 1.65 << 1.7 << 0.1;
    // Thirty tenths would run into each other: every fifth tenth instead.
    QTest::newRow("supersonic") << 3.4 << 3.4 << 0.5;
    QTest::newRow("below the fixed end") << 0.1 << 1.2 << 0.1;
  }
  void AFixedLowerEndStaysWhileTheUpperFollowsInIncrements() {
    QFETCH(double, highestX);
    QFETCH(double, upperEnd);
    QFETCH(double, tick);
    const int points = chart().AddPointSeries("Raw", kRed, ChartAxis::Left);
    chart().SetAxisIncrement(ChartAxis::Bottom, 0.1);
    chart().SetAxisMinimum(ChartAxis::Bottom, 0.2);
    chart().SetSeriesData(points, {{0.05, 0.7}, {highestX, 0.5}});
    Settle();
    const auto [low, high] = chart().AxisRange(ChartAxis::Bottom);
    QCOMPARE(low, 0.2);
    QVERIFY2(std::abs(high - upperEnd) < 1e-9, qPrintable(QString::number(high)));
    QVERIFY(std::abs(chart().AxisTickInterval(ChartAxis::Bottom) - tick) < 1e-9);
    // A zoom and its undoing come back to the same ends.
    const QRectF plot = chart().PlotRect();
    chart().ZoomToPixels(plot.adjusted(plot.width() / 4, 10, -plot.width() / 4, -10));
    Settle();
    QVERIFY(chart().IsZoomed());
    chart().UndoZoom();
    QCOMPARE(chart().AxisRange(ChartAxis::Bottom).first, 0.2);
    QVERIFY(std::abs(chart().AxisRange(ChartAxis::Bottom).second - upperEnd) < 1e-9);
    // Released, both ends follow the data again.
    chart().SetAxisMinimum(ChartAxis::Bottom, std::nullopt);
    QVERIFY(chart().AxisRange(ChartAxis::Bottom).first <= 0.05);
  }

  void CrossHairShowsItsColourOverTheBackWallAndLeavesTheCache() {
    const int line = chart().AddLineSeries("Line", kBlue, ChartAxis::Left);
    chart().SetSeriesWidth(line, 3);
    QCOMPARE(chart().SeriesWidth(line), 3);
    chart().SetAxisRange(ChartAxis::Bottom, 0, 10);
    chart().SetAxisRange(ChartAxis::Left, 0, 10);
    chart().SetAxisGrid(ChartAxis::Bottom, false);
    chart().SetAxisGrid(ChartAxis::Left, false);
    chart().SetSeriesData(line, {{0, 5}, {10, 5}});
    const QColor wall(40, 90, 200);
    chart().SetBackWallColour(wall);
    Settle();
    chart().repaint();
    const int renders = chart().RenderCount();
    const QRectF plot = chart().PlotRect();
    const QPoint at(static_cast<int>(plot.left() + plot.width() / 3),
                    static_cast<int>(plot.top() + plot.height() / 4));
    const QColor colour(255, 255, 0);
    chart().SetCrossHair(at, colour, Qt::SolidLine);
    const QImage shown = chart().grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    auto pixel = [&](double x, double y) {
      return shown.pixelColor(QPoint(static_cast<int>(x * ratio), static_cast<int>(y * ratio)));
    };
    // Over the back wall the lines are the cross-hair colour, on both lines.
    QCOMPARE(pixel(at.x(), plot.top() + 5), colour);
    QCOMPARE(pixel(plot.left() + 5, at.y()), colour);
    // Over the 3-pixel curve the line is the curve's colour turned by both.
    const double curveY = chart().PointPixel(line, 0).y();
    const QRgb expected = (kBlue.rgb() ^ wall.rgb() ^ colour.rgb()) | 0xFF000000;
    QCOMPARE(pixel(at.x(), curveY).rgb(), expected);
    // Away from the lines the picture is the cached one, drawn once.
    QCOMPARE(pixel(at.x() + 8, plot.top() + 5), wall);
    QCOMPARE(chart().RenderCount(), renders);
    chart().SetCrossHair(std::nullopt, colour, Qt::SolidLine);
    QCOMPARE(chart().grab().toImage().pixelColor(QPoint(
                 static_cast<int>(at.x() * ratio), static_cast<int>((plot.top() + 5) * ratio))),
             wall);
  }

  void FootTextIsCentredBelowTheAxisTitle() {
    const int line = chart().AddLineSeries("Thrust", kBlue, ChartAxis::Left);
    chart().SetSeriesData(line, Diagonal(50, 10));
    chart().SetAxisTitle(ChartAxis::Bottom, "Time");
    Settle();
    const int width = chart().width();
    const auto before = TextBandsBelow(chart().RenderImage(chart().size()),
                                       static_cast<int>(chart().PlotRect().bottom()) + 2);
    chart().SetFootText("Total impulse 41.3 N s");
    QCOMPARE(chart().FootText(), QStringLiteral("Total impulse 41.3 N s"));
    Settle();
    const QImage image = chart().RenderImage(chart().size());
    const auto after = TextBandsBelow(image, static_cast<int>(chart().PlotRect().bottom()) + 2);
    // One more line of text, the last one, apart from the axis title and
    // centred across the chart.
    QCOMPARE(after.size(), before.size() + 1);
    const TextBand& foot = after.back();
    QVERIFY(foot.top > after.at(after.size() - 2).bottom + 1);
    QVERIFY(foot.bottom < image.height() - 1);
    QVERIFY(std::abs((foot.left + foot.right) / 2 - width / 2) <= 4);
    QVERIFY(foot.right - foot.left > 60);
  }

  void LegendOffLeavesNoSeriesNamesBesideThePlot() {
    const int red = chart().AddLineSeries("Altitude", kRed, ChartAxis::Left);
    const int blue = chart().AddLineSeries("Velocity", kBlue, ChartAxis::Right);
    chart().SetSeriesData(red, Diagonal(50, 10));
    chart().SetSeriesData(blue, Diagonal(50, 20));
    Settle();
    const QRectF plotWithLegend = chart().PlotRect();
    auto outsidePlot = [this](const QImage& image, const QColor& colour) {
      const QRect plot = chart().PlotRect().toAlignedRect().adjusted(-3, -3, 3, 3);
      return CountColour(image, colour, image.rect()) - CountColour(image, colour, plot);
    };
    QImage image = chart().RenderImage(chart().size());
    QVERIFY(outsidePlot(image, kRed) > 0);
    QVERIFY(outsidePlot(image, kBlue) > 0);

    chart().SetLegendVisible(false);
    Settle();
    image = chart().RenderImage(chart().size());
    QCOMPARE(outsidePlot(image, kRed), 0);
    QCOMPARE(outsidePlot(image, kBlue), 0);
    // The room of the legend goes to the plot.
    QVERIFY(chart().PlotRect().width() > plotWithLegend.width() + 20);
  }

  // A series left out of the legend stays out when it is hidden and shown
  // again; a series taken off leaves neither curve nor legend entry, and
  // the series after it answer to the numbers one lower.
  void SeriesLeaveTheLegendOrTheChart() {
    const int red = chart().AddLineSeries("Altitude", kRed, ChartAxis::Left);
    const int blue = chart().AddLineSeries("Velocity", kBlue, ChartAxis::Right);
    const QColor green(0, 160, 0);
    const int last = chart().AddLineSeries("Acceleration", green, ChartAxis::Right);
    for (int series : {red, blue, last})
      chart().SetSeriesData(series, Diagonal(50, 10 * (series + 1)));
    Settle();
    auto outsidePlot = [this](const QColor& colour) {
      const QImage image = chart().RenderImage(chart().size());
      const QRect plot = chart().PlotRect().toAlignedRect().adjusted(-3, -3, 3, 3);
      return CountColour(image, colour, image.rect()) - CountColour(image, colour, plot);
    };
    QVERIFY(outsidePlot(kBlue) > 0);

    chart().SetSeriesInLegend(blue, false);
    chart().SetSeriesActive(blue, false);
    chart().SetSeriesActive(blue, true);
    Settle();
    QVERIFY(!chart().SeriesInLegend(blue));
    QCOMPARE(outsidePlot(kBlue), 0);
    QVERIFY(outsidePlot(kRed) > 0);

    chart().RemoveSeries(red);
    Settle();
    QCOMPARE(chart().SeriesCount(), 2);
    QCOMPARE(chart().chart()->series().size(), qsizetype(2));
    QCOMPARE(chart().SeriesTitle(0), QStringLiteral("Velocity"));
    QCOMPARE(chart().SeriesTitle(1), QStringLiteral("Acceleration"));
    QCOMPARE(chart().PointCount(1), 50);
    QVERIFY(!chart().SeriesInLegend(0));
    QCOMPARE(
        CountColour(chart().RenderImage(chart().size()), kRed, QRect(QPoint(0, 0), chart().size())),
        0);
    QVERIFY(outsidePlot(green) > 0);
  }

  void RenderImageDrawsTheWholeChartAtTheGivenSize_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("larger") << QSize(1100, 700);
    QTest::newRow("smaller") << QSize(320, 200);
    QTest::newRow("wider") << QSize(1200, 300);
  }
  void RenderImageDrawsTheWholeChartAtTheGivenSize() {
    QFETCH(QSize, size);
    const int line = chart().AddLineSeries("Drag", kBlue, ChartAxis::Left);
    chart().SetSeriesData(line, Diagonal(200, 100));
    Settle();
    const QRectF plot = chart().PlotRect();
    const QImage image = chart().RenderImage(size);
    QCOMPARE(image.size(), size);
    // The whole chart is scaled into the picture: both ends of the curve are
    // where the screen has them, in proportion.
    const double sx = double(size.width()) / chart().width();
    const double sy = double(size.height()) / chart().height();
    for (int index : {0, 199}) {
      const QPointF end = chart().PointPixel(line, index);
      const QPoint at(std::lround(end.x() * sx), std::lround(end.y() * sy));
      QVERIFY2(CountBluish(image, QRect(at - QPoint(3, 3), QSize(7, 7))) > 0,
               qPrintable(QString::number(index)));
    }
    // The chart on screen keeps its own layout.
    QCOMPARE(chart().PlotRect(), plot);
  }

  void PausedUpdatesDrawNothingUntilResumed() {
    const int red = chart().AddLineSeries("Altitude", kRed, ChartAxis::Left);
    const int blue = chart().AddLineSeries("Velocity", kBlue, ChartAxis::Right);
    Settle();
    chart().viewport()->repaint();
    const int renders = chart().RenderCount();

    chart().BeginUpdate();
    chart().BeginUpdate();
    chart().SetSeriesData(red, Diagonal(1000, 10));
    chart().SetSeriesData(blue, Diagonal(1000, 30));
    chart().SetTitle("Bulk");
    chart().EndUpdate(); // still paused: the outer pause holds
    for (int i = 0; i < 100; ++i)
      chart().AppendPoint(red, QPointF(10 + i, 10));
    // Whatever the event loop and the pacing timer do meanwhile, nothing is
    // drawn.
    QTest::qWait(100);
    chart().viewport()->repaint();
    QCOMPARE(chart().RenderCount(), renders);

    chart().EndUpdate();
    chart().viewport()->repaint();
    QVERIFY(chart().RenderCount() > renders);
    QCOMPARE(chart().PointCount(red), 1100);
    QVERIFY(chart().AxisRange(ChartAxis::Bottom).second >= 109);
    QVERIFY(Drawn(red)->count() > 0);
    QVERIFY(Drawn(blue)->count() > 0);
  }

  void LongSeriesIsThinnedButReadThroughItsFullData() {
    const int line = chart().AddLineSeries("Altitude", kBlue, ChartAxis::Left);
    std::vector<QPointF> points;
    for (int i = 0; i < 16384; ++i)
      points.emplace_back(i, (i * 7919) % 100); // noise in every pixel column
    points[9001].setY(1000);                    // one-sample spike and dip
    points[12000].setY(-1000);
    chart().SetAxisRange(ChartAxis::Bottom, 0, 16383);
    chart().SetSeriesData(line, points);
    Settle();
    const double columns = chart().chart()->plotArea().width();
    const QList<QPointF> drawn = Drawn(line)->points();
    QVERIFY2(drawn.size() >= 2 * columns - 4 && drawn.size() <= 2 * columns + 4,
             qPrintable(QStringLiteral("%1 points for %2 columns").arg(drawn.size()).arg(columns)));
    // The lowest and highest of each column are kept, so no spike is lost.
    QVERIFY(drawn.contains(points[9001]));
    QVERIFY(drawn.contains(points[12000]));

    // Pixels and values go through the full data, by its own indices.
    QCOMPARE(chart().PointCount(line), 16384);
    const QRectF plot = chart().PlotRect();
    const auto [bottom, top] = chart().AxisRange(ChartAxis::Left);
    const double xPerPixel = 16383 / plot.width();
    const double yPerPixel = (top - bottom) / plot.height();
    for (int index : {0, 5000, 9001, 12000, 16383}) {
      const QPointF pixel = chart().PointPixel(line, index);
      const QPointF value = chart().PixelToValue(line, pixel);
      QVERIFY2(std::abs(value.x() - points[index].x()) <= 1.5 * xPerPixel,
               qPrintable(QString::number(index)));
      QVERIFY2(std::abs(value.y() - points[index].y()) <= 1.5 * yPerPixel,
               qPrintable(QString::number(index)));
    }

    // A curve whose x falls (drag against Mach through the coast) is drawn
    // whole rather than thinned by columns it does not run along.
    std::reverse(points.begin(), points.end());
    chart().SetSeriesData(line, points);
    Settle();
    QCOMPARE(Drawn(line)->points().size(), qsizetype{16384});
  }

  void ZoomByKeepsItsExactRangeAndUndoes_data() {
    QTest::addColumn<QList<double>>("factors");
    QTest::newRow("in 110 %") << QList<double>{1.1};
    QTest::newRow("out 90 %") << QList<double>{0.9};
    QTest::newRow("in, in, out") << QList<double>{1.1, 1.1, 0.9};
  }
  void ZoomByKeepsItsExactRangeAndUndoes() {
    QFETCH(QList<double>, factors);
    const int line = chart().AddLineSeries("Altitude", kBlue, ChartAxis::Left);
    chart().SetSeriesData(line, Diagonal(500, 100));
    Settle();
    const auto [left0, right0] = chart().AxisRange(ChartAxis::Bottom);
    const auto [bottom0, top0] = chart().AxisRange(ChartAxis::Left);
    double scale = 1;
    for (double factor : factors) {
      chart().ZoomBy(factor);
      scale *= factor;
      // No rounding out to nice numbers afterwards, which would undo a
      // small step.
      QTest::qWait(0);
      Settle();
    }
    QVERIFY(chart().IsZoomed());
    for (auto [axis, low0, high0] : {std::tuple{ChartAxis::Bottom, left0, right0},
                                     std::tuple{ChartAxis::Left, bottom0, top0}}) {
      const auto [low, high] = chart().AxisRange(axis);
      const double span0 = high0 - low0;
      QVERIFY2(std::abs((high - low) - span0 / scale) < span0 * 1e-9,
               qPrintable(QStringLiteral("%1 to %2").arg(low).arg(high)));
      QVERIFY(std::abs((low + high) / 2 - (low0 + high0) / 2) < span0 * 1e-9);
    }
    // The labels fall on round steps although the range ends do not.
    auto* time = qobject_cast<QValueAxis*>(chart().chart()->axes(Qt::Horizontal).first());
    QCOMPARE(time->tickType(), QValueAxis::TicksDynamic);
    const double step = time->tickInterval();
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
    QVERIFY2(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
                 std::abs(mantissa - 5) < 1e-9,
             qPrintable(QString::number(step)));
    chart().UndoZoom();
    Settle();
    QVERIFY(!chart().IsZoomed());
    QCOMPARE(chart().AxisRange(ChartAxis::Bottom), std::make_pair(left0, right0));
    QCOMPARE(chart().AxisRange(ChartAxis::Left), std::make_pair(bottom0, top0));
    QCOMPARE(time->tickType(), QValueAxis::TicksFixed);
  }

  void ClickWithoutADragNeverZooms_data() {
    QTest::addColumn<QPoint>("drag");
    QTest::addColumn<bool>("clicked");
    QTest::newRow("still") << QPoint(0, 0) << true;
    QTest::newRow("a shaking hand") << QPoint(2, 1) << true;
    QTest::newRow("a drag") << QPoint(60, 40) << false;
  }
  void ClickWithoutADragNeverZooms() {
    QFETCH(QPoint, drag);
    QFETCH(bool, clicked);
    const int line = chart().AddLineSeries("Altitude", kBlue, ChartAxis::Left);
    chart().SetSeriesData(line, Diagonal(500, 100));
    Settle();
    QSignalSpy clicks(&chart(), &KavroChart::Clicked);
    const QPoint from = chart().PlotRect().center().toPoint();
    QWidget* viewport = chart().viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, from + drag, viewport->mapToGlobal(from + drag),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + drag);
    Settle();
    QCOMPARE(clicks.count(), clicked ? 1 : 0);
    if (clicked)
      QCOMPARE(clicks.first().first().toPoint(), from + drag);
    QCOMPARE(chart().IsZoomed(), !clicked);
  }

  void CrossHairDrawsOnlyTheLinesAskedFor_data() {
    QTest::addColumn<int>("lines");
    QTest::newRow("both") << int(Qt::Horizontal | Qt::Vertical);
    QTest::newRow("vertical") << int(Qt::Vertical);
    QTest::newRow("horizontal") << int(Qt::Horizontal);
  }
  void CrossHairDrawsOnlyTheLinesAskedFor() {
    QFETCH(int, lines);
    Settle();
    const QRect plot = chart().PlotRect().toRect();
    const QPoint at = plot.center();
    chart().SetCrossHair(at, kRed, Qt::SolidLine, Qt::Orientations(lines));
    const QImage image = chart().grab().toImage();
    QCOMPARE(chart().CrossHairColour(), kRed);
    const qreal ratio = image.devicePixelRatio();
    const QRect column(QPoint(at.x(), plot.top() + 2) * ratio, QSize(1, plot.height() - 4) * ratio);
    const QRect row(QPoint(plot.left() + 2, at.y()) * ratio, QSize(plot.width() - 4, 1) * ratio);
    QCOMPARE(CountColour(image, kRed, column) > column.height() / 2, bool(lines & Qt::Vertical));
    QCOMPARE(CountColour(image, kRed, row) > row.width() / 2, bool(lines & Qt::Horizontal));
  }
};

KAVRO_APP_TEST(KavroChartTest);

} // namespace kavro::test

#include "kavro_chart_test.moc"
