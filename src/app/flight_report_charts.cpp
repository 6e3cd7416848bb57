#include "app/flight_report_charts.h"

#include <algorithm>

#include <QAbstractAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QLegend>

#include "analysis/drag_files.h"
#include "app/report_style.h"
#include "chart/axis_ticks.h"
#include "views/analysis/analysis_window_parts.h"
#include "views/flight/flight_series.h"

namespace kavro {
namespace {

// The charts' text in layout pixels (about 4.2 to the millimetre): 7 to 9
// points on paper.
constexpr double kTitlePixels = 15;
constexpr double kAxisTitlePixels = 13;
constexpr double kLabelPixels = 12;

// The report's own type and colours on every part of the chart: nothing
// comes from the desktop's font or palette.
void Dress(KavroChart& chart) {
  QChart& plot = *chart.chart();
  chart.setPalette(QPalette(kReportPaper));
  chart.SetBackWallColour(kReportPaper);
  plot.setBackgroundBrush(kReportPaper);
  plot.setTitleFont(ReportPixelFont(kTitlePixels, true));
  plot.setTitleBrush(kReportInk);
  plot.legend()->setFont(ReportPixelFont(kLabelPixels));
  plot.legend()->setLabelColor(kReportInk);
  for (QAbstractAxis* axis : plot.axes()) {
    axis->setTitleFont(ReportPixelFont(kAxisTitlePixels, true));
    axis->setTitleBrush(kReportInk);
    axis->setLabelsFont(ReportPixelFont(kLabelPixels));
    axis->setLabelsColor(kReportInk);
  }
}

// A chart laid out at the size and never shown: a hidden view does not
// resize its chart, so the chart is given the size itself.
std::unique_ptr<KavroChart> OffscreenChart(QSize layout) {
  auto chart = std::make_unique<KavroChart>();
  chart->resize(layout);
  chart->chart()->resize(QSizeF(layout));
  // Dressed and framed before the data comes: the curves are thinned to the
  // plot's width, which the type and the margins decide. On paper the
  // section rules frame the charts: no window border to keep.
  Dress(*chart);
  chart->chart()->setMargins(QMargins(2, 2, 2, 2));
  chart->BeginUpdate();
  return chart;
}

std::unique_ptr<KavroChart> Finish(std::unique_ptr<KavroChart> chart) {
  chart->EndUpdate();
  chart->chart()->layout()->activate();
  chart->Flush();
  return chart;
}

} // namespace

// The report's graph is narrow beside a window's: fewer ticks keep its
// labels apart.
constexpr int kReportTimeIntervals = 6;

GraphSpan ReportGraphSpan(const RocketDB& db, const FlightEstimate& estimate) {
  const double end = static_cast<double>(db.SampleCount) * db.SamplePeriod;
  const double launch = estimate.LaunchTime.value.value_or(0.0);
  double landing = end;
  if (estimate.LandingTime.value)
    landing = *estimate.LandingTime.value;
  else if (db.LandingIndex > 0)
    landing = static_cast<double>(db.LandingIndex) * db.SamplePeriod;
  if (landing <= launch)
    return {0, end, 0};
  // Enough of the pad and of the ground to see where the flight begins and
  // ends: a twentieth of the flight, at least two seconds; the ends on whole
  // ticks so that the axis reads as a person would label it.
  const double margin = std::max(2.0, (landing - launch) / 20);
  const AxisTicks ticks = NiceAxisTicks(launch - margin, landing + margin, kReportTimeIntervals);
  const double step = (ticks.high - ticks.low) / ticks.intervals;
  return {std::max(0.0, ticks.low), std::min(end, ticks.high), step};
}

std::unique_ptr<KavroChart> MakeReportFlightGraph(const RocketDB& db,
                                                  const FlightEstimate& estimate, QSize layout,
                                                  const DisplayUnits& units) {
  auto chart = OffscreenChart(layout);
  const double period = db.SamplePeriod;
  const int apogee = db.ApogeeDetectIndex;
  const double offset = db.OnPadIsZeroG != 0 ? 0.0 : kOneGOffset;
  struct Curve {
    const char* title;
    QColor colour;
    ChartAxis axis;
    std::vector<QPointF> points;
    bool dashed;
  };
  const Curve curves[] = {
      {"BaroAlt", kBaroAltitudeColour, ChartAxis::Left, SeriesPoints(db.BaroAltitude, period),
       false},
      {"AccAlt", kInertialAltitudeColour, ChartAxis::Left,
       SeriesPoints(db.InertialAltitude, period, apogee), false},
      {"Velocity", kVelocityColour, ChartAxis::Right, SeriesPoints(db.Velocity, period, apogee),
       false},
      {"Acceleration", kAccelerationColour, ChartAxis::Right,
       SeriesPoints(db.Acceleration, period, kAllPoints, offset), false},
      {"Best estimate altitude", kEstimateAltitudeColour, ChartAxis::Left,
       SeriesPoints(estimate.Altitude, period), true},
      {"Best estimate velocity", kEstimateVelocityColour, ChartAxis::Right,
       SeriesPoints(estimate.Velocity, period), true},
  };
  for (const Curve& curve : curves) {
    // A flight the estimate found no launch in has no estimate curves.
    if (curve.points.empty())
      continue;
    const int series =
        chart->AddLineSeries(QString::fromLatin1(curve.title), curve.colour, curve.axis);
    if (curve.dashed) {
      chart->SetSeriesStyle(series, Qt::DashLine);
      chart->SetSeriesWidth(series, 2);
    }
    // Velocity and acceleration share the right axis and its unit of
    // length.
    const DisplayUnit& unit = curve.axis == ChartAxis::Left ? units.altitude : units.velocity;
    std::vector<QPointF> points = curve.points;
    for (QPointF& point : points)
      point.setY(unit.From(point.y()));
    chart->SetSeriesData(series, points);
  }
  chart->SetAxisTitle(ChartAxis::Bottom, QStringLiteral("MET (s)"));
  chart->SetAxisTitle(ChartAxis::Left,
                      QStringLiteral("Altitude (%1)").arg(QString::fromUtf8(units.altitude.name)));
  // Short enough to stand whole beside the graph's height.
  chart->SetAxisTitle(ChartAxis::Right, QStringLiteral("Acc. (%1) / Vel. (%2)")
                                            .arg(QString::fromUtf8(units.acceleration.name),
                                                 QString::fromUtf8(units.velocity.name)));
  const GraphSpan span = ReportGraphSpan(db, estimate);
  if (span.to > span.from) {
    chart->SetAxisRange(ChartAxis::Bottom, span.from, span.to);
    chart->SetAxisIncrement(ChartAxis::Bottom, span.step);
  }
  // Below the plot the legend leaves the page's width to the curves.
  chart->chart()->legend()->setAlignment(Qt::AlignBottom);
  return Finish(std::move(chart));
}

std::unique_ptr<KavroChart> MakeReportThrustChart(const RocketDB& analysed, QSize layout) {
  auto chart = OffscreenChart(layout);
  chart->AddLineSeries(QStringLiteral("Thrust"), kAnalysisRed, ChartAxis::Left);
  chart->SetSeriesWidth(0, 2);
  chart->SetTitle(QStringLiteral("Motor Thrust Curve"));
  chart->SetAxisTitle(ChartAxis::Bottom, QStringLiteral("Time (s)"));
  chart->SetAxisTitle(ChartAxis::Left, QStringLiteral("Thrust (N)"));
  chart->SetLegendVisible(false);
  chart->SetSeriesData(0, SeriesPoints(analysed.Thrust, analysed.SamplePeriod));
  return Finish(std::move(chart));
}

std::unique_ptr<KavroChart> MakeReportDragChart(const RocketDB& analysed, QSize layout) {
  auto chart = OffscreenChart(layout);
  const int raw =
      chart->AddPointSeries(QStringLiteral("Raw Values"), kAnalysisRed, ChartAxis::Left);
  const int average =
      chart->AddLineSeries(QStringLiteral("Moving Average"), kAnalysisBlack, ChartAxis::Left);
  chart->SetSeriesWidth(average, 3);
  chart->SetTitle(QStringLiteral("Coefficient of Drag"));
  chart->SetLegendVisible(false);
  // The CD calculator's axes: below Mach 0.2 the coefficient is noise.
  chart->SetAxisTitle(ChartAxis::Bottom, QStringLiteral("Mach Number"));
  chart->SetAxisIncrement(ChartAxis::Bottom, 0.1);
  chart->SetAxisMinimum(ChartAxis::Bottom, 0.2);
  chart->SetAxisTitle(ChartAxis::Left, QStringLiteral("CD"));
  chart->SetAxisIncrement(ChartAxis::Left, 0.25);
  chart->SetAxisRange(ChartAxis::Left, 0, 1.5);
  chart->SetSeriesData(
      raw, DragChartPoints(DragRawPoints(analysed.DragCoefficient, analysed.MachNumber)));
  chart->SetSeriesData(
      average, DragChartPoints(DragAveragePoints(analysed.DragCoefficient, analysed.MachNumber)));
  return Finish(std::move(chart));
}

} // namespace kavro
