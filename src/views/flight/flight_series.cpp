/*
 * Turns a record's samples into chart points, and builds the flight title and calibration labels
 * the graph writes.
 */
#include "views/flight/flight_series.h"

#include <algorithm>

#include <fmt/printf.h>

namespace kavro {

std::vector<QPointF> SeriesPoints(const FloatSeries& series, double period, int lastIndex,
                                  double offset) {
  const size_t available = series.size();
  // A negative lastIndex gives no points; otherwise it is clamped, so kAllPoints on 500 samples
  // gives 500 points.
  const size_t count = lastIndex < 0 ? 0 : std::min(available, static_cast<size_t>(lastIndex) + 1);
  std::vector<QPointF> points;
  points.reserve(count);
  for (size_t i = 0; i < count; ++i)
    points.emplace_back(static_cast<double>(i) * period, static_cast<double>(series[i]) + offset);
  return points;
}

std::string FlightTitle(const RocketDB& db) {
  if (db.RocketName.empty())
    return "Untitled";
  return db.RocketName + ", " + db.LaunchLocation + ", " + db.LaunchDate;
}

std::string OneGLabelOnShow(const RocketDB& db) {
  return fmt::sprintf("1 G    %3.1f", static_cast<double>(db.OneGCounts));
}

std::string GainLabelOnShow(const RocketDB& db) {
  return fmt::sprintf("Gain   %2.1f", static_cast<double>(db.AccGain));
}

} // namespace kavro
