/*
 * Writes generated flights for the logbook tests. Each flight is built from a seeded
 * sim::FlightPlan of 3000 samples and saved either as a flight data file of the chosen version or
 * in one of the older formats.
 */
#include "logbook/logbook_flights.h"

#include <gtest/gtest.h>

#include "core/kdf_file.h"
#include "sim/flight_generator.h"
#include "sim/legacy_flight_files.h"
#include "support/test_support.h"

namespace kavro::test {

void WriteFlightFile(const std::string& path, uint64_t seed, const std::string& rocket,
                     const std::string& launchDate, int version) {
  sim::FlightPlan plan;
  plan.seed = seed;
  plan.fileVersion = version;
  plan.sampleCount = 3000;
  RocketDB db;
  sim::GenerateFlight(plan, db);
  db.RocketName = rocket;
  db.LaunchDate = launchDate;
  ASSERT_TRUE(SaveKdfFile(path, db).ok()) << path;
}

int WriteFlightInEveryFormat(const std::string& folder) {
  for (int version : {1, 2, 3})
    WriteFlightFile(folder + "/v" + std::to_string(version) + ".kdf", 10 + version, "Demo", "",
                    version);
  sim::FlightPlan plan;
  plan.seed = 21;
  plan.sampleCount = 3000;
  WriteBytes(folder + "/old.csv", sim::GenerateOldCsvFlight(plan).bytes);
  WriteBytes(folder + "/pre098.kdf", sim::GeneratePre098Flight(plan).bytes);
  sim::TessikFlightFiles tessik = sim::GenerateTessikFlight(plan);
  WriteBytes(folder + "/tessik.dat", tessik.dat);
  WriteText(folder + "/tessik.cal", tessik.cal);
  // Six flights: three data file versions, the CSV, the pre-0.98 file and the Tessik pair, which
  // counts as one flight.
  return 6;
}

} // namespace kavro::test
