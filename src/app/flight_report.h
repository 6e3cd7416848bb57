#pragma once

#include <string>

#include <QByteArray>
#include <QLocale>
#include <QPageSize>
#include <QString>

#include <vector>

#include "analysis/flight_estimate.h"
#include "analysis/simulation_compare.h"
#include "core/rocket_db.h"
#include "core/status.h"
#include "core/units.h"

namespace kavro {

// A simulation shown on the graph, for the report's "Simulation" block.
struct ReportSimulation {
  QString label; // "file — simulation"
  SimulationComparison comparison;
};

// Letter where the locale's people print on it (the US customary system,
// and the Americas and the Philippines, which use metric units but Letter
// paper), A4 everywhere else.
QPageSize ReportPageSize(const QLocale& locale);

// The one-page flight report as a PDF: the title (rocket, location, date),
// the flight information's rocket and launch data, the summary with the
// best estimate beside it, the flight graph and, when the motor analysis
// can run on the flight information, the thrust curve with its figures and
// the drag curve; otherwise a line that says why there is no motor section.
// Text is text and curves are vectors. The motor analysis is that of the
// record, as the motor window shows it when it opens: worked out unless the
// record holds a current one (whose Isp steps then stay). fileName names
// the flight under the title. The page has its own fonts, sizes and colours:
// it looks the same whatever the desktop's; the figures are in the units
// asked for. With simulations, a "Simulation" block above the graph gives
// each one's figures against the flight and its drag scale.
QByteArray FlightReportPdf(RocketDB& db, const FlightEstimate& estimate, const QString& fileName,
                           const QPageSize& pageSize, const DisplayUnits& units = kImperialUnits,
                           const std::vector<ReportSimulation>& simulations = {});

// Writes FlightReportPdf for the locale's paper whole or not at all.
Status WriteFlightReport(RocketDB& db, const FlightEstimate& estimate, const QString& fileName,
                         const std::string& path, const QLocale& locale = QLocale(),
                         const DisplayUnits& units = kImperialUnits,
                         const std::vector<ReportSimulation>& simulations = {});

} // namespace kavro
