#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/flight_loader.h"
#include "core/rocket_db.h"

namespace kavro::logbook {

// What the logbook keeps of one flight, taken from its interpreted record.
// Figures are numbers (feet, ft/s, ft/s/s, samples per second) so that they
// sort and filter; the summary and estimate are the exact texts `kavro info
// --estimate` prints. A figure the flight does not give is empty.
struct FlightFacts {
  std::string hash; // of the file's bytes
  std::string format;
  std::string rocket;
  std::string location;
  std::string launchDate; // as the user typed it
  std::string flightDay;  // YYYY-MM-DD: the launch date when it reads as one, else the file's date
  double weight = 0;
  int weightUnits = 1;
  std::string motor;
  std::vector<std::pair<int, std::vector<std::string>>> motorRows; // grid row, its cells
  std::optional<double> apogeeFt;                                  // barometric
  std::optional<double> apogeeTime;
  std::optional<double> inertialApogeeFt;
  std::optional<double> maxVelocity;
  std::optional<double> maxAccel;
  std::optional<double> drogueRate;
  std::optional<double> mainRate;
  std::optional<double> sampleRate;
  std::optional<double> estimateApogeeFt;
  std::optional<double> estimateMaxVelocity;
  std::string estimateMotorClass;
  int fileVersion = 0;
  int hardware = 0;
  std::string firmware; // "major.minor"
  int accSensor = 0;
  int baroSensor = 0;
  std::string summary;
  std::string estimate;
};

// Describes an interpreted flight whose file bytes hash to hash. fileDay
// (YYYY-MM-DD) stands in for a launch date that does not read as a date;
// fileName is what the summary names.
FlightFacts DescribeFlight(const RocketDB& db, FlightFormat format, const std::string& hash,
                           const std::string& fileName, const std::string& fileDay);

// The launch date as YYYY-MM-DD when it is written so ("2026-05-17") or as
// month/day/year ("5/17/2026"); "" otherwise.
std::string DayOfLaunchDate(const std::string& launchDate);

} // namespace kavro::logbook
