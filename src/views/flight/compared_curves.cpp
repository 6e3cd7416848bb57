#include "views/flight/compared_curves.h"

#include <algorithm>

#include "views/flight/flight_series.h"

namespace kavro {

namespace {

// The flight's colour says which flight; velocity is dashed to tell it from
// the acceleration on the same axis. The acceleration stays solid: dashing
// its noise would cost more to draw than all the other curves together.
const Qt::PenStyle kCurveStyles[kComparedCurves] = {Qt::SolidLine, Qt::DashLine, Qt::SolidLine};
const char* const kCurveNames[kComparedCurves] = {"", " velocity", " acceleration"};

// The sample a curve runs to: velocity stops at apogee as the held flight's
// does, where the integration has nothing left to say.
int LastIndex(const RocketDB& record, ComparedCurve curve) {
  return curve == kComparedVelocity ? record.ApogeeDetectIndex : kAllPoints;
}

const FloatSeries& CurveSamples(const RocketDB& record, ComparedCurve curve) {
  switch (curve) {
  case kComparedAltitude:
    return record.BaroAltitude;
  case kComparedVelocity:
    return record.Velocity;
  default:
    return record.Acceleration;
  }
}

} // namespace

const std::array<QColor, 8>& ComparedCurveSet::Palette() {
  static const std::array<QColor, 8> colours = {
      QColor(0, 150, 220),  QColor(220, 60, 150), QColor(140, 90, 40), QColor(90, 180, 30),
      QColor(110, 70, 210), QColor(200, 140, 0),  QColor(0, 170, 120), QColor(110, 110, 110)};
  return colours;
}

int ComparedCurveSet::Series(int flight, ComparedCurve curve) const {
  return entries_[flight].firstSeries + curve;
}

double ComparedCurveSet::Shift(int flight) const {
  return placement_.heldLaunch - entries_[flight].flight.launchTime;
}

void ComparedCurveSet::Add(ComparedFlight flight, const ComparedPlacement& placement) {
  placement_ = placement;
  Entry entry;
  entry.flight = std::move(flight);
  const auto& palette = Palette();
  const auto unused = std::find_if(palette.begin(), palette.end(), [this](const QColor& c) {
    return std::none_of(entries_.begin(), entries_.end(),
                        [&c](const Entry& e) { return e.colour == c; });
  });
  entry.colour = unused != palette.end() ? *unused : palette[entries_.size() % palette.size()];
  entry.firstSeries = chart_.SeriesCount();
  const QString label = entry.flight.Label();
  for (int curve = 0; curve < kComparedCurves; ++curve) {
    const bool altitude = curve == kComparedAltitude;
    const int series =
        chart_.AddLineSeries(label + QLatin1String(kCurveNames[curve]), entry.colour,
                             altitude ? placement.altitudeAxis : placement.otherAxis);
    chart_.SetSeriesStyle(series, kCurveStyles[curve]);
    chart_.SetSeriesInLegend(series, altitude);
  }
  entries_.push_back(std::move(entry));
  chart_.BeginUpdate();
  Fill(entries_.back());
  chart_.EndUpdate();
}

void ComparedCurveSet::Remove(int flight) {
  chart_.BeginUpdate();
  for (int curve = kComparedCurves - 1; curve >= 0; --curve)
    chart_.RemoveSeries(Series(flight, static_cast<ComparedCurve>(curve)));
  entries_.erase(entries_.begin() + flight);
  for (size_t i = static_cast<size_t>(flight); i < entries_.size(); ++i)
    entries_[i].firstSeries -= kComparedCurves;
  chart_.EndUpdate();
}

void ComparedCurveSet::Place(const ComparedPlacement& placement) {
  placement_ = placement;
  chart_.BeginUpdate();
  for (const Entry& entry : entries_) {
    for (int curve = 0; curve < kComparedCurves; ++curve)
      chart_.SetSeriesAxis(entry.firstSeries + curve, curve == kComparedAltitude
                                                          ? placement.altitudeAxis
                                                          : placement.otherAxis);
    Fill(entry);
  }
  chart_.EndUpdate();
}

void ComparedCurveSet::Fill(const Entry& entry) {
  const RocketDB& record = *entry.flight.record;
  const double shift = placement_.heldLaunch - entry.flight.launchTime;
  for (int i = 0; i < kComparedCurves; ++i) {
    const auto curve = static_cast<ComparedCurve>(i);
    const double offset = curve == kComparedAcceleration ? placement_.accelerationOffset : 0.0;
    std::vector<QPointF> points = SeriesPoints(CurveSamples(record, curve), record.SamplePeriod,
                                               LastIndex(record, curve), offset);
    for (QPointF& point : points)
      point.rx() += shift;
    chart_.SetSeriesData(entry.firstSeries + i, std::move(points));
  }
}

std::array<std::optional<double>, kComparedCurves> ComparedCurveSet::ValuesAt(int flight,
                                                                              double x) const {
  const RocketDB& record = *entries_[flight].flight.record;
  const double met = x - Shift(flight);
  std::array<std::optional<double>, kComparedCurves> values;
  for (int i = 0; i < kComparedCurves; ++i) {
    const auto curve = static_cast<ComparedCurve>(i);
    values[i] = SampleValueAt(CurveSamples(record, curve), record.SamplePeriod, met,
                              LastIndex(record, curve));
    if (values[i] && curve == kComparedAcceleration)
      *values[i] += placement_.accelerationOffset;
  }
  return values;
}

} // namespace kavro
