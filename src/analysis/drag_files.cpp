#include "analysis/drag_files.h"

#include <algorithm>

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
