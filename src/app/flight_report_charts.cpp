#include "app/flight_report_charts.h"

#include <algorithm>

#include <QAbstractAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QLegend>

#include "analysis/drag_files.h"
#include "chart/axis_ticks.h"
#include "views/analysis/analysis_window_parts.h"
#include "views/flight/flight_series.h"

namespace kavro {
namespace {

// A chart laid out at the size and never shown: a hidden view does not
// resize its chart, so the chart is given the size itself.
std::unique_ptr<KavroChart> OffscreenChart(QSize layout) {
  auto chart = std::make_unique<KavroChart>();
  chart->resize(layout);
  chart->chart()->resize(QSizeF(layout));
  chart->BeginUpdate();
  return chart;
}

std::unique_ptr<KavroChart> Finish(std::unique_ptr<KavroChart> chart) {
  QChart& plot = *chart->chart();
  // On paper the section rules frame the charts: no window border to keep.
  plot.setMargins(QMargins(2, 2, 2, 2));
  plot.setTitleFont(NoLigatures(plot.titleFont()));
  plot.legend()->setFont(NoLigatures(plot.legend()->font()));
  for (QAbstractAxis* axis : plot.axes()) {
    axis->setTitleFont(NoLigatures(axis->titleFont()));
    axis->setLabelsFont(NoLigatures(axis->labelsFont()));
  }
  chart->EndUpdate();
  chart->chart()->layout()->activate();
  chart->Flush();
  return chart;
}

} // namespace

QFont NoLigatures(QFont font) {
  // Latin text needs no shaping; without it the glyphs stay one per letter.
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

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
                                                  const FlightEstimate& estimate, QSize layout) {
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
    chart->SetSeriesData(series, curve.points);
  }
  chart->SetAxisTitle(ChartAxis::Bottom, QStringLiteral("MET"));
  chart->SetAxisTitle(ChartAxis::Left, QStringLiteral("Altitude"));
  chart->SetAxisTitle(ChartAxis::Right, QStringLiteral("Acceleration / Velocity"));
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
  chart->SetAxisTitle(ChartAxis::Bottom, QStringLiteral("Time"));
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
