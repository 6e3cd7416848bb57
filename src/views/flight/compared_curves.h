#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QColor>

#include "chart/kavro_chart.h"
#include "views/flight/compared_flight.h"

namespace kavro {

// The three curves drawn for each compared flight, in the order of its
// series on the chart.
enum ComparedCurve { kComparedAltitude, kComparedVelocity, kComparedAcceleration, kComparedCurves };

// Where the compared flights go on the held flight's graph.
struct ComparedPlacement {
  // The held flight's launch, which every compared launch is moved to.
  double heldLaunch = 0;
  // Added to every acceleration, as the held flight's on-pad reading asks.
  double accelerationOffset = 0;
  ChartAxis altitudeAxis = ChartAxis::Left;
  ChartAxis otherAxis = ChartAxis::Right;
};

// The compared flights on a chart: each one's barometric altitude,
// velocity and acceleration as three series after the chart's own, in a
// colour of its own, its times shifted so that its launch meets the held
// flight's. The legend lists each flight once, by its altitude curve.
class ComparedCurveSet {
public:
  // The colours handed out, none of them one of the held flight's curves or
  // event lines.
  static const std::array<QColor, 8>& Palette();

  explicit ComparedCurveSet(KavroChart& chart) : chart_(chart) {}

  int Count() const { return static_cast<int>(entries_.size()); }
  const ComparedFlight& Flight(int flight) const { return entries_[flight].flight; }
  QColor Colour(int flight) const { return entries_[flight].colour; }
  // The chart's series of a curve of a flight.
  int Series(int flight, ComparedCurve curve) const;
  // Seconds added to a flight's own times.
  double Shift(int flight) const;

  // Draws the flight after those already there, in the first colour of the
  // palette none of them has.
  void Add(ComparedFlight flight, const ComparedPlacement& placement);
  void Remove(int flight);
  // Draws every flight again for a new held flight, on-pad reading or axes.
  void Place(const ComparedPlacement& placement);

  // A flight's curve values at time x of the graph, each nullopt where the
  // curve has no sample.
  std::array<std::optional<double>, kComparedCurves> ValuesAt(int flight, double x) const;

private:
  struct Entry {
    ComparedFlight flight;
    QColor colour;
    int firstSeries = 0;
  };
  void Fill(const Entry& entry);

  KavroChart& chart_;
  std::vector<Entry> entries_;
  ComparedPlacement placement_;
};

} // namespace kavro
