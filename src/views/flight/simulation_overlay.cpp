/*
 * Draws simulation runs on a chart beside the held flight. Each Entry holds a loaded
 * ShownSimulation, its colour and the number of its first series. Draw adds the altitude, velocity
 * and event series and records that number, Detach removes them and sets it to -1, and Attach
 * redraws each detached entry. Add, Remove and Place wrap these steps in BeginUpdate and EndUpdate
 * on the chart.
 */
#include "views/flight/simulation_overlay.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>

#include "views/flight/compared_curves.h"

namespace kavro {
namespace {

// The simulations take the compared flights' colours from the other end, so
// that a simulation and a flight seldom share one.
QColor ColourFor(size_t index) {
  // Index 0 takes the palette's last colour, index 1 the one before it, and past the palette's
  // size the count wraps round.
  const auto& palette = ComparedCurveSet::Palette();
  return palette[palette.size() - 1 - index % palette.size()];
}

std::vector<QPointF> Points(const SimulationRun& run, const std::vector<double>& series,
                            double shift) {
  std::vector<QPointF> points;
  points.reserve(run.time.size());
  // Stops at the shorter of the time column and the series and leaves out non-finite values, so an
  // empty velocity column gives an empty series.
  for (size_t i = 0; i < run.time.size() && i < series.size(); ++i)
    if (std::isfinite(series[i]))
      points.emplace_back(run.time[i] + shift, series[i]);
  return points;
}

} // namespace

QString ShownSimulation::Label() const {
  return QFileInfo(path).fileName() + QStringLiteral(" \u2014 simulation");
}

Status LoadShownSimulation(const QString& path, const RocketDB& record,
                           const FlightEstimate& estimate, ShownSimulation& simulation) {
  // The path is stored before reading, so it is set even when the load fails. A read failure is
  // returned as is; a comparison failure gets the path put in front.
  simulation.path = path;
  Status read = ReadSimulationFile(path.toStdString(), simulation.run);
  if (!read.ok())
    return read;
  Status compared = CompareSimulation(record, estimate, simulation.run, simulation.comparison);
  if (!compared.ok())
    return Status::Fail(path.toStdString() + ": " + compared.error);
  return Status::Ok();
}

void SimulationOverlay::Add(ShownSimulation simulation, const SimulationPlacement& placement) {
  placement_ = placement;
  Entry entry;
  entry.simulation = std::move(simulation);
  entry.colour = ColourFor(entries_.size());
  entries_.push_back(std::move(entry));
  chart_.BeginUpdate();
  Draw(entries_.back());
  chart_.EndUpdate();
}

void SimulationOverlay::Remove(int index) {
  if (index < 0 || index >= Count())
    return;
  chart_.BeginUpdate();
  // Every simulation's series come off and the remaining ones are drawn again, so entries after
  // the removed one get new series numbers.
  Detach();
  entries_.erase(entries_.begin() + index);
  Attach();
  chart_.EndUpdate();
}

void SimulationOverlay::Place(const SimulationPlacement& placement, const RocketDB& record,
                              const FlightEstimate& estimate) {
  placement_ = placement;
  for (Entry& entry : entries_) {
    SimulationComparison comparison;
    if (CompareSimulation(record, estimate, entry.simulation.run, comparison).ok())
      entry.simulation.comparison = std::move(comparison);
  }
  chart_.BeginUpdate();
  Detach();
  Attach();
  chart_.EndUpdate();
}

void SimulationOverlay::Detach() {
  // From the last series back, so that the numbers still to remove hold.
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    if (entry->firstSeries < 0)
      continue;
    for (int series = entry->firstSeries + 2; series >= entry->firstSeries; --series)
      chart_.RemoveSeries(series);
    entry->firstSeries = -1;
  }
}

void SimulationOverlay::Attach() {
  for (Entry& entry : entries_)
    if (entry.firstSeries < 0)
      Draw(entry);
}

void SimulationOverlay::Draw(Entry& entry) {
  const SimulationRun& run = entry.simulation.run;
  // Puts the simulation's lift-off on the held launch: with heldLaunch 12.0 and lift-off at 3.5 s
  // in the file, the sample at 3.5 s is drawn at 12.0.
  const double shift =
      placement_.heldLaunch - entry.simulation.comparison.simulationMoments.liftoff;
  const QString label = entry.simulation.Label();
  entry.firstSeries = chart_.AddLineSeries(label, entry.colour, placement_.altitudeAxis);
  chart_.SetSeriesStyle(entry.firstSeries, Qt::DashLine);
  chart_.SetLegendShowsLine(entry.firstSeries);
  chart_.SetSeriesData(entry.firstSeries, Points(run, run.altitude, shift));

  const int velocity =
      chart_.AddLineSeries(label + QStringLiteral(" Velocity"), entry.colour, placement_.otherAxis);
  chart_.SetSeriesStyle(velocity, Qt::DashLine);
  chart_.SetSeriesInLegend(velocity, false);
  chart_.SetSeriesData(velocity, Points(run, run.velocity, shift));

  const int events = chart_.AddPointSeries(label + QStringLiteral(" Events"), entry.colour,
                                           placement_.altitudeAxis);
  chart_.SetSeriesInLegend(events, false);
  // The file's events, or for a plain CSV the moments found in it.
  const FlightMoments& moments = entry.simulation.comparison.simulationMoments;
  std::vector<QPointF> marks;
  size_t cursor = 0;
  for (const auto& [name, times] : moments.events)
    for (double time : times) {
      // Event times count from lift-off. An event at 2.0 s with lift-off 3.5 reads the altitude at
      // 5.5 s in the file and is drawn at heldLaunch + 2.0, on the shifted curve. One cursor is
      // carried across every lookup of this entry.
      const double altitude = SimulationValueAt(run, run.altitude, time + moments.liftoff, cursor);
      if (std::isfinite(altitude))
        marks.emplace_back(placement_.heldLaunch + time, altitude);
    }
  chart_.SetSeriesData(events, std::move(marks));
}

} // namespace kavro
