#pragma once

#include <memory>

#include <QSize>

#include "analysis/flight_estimate.h"
#include "chart/kavro_chart.h"
#include "core/rocket_db.h"
#include "core/units.h"

namespace kavro {

// The charts of the flight report, laid out at the given size in pixels and
// never shown on screen; the report renders them into its page as vectors.

// The seconds of MET the report's graph spans: a little before launch to a
// little after landing (the best estimate's, else the exact landing, else
// the end of the recording), not the whole memory.
struct GraphSpan {
  double from = 0;
  double to = 0;
  double step = 0; // between the ticks of the time axis; 0: the chart's own
};
GraphSpan ReportGraphSpan(const RocketDB& db, const FlightEstimate& estimate);

// The flight graph: barometric and accelerometer altitude, velocity,
// acceleration and the best estimate's altitude and velocity, on the
// graph's axes and in its colours, in the units given.
std::unique_ptr<KavroChart> MakeReportFlightGraph(const RocketDB& db,
                                                  const FlightEstimate& estimate, QSize layout,
                                                  const DisplayUnits& units = kImperialUnits);

// The motor window's thrust curve of an analysed record.
std::unique_ptr<KavroChart> MakeReportThrustChart(const RocketDB& analysed, QSize layout);

// The CD calculator's drag curve (raw values and moving average against
// Mach number) of an analysed record.
std::unique_ptr<KavroChart> MakeReportDragChart(const RocketDB& analysed, QSize layout);

} // namespace kavro
