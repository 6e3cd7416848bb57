#pragma once

#include <vector>

#include <QColor>
#include <QString>

#include "analysis/simulation_compare.h"
#include "analysis/simulation_import.h"
#include "chart/kavro_chart.h"
#include "core/status.h"

namespace kavro {

// A simulation put on the graph: the file it came from, what it holds and
// how it compares with the held flight.
struct ShownSimulation {
  QString path;
  SimulationRun run;
  SimulationComparison comparison;

  // "file — simulation".
  QString Label() const;
};

// Reads a simulation file and compares it with the held flight; a file that
// cannot be read or compared fails with the reason.
Status LoadShownSimulation(const QString& path, const RocketDB& record,
                           const FlightEstimate& estimate, ShownSimulation& simulation);

// Where the simulations go on the graph.
struct SimulationPlacement {
  double heldLaunch = 0; // the held flight's launch, mission elapsed time
  ChartAxis altitudeAxis = ChartAxis::Left;
  ChartAxis otherAxis = ChartAxis::Right;
};

// The simulations on the chart, dashed, each in a colour of its own, its
// lift-off at the held flight's launch: the altitude (named in the legend),
// the velocity where the file has one, and its events as marks on the
// altitude. Their series are always the chart's last, so that the compared
// flights before them keep their numbers: Detach takes them off before a
// flight is added or removed, Attach puts them back after.
class SimulationOverlay {
public:
  explicit SimulationOverlay(KavroChart& chart) : chart_(chart) {}

  int Count() const { return static_cast<int>(entries_.size()); }
  const ShownSimulation& Simulation(int index) const { return entries_[index].simulation; }
  QColor Colour(int index) const { return entries_[index].colour; }
  // The chart's series of a simulation's altitude (its legend entry).
  int AltitudeSeries(int index) const { return entries_[index].firstSeries; }

  void Add(ShownSimulation simulation, const SimulationPlacement& placement);
  void Remove(int index);
  // Compares every simulation again with another held flight (a simulation
  // that no longer compares keeps its last comparison), then draws them
  // again for it and its axes.
  void Place(const SimulationPlacement& placement, const RocketDB& record,
             const FlightEstimate& estimate);
  void Detach();
  void Attach();

private:
  struct Entry {
    ShownSimulation simulation;
    QColor colour;
    int firstSeries = -1; // altitude, velocity, events; -1 while detached
  };
  void Draw(Entry& entry);

  KavroChart& chart_;
  std::vector<Entry> entries_;
  SimulationPlacement placement_;
};

} // namespace kavro
