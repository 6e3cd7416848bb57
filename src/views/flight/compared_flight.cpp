/*
 * Loads a flight for comparison into a record of its own and gives the times and values the
 * comparison curves use. LoadComparedFlight reads the file once, detects its format, and loads the
 * calibration file beside a Tessik flight. It then loads, interprets and estimates the flight, and
 * fills the ComparedFlight only after every step succeeds. FlightLandingTime picks the landing,
 * and SampleValueAt interpolates between samples.
 */
#include "views/flight/compared_flight.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QFile>
#include <QFileInfo>

#include "analysis/flight_estimate.h"
#include "core/file_io.h"
#include "core/flight_loader.h"
#include "core/tessik_calibration.h"

namespace kavro {

QString ComparedFlight::Label() const {
  // A null record is labelled "Untitled", like an empty rocket name.
  const std::string& rocket = record ? record->RocketName : std::string();
  return QFileInfo(path).fileName() + QStringLiteral(" \u2014 ") +
         (rocket.empty() ? QStringLiteral("Untitled") : QString::fromStdString(rocket));
}

double FlightLandingTime(const RocketDB& record, const FlightEstimate& estimate) {
  if (estimate.LandingTime.value)
    return *estimate.LandingTime.value;
  if (record.LandingIndex > 0)
    return record.LandingIndex * record.SamplePeriod;
  // Example: with no estimated landing, LandingIndex 0, and 1201 samples at 0.05 s, this gives 60
  // s. An empty series gives 0, because its size is raised to 1.
  return static_cast<double>(std::max<size_t>(record.BaroAltitude.size(), 1) - 1) *
         record.SamplePeriod;
}

Status LoadComparedFlight(const QString& path, ComparedFlight& flight) {
  const std::string name = QFile::encodeName(path).toStdString();
  std::vector<uint8_t> bytes;
  if (Status read = ReadWholeFile(name, bytes); !read.ok())
    return read;
  const FlightFormat format = DetectFlightFormat(bytes, name);
  // The compared flight has a calibration of its own, never the held one's.
  TessikCalTable table;
  RocketDB scratch;
  // For any other format, the table and scratch record are passed empty.
  if (format == FlightFormat::Tessik) {
    const std::string cal = TessikCalibrationBeside(name);
    if (cal.empty())
      return Status::Fail(name + ": a Tessik flight needs its calibration file beside it");
    if (Status read = ImportTessikCalFile(cal, table, scratch); !read.ok())
      return read;
  }
  FlightLoad load = LoadFlight(bytes, format, {&table, &scratch}, name);
  if (!load.ok())
    return Status::Fail(name + ": " + load.error);
  if (!load.record->InterpretProblem.empty())
    return Status::Fail(name + ": " + load.record->InterpretProblem);
  const FlightEstimate estimate = EstimateFlight(*load.record);
  // The flight is written only after every check has passed, so a failed load leaves the caller's
  // flight as it was.
  flight.path = path;
  flight.launchTime = estimate.LaunchTime.value.value_or(0.0);
  flight.landingTime = FlightLandingTime(*load.record, estimate);
  flight.record = std::move(load.record);
  return Status::Ok();
}

std::optional<double> SampleValueAt(const FloatSeries& series, double period, double met,
                                    int lastIndex) {
  // lastIndex is clamped to the last sample. An empty series or a negative lastIndex gives a
  // negative last, which returns nullopt.
  const long last = std::min<long>(static_cast<long>(series.size()) - 1, lastIndex);
  if (last < 0 || !(period > 0) || !std::isfinite(met))
    return std::nullopt;
  const double position = met / period;
  if (position < 0 || position > static_cast<double>(last))
    return std::nullopt;
  // Example: period 0.05 and met 0.12 give position 2.4, so the value is s[2] + 0.4 × (s[3] -
  // s[2]). At last, after equals before and the sample itself is returned.
  const long before = static_cast<long>(std::floor(position));
  const long after = std::min(before + 1, last);
  const double share = position - static_cast<double>(before);
  return series[before] + share * (series[after] - series[before]);
}

} // namespace kavro
