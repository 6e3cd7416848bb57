/*
 * Draws other flights over the held flight's chart, with each flight's times shifted so its launch
 * falls on the held launch. Each compared flight gets one legend-only series followed by five
 * curve series, all in one palette colour. The constructor first adds a held-flight legend entry
 * followed by five line-style key series. Add, Remove, Place and SetCurveShown keep the chart's
 * series numbers, axes, active state and legend in step with entries_. Series numbers are worked
 * out from each entry's firstSeries. CurveOf and ComparedIntegrationEnd choose the samples of each
 * curve, both for Fill's drawing and for ValuesAt's readouts.
 */
#include "views/flight/compared_curves.h"

#include <algorithm>

#include "views/flight/flight_series.h"

namespace kavro {

namespace {

struct CurveLook {
  // After "Compared " in the legend's key: the held flight's own names.
  const char* key;
  Qt::PenStyle style;
  bool altitude;
};

// Indexed by ComparedCurve, so the rows must stay in the enum's order. The altitude flag picks the
// altitude axis; otherwise the other axis is used.
const CurveLook kCurveLooks[kComparedCurves] = {
    {"BaroAlt", Qt::SolidLine, true},
    {"AccAlt", Qt::DashDotLine, true},
    {"Velocity", Qt::DashLine, false},
    {"Acceleration", Qt::DotLine, false},
    {"Smoothed Alt Data", Qt::DashDotDotLine, true},
};

// The key is drawn in a colour of no flight's.
const QColor kKeyColour(60, 60, 60);

} // namespace

// Only inertial altitude and velocity stop at integratedTo, and only acceleration carries an
// offset. The default branch serves kComparedSmoothedAltitude.
CurveSamples CurveOf(const RocketDB& record, ComparedCurve curve, int integratedTo,
                     double accelerationOffset) {
  const int apogee = integratedTo;
  switch (curve) {
  case kComparedBaroAltitude:
    return {record.BaroAltitude, kAllPoints, 0.0};
  case kComparedInertialAltitude:
    return {record.InertialAltitude, apogee, 0.0};
  case kComparedVelocity:
    return {record.Velocity, apogee, 0.0};
  case kComparedAcceleration:
    return {record.Acceleration, kAllPoints, accelerationOffset};
  default:
    return {record.BaroAltitudeSmoothed, kAllPoints, 0.0};
  }
}

int ComparedIntegrationEnd(const RocketDB& record) {
  // An index of 0 or below counts as absent. kAllPoints is the last fallback, and SeriesPoints
  // clamps it to the series length.
  if (record.ApogeeDetectIndex > 0)
    return record.ApogeeDetectIndex;
  return record.ApogeeIndex > 0 ? record.ApogeeIndex : kAllPoints;
}

const std::array<QColor, 8>& ComparedCurveSet::Palette() {
  static const std::array<QColor, 8> colours = {
      QColor(0, 98, 168),   QColor(190, 0, 110), QColor(140, 80, 20), QColor(100, 110, 0),
      QColor(110, 70, 210), QColor(160, 80, 0),  QColor(0, 115, 80),  QColor(90, 90, 90)};
  return colours;
}

Qt::PenStyle ComparedCurveSet::CurveStyle(ComparedCurve curve) {
  return kCurveLooks[curve].style;
}

ComparedCurveSet::ComparedCurveSet(KavroChart& chart) : chart_(chart) {
  // All curves start shown. heldEntry_ is the first series added here, and the five keys follow it
  // in enum order, which KeySeries relies on. The keys are given no data; they exist only as
  // legend entries.
  shown_.fill(true);
  heldEntry_ = chart_.AddLineSeries(QString(), kKeyColour, ChartAxis::Left);
  for (const CurveLook& look : kCurveLooks) {
    const int key = chart_.AddLineSeries(QStringLiteral("Compared ") + QLatin1String(look.key),
                                         kKeyColour, ChartAxis::Left);
    chart_.SetSeriesStyle(key, look.style);
  }
  for (int series = heldEntry_; series <= KeySeries(kComparedSmoothedAltitude); ++series)
    chart_.SetLegendShowsLine(series);
  ShowLegend();
}

int ComparedCurveSet::Series(int flight, ComparedCurve curve) const {
  // Curve c sits at firstSeries + 1 + c, so with firstSeries 12, velocity (2) is series 15.
  return entries_[flight].firstSeries + 1 + curve;
}

double ComparedCurveSet::Shift(int flight) const {
  // For example, a held launch at 2.0 s and a compared launch at 3.5 s give -1.5, so the compared
  // flight's 3.5 s is drawn at 2.0 s.
  return placement_.heldLaunch - entries_[flight].flight.launchTime;
}

void ComparedCurveSet::Add(ComparedFlight flight, const ComparedPlacement& placement) {
  placement_ = placement;
  Entry entry;
  entry.flight = std::move(flight);
  const auto& palette = Palette();
  // Picks the first palette colour no entry uses. With all eight taken it cycles by entry count,
  // so eight existing entries give palette[0].
  const auto unused = std::find_if(palette.begin(), palette.end(), [this](const QColor& c) {
    return std::none_of(entries_.begin(), entries_.end(),
                        [&c](const Entry& e) { return e.colour == c; });
  });
  entry.colour = unused != palette.end() ? *unused : palette[entries_.size() % palette.size()];
  const QString label = entry.flight.Label();
  // The five curve series are added right after the legend series, so they follow firstSeries as
  // Series expects. They stay out of the legend and start active or not according to the current
  // toggles.
  entry.firstSeries = chart_.AddLineSeries(label, entry.colour, placement.altitudeAxis);
  chart_.SetLegendShowsLine(entry.firstSeries);
  for (int i = 0; i < kComparedCurves; ++i) {
    const CurveLook& look = kCurveLooks[i];
    const int series =
        chart_.AddLineSeries(label + QLatin1Char(' ') + QLatin1String(look.key), entry.colour,
                             look.altitude ? placement.altitudeAxis : placement.otherAxis);
    chart_.SetSeriesStyle(series, look.style);
    chart_.SetSeriesInLegend(series, false);
    chart_.SetSeriesActive(series, shown_[i]);
  }
  entries_.push_back(std::move(entry));
  chart_.BeginUpdate();
  // Fill is given the stored entry because the local one has been moved from.
  Fill(entries_.back());
  ShowLegend();
  chart_.EndUpdate();
}

void ComparedCurveSet::Remove(int flight) {
  chart_.BeginUpdate();
  // Series are removed highest first, then the legend series. The entries after the removed one
  // then move down by its six series.
  for (int curve = kComparedCurves - 1; curve >= 0; --curve)
    chart_.RemoveSeries(Series(flight, static_cast<ComparedCurve>(curve)));
  chart_.RemoveSeries(LegendSeries(flight));
  entries_.erase(entries_.begin() + flight);
  for (size_t i = static_cast<size_t>(flight); i < entries_.size(); ++i)
    entries_[i].firstSeries -= kComparedCurves + 1;
  ShowLegend();
  chart_.EndUpdate();
}

void ComparedCurveSet::Place(const ComparedPlacement& placement) {
  // Every curve's axis is reassigned, and every flight is redrawn with the new shift and
  // acceleration offset.
  placement_ = placement;
  chart_.BeginUpdate();
  for (const Entry& entry : entries_) {
    for (int i = 0; i < kComparedCurves; ++i)
      chart_.SetSeriesAxis(entry.firstSeries + 1 + i,
                           kCurveLooks[i].altitude ? placement.altitudeAxis : placement.otherAxis);
    Fill(entry);
  }
  ShowLegend();
  chart_.EndUpdate();
}

void ComparedCurveSet::SetCurveShown(ComparedCurve curve, bool shown) {
  // The toggle is stored so that flights added later start in the same state.
  shown_[curve] = shown;
  chart_.BeginUpdate();
  for (int i = 0; i < Count(); ++i)
    chart_.SetSeriesActive(Series(i, curve), shown);
  ShowLegend();
  chart_.EndUpdate();
}

void ComparedCurveSet::ShowLegend() {
  // The held entry is listed only while a flight is compared. Each key is listed only while a
  // flight is compared and its curve is shown.
  const bool comparing = Count() > 0;
  chart_.SetSeriesTitle(heldEntry_, placement_.heldLabel);
  chart_.SetSeriesInLegend(heldEntry_, comparing);
  for (int i = 0; i < kComparedCurves; ++i) {
    const auto curve = static_cast<ComparedCurve>(i);
    chart_.SetSeriesInLegend(KeySeries(curve), comparing && shown_[i]);
  }
}

// Example: held launch 2 s, held landing 60 s, and a flight landing at 80 s with shift -1.5 s give
// a latest landing of 78.5 s. The margin is max(1, 76.5/20 = 3.825), so the span is -1.825 to
// 82.325.
std::optional<std::pair<double, double>> ComparedCurveSet::TimeSpan() const {
  if (entries_.empty())
    return std::nullopt;
  double landing = placement_.heldLanding;
  for (int i = 0; i < Count(); ++i)
    landing = std::max(landing, entries_[i].flight.landingTime + Shift(i));
  const double launch = placement_.heldLaunch;
  // A little either side: a twentieth of the flight, at least a second.
  const double margin = std::max(1.0, (landing - launch) / 20.0);
  return std::make_pair(launch - margin, landing + margin);
}

void ComparedCurveSet::Fill(const Entry& entry) {
  const RocketDB& record = *entry.flight.record;
  // The same shift as Shift(); only time moves, and values keep the offset that CurveOf gives.
  const double shift = placement_.heldLaunch - entry.flight.launchTime;
  for (int i = 0; i < kComparedCurves; ++i) {
    const CurveSamples curve =
        CurveOf(record, static_cast<ComparedCurve>(i), ComparedIntegrationEnd(record),
                placement_.accelerationOffset);
    std::vector<QPointF> points =
        SeriesPoints(curve.samples, record.SamplePeriod, curve.lastIndex, curve.offset);
    for (QPointF& point : points)
      point.rx() += shift;
    chart_.SetSeriesData(entry.firstSeries + 1 + i, std::move(points));
  }
}

std::array<std::optional<double>, kComparedCurves> ComparedCurveSet::ValuesAt(int flight,
                                                                              double x) const {
  const RocketDB& record = *entries_[flight].flight.record;
  // Undoes Fill's shift, so x is read in the flight's own time and the readout matches the drawn
  // curve. Each curve's offset is added after interpolation, as SeriesPoints adds it to each
  // point.
  const double met = x - Shift(flight);
  std::array<std::optional<double>, kComparedCurves> values;
  for (int i = 0; i < kComparedCurves; ++i) {
    const CurveSamples curve =
        CurveOf(record, static_cast<ComparedCurve>(i), ComparedIntegrationEnd(record),
                placement_.accelerationOffset);
    values[i] = SampleValueAt(curve.samples, record.SamplePeriod, met, curve.lastIndex);
    if (values[i])
      *values[i] += curve.offset;
  }
  return values;
}

} // namespace kavro
