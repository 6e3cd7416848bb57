#pragma once

namespace kavro {

class KavroChart;
class RocketDB;

// What the replay needs of the graph it redraws: its chart, the held
// flight, which curves the tool bar shows, and the event lines out of the
// way while the curves grow.
class ReplayedGraph {
public:
  virtual KavroChart& ReplayChart() = 0;
  virtual const RocketDB& ReplayedFlight() = 0;
  virtual bool CurveShown(int series) const = 0;
  virtual void HideEventLines() = 0;

protected:
  ~ReplayedGraph() = default;
};

} // namespace kavro
