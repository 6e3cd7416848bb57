/*
 * Formats the current MECO's thrust curve as CSV or as engine-file text, and writes either through
 * one helper that takes the formatter. Both formatters first require one thrust entry per boost
 * sample, so their Thrust indices stay below MecoIndex.
 */
#include "analysis/motor_files.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include "core/file_io.h"

namespace kavro {
namespace {

// The engine file holds at most this many thrust points between its zeros.
constexpr int kEnginePoints = 32;

double SampleTime(long long index, float samplePeriod) {
  return static_cast<double>(index) * samplePeriod;
}

Status WriteFormatted(const RocketDB& db, const std::string& path,
                      Status (*format)(const RocketDB&, std::string&)) {
  std::string text;
  Status formatted = format(db, text);
  if (!formatted.ok())
    return formatted;
  // Nothing is written when formatting refuses.
  return WriteFileAtomically(path, text);
}

} // namespace

Status CheckThrustCurveCurrent(const RocketDB& db) {
  // The analysis gives one entry per boost sample: a curve of any other
  // length belongs to another MECO.
  if (db.MecoIndex < 1 || db.Thrust.size() != static_cast<size_t>(db.MecoIndex))
    return Status::Fail(fmt::format("no thrust curve for MECO at sample {}; run the motor "
                                    "analysis first",
                                    db.MecoIndex));
  return Status::Ok();
}

Status FormatThrustCsv(const RocketDB& db, std::string& out) {
  Status current = CheckThrustCurveCurrent(db);
  if (!current.ok())
    return current;
  out = "# Time, Thrust\n0.000, 0.0\n";
  // Row i sits at i periods but carries Thrust[i-1]. For example, MecoIndex 3 gives rows at 1 and
  // 2 periods with Thrust[0] and Thrust[1].
  for (int i = 1; i < db.MecoIndex; ++i)
    out += fmt::sprintf("%.3f, %.1f\n", SampleTime(i, db.SamplePeriod),
                        static_cast<double>(db.Thrust[static_cast<size_t>(i - 1)]));
  return Status::Ok();
}

Status WriteThrustCsv(const RocketDB& db, const std::string& path) {
  return WriteFormatted(db, path, FormatThrustCsv);
}

Status FormatEngineFile(const RocketDB& db, std::string& out) {
  Status current = CheckThrustCurveCurrent(db);
  if (!current.ok())
    return current;
  out =
      fmt::sprintf(";\n%s  0.0 0.0 0 %.3f %.3f Exp\n", db.MotorDesignation,
                   static_cast<double>(db.PropellantMass), static_cast<double>(db.MotorTotalMass));
  out += "0.000     0.0\n";
  const int meco = db.MecoIndex;
  auto point = [&](long long index, float thrust) {
    out += fmt::sprintf("%.3f     %.1f\n", SampleTime(index, db.SamplePeriod),
                        static_cast<double>(thrust));
  };
  // Up to 32 samples, every sample before MECO is a point, and the zero point falls at MECO
  // itself.
  if (meco <= kEnginePoints) {
    for (int i = 1; i < meco; ++i)
      point(i, db.Thrust[static_cast<size_t>(i - 1)]);
    point(meco, 0.0f);
  } else {
    // A longer burn is thinned to every step-th sample.
    const int step = meco / kEnginePoints;
    for (int j = 1; j <= kEnginePoints; ++j)
      point(static_cast<long long>(j) * step, db.Thrust[static_cast<size_t>((j - 1) * step)]);
    // The closing zero lies one step after the last thrust point.
    point(static_cast<long long>(kEnginePoints + 1) * step, 0.0f);
  }
  out += ";\n";
  return Status::Ok();
}

Status WriteEngineFile(const RocketDB& db, const std::string& path) {
  return WriteFormatted(db, path, FormatEngineFile);
}

} // namespace kavro
