/*
 * Turns the drag and Mach series into chart points and CSV text. The point builders pair entries
 * by index over the shorter of the two series. CheckDragCurveCurrent tells whether both series
 * still span MECO to apogee. WriteDragCsv formats the whole text in memory before the atomic
 * write, so a refusal writes no file.
 */
#include "analysis/drag_files.h"

#include <algorithm>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "core/file_io.h"

namespace kavro {

std::vector<DragPoint> DragRawPoints(const FloatSeries& dragCoefficient,
                                     const FloatSeries& machNumber) {
  std::vector<DragPoint> points;
  const size_t entries = std::min(dragCoefficient.size(), machNumber.size());
  for (size_t n = 0; n < entries; ++n)
    if (machNumber[n] >= 0)
      points.push_back({machNumber[n], dragCoefficient[n]});
  return points;
}

std::vector<DragPoint> DragAveragePoints(const FloatSeries& dragCoefficient,
                                         const FloatSeries& machNumber) {
  std::vector<DragPoint> points;
  const size_t entries = std::min(dragCoefficient.size(), machNumber.size());
  float blockSum = 0;
  // The first entries follow burn-out too closely to be averaged.
  for (size_t n = 4; n < entries; ++n) {
    blockSum += dragCoefficient[n];
    if (n % 3 == 0) {
      points.push_back({machNumber[n], blockSum * (1.0 / 3.0)});
      blockSum = 0;
    }
  }
  return points;
}

Status CheckDragCurveCurrent(const RocketDB& db) {
  // The count is computed in long long, so an apogee before MECO gives a count below 1 and is
  // refused.
  const long long entries = static_cast<long long>(db.ApogeeIndex) - db.MecoIndex + 1;
  if (entries < 1 || db.DragCoefficient.size() != static_cast<size_t>(entries) ||
      db.MachNumber.size() != db.DragCoefficient.size())
    return Status::Fail(fmt::format("no drag curve for the coast from MECO at sample {} to apogee "
                                    "at sample {}; run the motor analysis first",
                                    db.MecoIndex, db.ApogeeIndex));
  return Status::Ok();
}

Status FormatDragCsv(const RocketDB& db, std::string& out) {
  if (db.DragCoefficient.size() != db.MachNumber.size())
    return Status::Fail("the drag and Mach series differ in length; run the motor analysis again");
  out = "Mach #, CD\n";
  for (size_t n = 0; n < db.MachNumber.size(); ++n)
    out += fmt::sprintf("%.3f, %.1f\n", static_cast<double>(db.MachNumber[n]),
                        static_cast<double>(db.DragCoefficient[n]));
  return Status::Ok();
}

Status WriteDragCsv(const RocketDB& db, const std::string& path) {
  std::string text;
  Status formatted = FormatDragCsv(db, text);
  if (!formatted.ok())
    return formatted;
  return WriteFileAtomically(path, text);
}

} // namespace kavro
