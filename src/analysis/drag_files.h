#pragma once

#include <string>
#include <vector>

#include "core/rocket_db.h"
#include "core/status.h"

namespace kavro {

// A point of the drag chart: x the Mach number, y the drag coefficient.
struct DragPoint {
  double mach;
  double cd;
};

// The raw points the drag chart plots: every entry whose Mach number is 0 or
// more.
std::vector<DragPoint> DragRawPoints(const FloatSeries& dragCoefficient,
                                     const FloatSeries& machNumber);

// The drag chart's average line: one point per block of three entries from
// entry 4 on (4-6, 7-9, ...), at the Mach number of the block's last entry;
// a trailing block of fewer than three entries is dropped. Negative Mach
// numbers are kept.
std::vector<DragPoint> DragAveragePoints(const FloatSeries& dragCoefficient,
                                         const FloatSeries& machNumber);

// Why the drag and Mach series do not hold the coast of the record's events,
// one entry per sample from MecoIndex to ApogeeIndex; Ok when they do.
Status CheckDragCurveCurrent(const RocketDB& db);

// "Mach #, CD", then "%.3f, %.1f" for every entry, negative Mach numbers
// included.
Status FormatDragCsv(const RocketDB& db, std::string& out);
Status WriteDragCsv(const RocketDB& db, const std::string& path);

} // namespace kavro
