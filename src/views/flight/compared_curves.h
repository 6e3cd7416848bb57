#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include <QColor>
#include <QString>

#include "chart/kavro_chart.h"
#include "views/flight/compared_flight.h"

namespace kavro {

// The curves drawn for each compared flight, in the order of the held
// flight's own five, so that one tool bar toggle shows or hides the same
// curve of every flight.
enum ComparedCurve {
  kComparedBaroAltitude,
  kComparedInertialAltitude,
  kComparedVelocity,
  kComparedAcceleration,
  kComparedSmoothedAltitude,
  kComparedCurves
};

// Where the compared flights go on the held flight's graph.
struct ComparedPlacement {
  // The held flight's launch, which every compared launch is moved to, and
  // its landing, both in its mission elapsed time.
  double heldLaunch = 0;
  double heldLanding = 0;
  // "file — rocket" of the held flight, for its legend entry.
  QString heldLabel;
  // Added to every acceleration, as the held flight's on-pad reading asks.
  double accelerationOffset = 0;
  ChartAxis altitudeAxis = ChartAxis::Left;
  ChartAxis otherAxis = ChartAxis::Right;
};

// The compared flights on a chart: each one's five curves after the chart's
// own, in a colour of its own, its times shifted so that its launch meets
// the held flight's. A curve's line style says which curve it is (solid
// barometric altitude, dashed velocity, dotted acceleration...), the colour
// which flight. While any flight is compared the legend names the held
// flight, gives the key of the line styles, then names each flight once.
class ComparedCurveSet {
public:
  // The colours handed out, none of them one of the held flight's curves or
  // event lines, each dark enough to read on the chart's light background.
  static const std::array<QColor, 8>& Palette();
  static Qt::PenStyle CurveStyle(ComparedCurve curve);

  // Adds the legend's held-flight entry and line-style key to the chart,
  // unlisted until a flight is compared.
  explicit ComparedCurveSet(KavroChart& chart);

  int Count() const { return static_cast<int>(entries_.size()); }
  const ComparedFlight& Flight(int flight) const { return entries_[flight].flight; }
  QColor Colour(int flight) const { return entries_[flight].colour; }
  // The chart's series of a curve of a flight, and of its legend entry.
  int Series(int flight, ComparedCurve curve) const;
  int LegendSeries(int flight) const { return entries_[flight].firstSeries; }
  // The legend's entry for the held flight and its key to a curve's style.
  int HeldLegendSeries() const { return heldEntry_; }
  int KeySeries(ComparedCurve curve) const { return heldEntry_ + 1 + curve; }
  // Seconds added to a flight's own times.
  double Shift(int flight) const;

  // Draws the flight after those already there, in the first colour of the
  // palette none of them has.
  void Add(ComparedFlight flight, const ComparedPlacement& placement);
  void Remove(int flight);
  // Draws every flight again for a new held flight, on-pad reading or axes.
  void Place(const ComparedPlacement& placement);
  // Shows or hides one curve of every compared flight.
  void SetCurveShown(ComparedCurve curve, bool shown);
  bool CurveShown(ComparedCurve curve) const { return shown_[curve]; }

  // From a little before the launch to a little after the latest landing of
  // every flight on the graph, held one included; nullopt with no flight
  // compared, when each flight's whole recording is the span.
  std::optional<std::pair<double, double>> TimeSpan() const;

  // A flight's curve values at time x of the graph, each nullopt where the
  // curve has no sample.
  std::array<std::optional<double>, kComparedCurves> ValuesAt(int flight, double x) const;

private:
  struct Entry {
    ComparedFlight flight;
    QColor colour;
    // Its legend entry; its curves follow.
    int firstSeries = 0;
  };
  void Fill(const Entry& entry);
  void ShowLegend();

  KavroChart& chart_;
  std::vector<Entry> entries_;
  ComparedPlacement placement_;
  int heldEntry_ = 0;
  std::array<bool, kComparedCurves> shown_{};
};

// A record's curve as the graph draws it: the samples, up to which index,
// and the offset added to each value. The integrated curves (inertial
// altitude, velocity) run to sample integratedTo.
struct CurveSamples {
  const FloatSeries& samples;
  int lastIndex;
  double offset;
};
CurveSamples CurveOf(const RocketDB& record, ComparedCurve curve, int integratedTo,
                     double accelerationOffset);

// Where a compared flight's integrated curves end: at the altimeter's apogee
// detection as the held flight's do, else at the inertial apogee, else at
// the last sample (an import without the altimeter's states).
int ComparedIntegrationEnd(const RocketDB& record);

} // namespace kavro
