/*
 * Builds the logbook's FlightFacts for one interpreted flight. It copies the RocketDB's names,
 * weight, source and sensor fields, turns the launch date into YYYY-MM-DD or falls back to the
 * file's day, and takes the motor from the first motor-grid row or else the estimate. Barometric
 * figures are kept only when interpretation found no problem and the barometer was available;
 * inertial figures need only the first condition. The estimate's figures and the summary texts are
 * added last.
 */
#include "logbook/flight_facts.h"

#include <cstdio>

#include <fmt/format.h>

#include "analysis/estimate_summary.h"
#include "analysis/flight_estimate.h"
#include "core/flight_summary.h"

namespace kavro::logbook {
namespace {

// Columns of the motor grid that name the motor.
constexpr size_t kCaseColumn = 4;
constexpr size_t kPropellantTypeColumn = 5;

// A row shorter than the column gives "".
std::string Cell(const StringList& row, size_t column) {
  return column < row.size() ? row[column] : std::string();
}

// The motor as the user wrote it in the first row of the motor table (case
// and propellant type), else the designation the best estimate gives.
std::string MotorText(const RocketDB& db, const FlightEstimate& estimate) {
  const StringList& first = db.MotorRows[1];
  std::string text = Cell(first, kCaseColumn);
  const std::string propellant = Cell(first, kPropellantTypeColumn);
  if (!propellant.empty())
    text += (text.empty() ? "" : " ") + propellant;
  // The estimate's motor class is used only when both cells are empty.
  if (text.empty() && estimate.MotorClass.value)
    text = *estimate.MotorClass.value;
  return text;
}

bool ValidDay(int year, int month, int day) {
  // The day is checked only against 1 to 31, whatever the month.
  return year >= 1900 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

} // namespace

std::string DayOfLaunchDate(const std::string& launchDate) {
  int year = 0, month = 0, day = 0;
  char end = 0;
  // A result of exactly 3 means the trailing %c matched nothing, so text after the date is
  // rejected: "2026-05-17x" gives 4. Single digits are allowed, so "5/7/2026" becomes
  // "2026-05-07".
  if ((std::sscanf(launchDate.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &end) == 3 ||
       std::sscanf(launchDate.c_str(), "%2d/%2d/%4d%c", &month, &day, &year, &end) == 3) &&
      ValidDay(year, month, day))
    return fmt::format("{:04}-{:02}-{:02}", year, month, day);
  return "";
}

FlightFacts DescribeFlight(const RocketDB& db, FlightFormat format, const std::string& hash,
                           const std::string& fileName, const std::string& fileDay) {
  const FlightEstimate estimate = EstimateFlight(db);
  FlightFacts f;
  f.hash = hash;
  f.format = std::string(FlightFormatName(format));
  f.rocket = db.RocketName;
  f.location = db.LaunchLocation;
  f.launchDate = db.LaunchDate;
  f.flightDay = DayOfLaunchDate(db.LaunchDate);
  if (f.flightDay.empty())
    f.flightDay = fileDay;
  f.weight = db.RocketWeight;
  f.weightUnits = db.WeightUnits;
  f.motor = MotorText(db, estimate);
  for (int row = 1; row < RocketDB::kMotorRowCount; ++row)
    if (const StringList& cells = db.MotorRows[static_cast<size_t>(row)]; !cells.empty())
      f.motorRows.emplace_back(row, cells);
  // A period of 0.05 gives 20 samples per second; a period of zero or less leaves the rate empty.
  if (db.SamplePeriod > 0)
    f.sampleRate = 1.0 / db.SamplePeriod;
  if (db.InterpretProblem.empty()) {
    if (db.BaroUnavailable.empty()) {
      f.apogeeFt = db.MaxBaroAltitude;
      f.apogeeTime = db.MaxBaroAltitudeTime;
      f.drogueRate = db.DrogueDescentRate;
      f.mainRate = db.MainDescentRate;
    }
    f.inertialApogeeFt = db.InertialApogeeAltitude;
    f.maxVelocity = db.MaxVelocity;
    f.maxAccel = db.MaxAccel;
  }
  f.estimateApogeeFt = estimate.ApogeeAltitude.value;
  f.estimateMaxVelocity = estimate.MaxVelocity.value;
  f.estimateMotorClass = estimate.MotorClass.value.value_or("");
  f.fileVersion = db.SourceVersion;
  f.hardware = db.HardwareType;
  f.firmware = fmt::format("{}.{}", db.FirmwareMajor, db.FirmwareMinor);
  f.accSensor = db.AccSensorType;
  f.baroSensor = db.BaroSensorType;
  f.summary = FlightSummary(db, fileName);
  f.estimate = EstimateSummary(estimate);
  return f;
}

} // namespace kavro::logbook
