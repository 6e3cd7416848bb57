// The flight data for overlaying simulations: read back as a plotting
// program reads it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/flight_estimate.h"
#include "analysis/simulation_csv.h"
#include "sim/flight_generator.h"

namespace kavro {
namespace {

// The recorded series are in feet and the CSV is in metres, so each expected value is multiplied
// by this.
constexpr double kMetresPerFoot = 0.3048;

// Holds the comment lines in file order and each data line as numbers.
struct ParsedCsv {
  std::vector<std::string> comments; // without their "# "
  std::vector<std::vector<double>> rows;
  // The comment lines' index of each event before the row it precedes.
  std::vector<std::pair<std::string, size_t>> eventsBeforeRow;
};

// A trailing separator gives no empty last field, and an empty line gives no fields at all.
std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::stringstream stream(line);
  std::string field;
  while (std::getline(stream, field, separator))
    fields.push_back(field);
  return fields;
}

// A comment of two characters or fewer becomes empty. An event comment records rows.size() at the
// moment it is read, which is the index of the next data row. "NaN" becomes NAN; any other text
// goes through strtod, so a non-numeric field reads as 0.
ParsedCsv Parse(const std::string& text) {
  ParsedCsv parsed;
  std::stringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) {
    if (line.rfind('#', 0) == 0) {
      const std::string comment = line.size() > 2 ? line.substr(2) : "";
      parsed.comments.push_back(comment);
      if (comment.rfind("Event ", 0) == 0)
        parsed.eventsBeforeRow.emplace_back(comment, parsed.rows.size());
      continue;
    }
    std::vector<double> row;
    for (const std::string& field : Split(line, ','))
      row.push_back(field == "NaN" ? NAN : std::strtod(field.c_str(), nullptr));
    parsed.rows.push_back(row);
  }
  return parsed;
}

// Seed 11 makes every call give the same flight. Interpret runs on the generated data before any
// estimate reads it.
RocketDB GeneratedFlight(int padSamples, int sampleCount) {
  RocketDB db;
  sim::FlightPlan plan;
  plan.seed = 11;
  plan.padSamples = padSamples;
  plan.sampleCount = sampleCount;
  sim::GenerateFlight(plan, db);
  db.Interpret();
  return db;
}

TEST(SimulationCsv, ReadsBackFromLaunchWithNamedColumnsAndTheBestEstimate) {
  const RocketDB db = GeneratedFlight(45, 3000);
  const FlightEstimate estimate = EstimateFlight(db);
  ASSERT_TRUE(estimate.LaunchTime.value);
  const ParsedCsv csv = Parse(FormatSimulationCsv(db, estimate));

  // The header is the last plain comment before the data, units in
  // parentheses, the simulator's first four names in its order.
  ASSERT_GE(csv.comments.size(), 5u);
  EXPECT_EQ(csv.comments[0], "Demo");
  EXPECT_EQ(csv.comments[4], "Time (s),Altitude (m),Vertical velocity (m/s),"
                             "Vertical acceleration (m/s\xC2\xB2),Barometric altitude (m)");
  EXPECT_EQ(csv.comments[3], "");

  const double period = db.SamplePeriod;
  // This rounds launch time to a sample index. With a period of 0.01 s and a launch at 0.45 s, the
  // index is 45, and rows start there, so the row count is the total minus 45.
  const size_t launch = static_cast<size_t>(std::lround(*estimate.LaunchTime.value / period));
  ASSERT_EQ(csv.rows.size(), db.Acceleration.size() - launch);
  // The second comment line counts the rows written, with five columns.
  EXPECT_EQ(csv.comments[1], std::to_string(csv.rows.size()) + " data points written for 5 "
                                                               "variables.");
  // A stride of 97 spot-checks rows across the whole flight without testing each one.
  for (size_t k = 0; k < csv.rows.size(); k += 97) {
    SCOPED_TRACE(k);
    const std::vector<double>& row = csv.rows[k];
    ASSERT_EQ(row.size(), 5u);
    // Row time restarts at zero at launch, so row k sits k periods after it.
    EXPECT_NEAR(row[0], static_cast<double>(k) * period, 1e-4);
    EXPECT_NEAR(row[1], estimate.Altitude[launch + k] * kMetresPerFoot, 6e-4);
    EXPECT_NEAR(row[2], estimate.Velocity[launch + k] * kMetresPerFoot, 6e-4);
    EXPECT_NEAR(row[3], db.Acceleration[launch + k] * kMetresPerFoot, 6e-4);
    EXPECT_NEAR(row[4], db.BaroAltitude[launch + k] * kMetresPerFoot, 6e-4);
  }
  EXPECT_EQ(csv.rows.front()[0], 0.0);
  // At launch the rocket stands on the pad: the estimate's zero.
  EXPECT_NEAR(csv.rows.front()[1], 0.0, 0.5);

  // The events sit before the row of their time, launch first at 0.
  ASSERT_GE(csv.eventsBeforeRow.size(), 3u);
  EXPECT_EQ(csv.eventsBeforeRow[0], std::make_pair(std::string("Event LAUNCH occurred at t=0 "
                                                               "seconds"),
                                                   size_t{0}));
  // Apogee is measured from launch: the estimate's apogee time less the launch index times the
  // period. The APOGEE event's row must fall within one period of it.
  const double apogee = *estimate.ApogeeTime.value - static_cast<double>(launch) * period;
  for (const auto& [event, row] : csv.eventsBeforeRow) {
    if (event.rfind("Event APOGEE", 0) == 0) {
      EXPECT_NEAR(csv.rows[row][0], apogee, period);
    }
  }
}

TEST(SimulationCsv, AFlightWithoutLaunchStartsAtItsFirstSampleWithTheExactReading) {
  // Only 400 samples, all of them within the 600 pad samples, so the rocket never leaves the pad
  // and no launch is found.
  const RocketDB db = GeneratedFlight(600, 400); // the pad alone
  const FlightEstimate estimate = EstimateFlight(db);
  ASSERT_FALSE(estimate.LaunchTime.value);
  const ParsedCsv csv = Parse(FormatSimulationCsv(db, estimate));
  ASSERT_EQ(csv.rows.size(), db.Acceleration.size());
  EXPECT_EQ(csv.comments[2], "No launch was found: time is mission elapsed time, and altitude "
                             "and vertical velocity are the exact reading.");
  EXPECT_TRUE(csv.eventsBeforeRow.empty());
  EXPECT_EQ(csv.rows[0][0], 0.0);
  // With no launch, time counts from the first sample.
  EXPECT_NEAR(csv.rows[10][0], 10 * db.SamplePeriod, 1e-4);
  // The velocity column is compared with db.Velocity, the exact reading, rather than the estimate.
  EXPECT_NEAR(csv.rows[10][2], db.Velocity[10] * kMetresPerFoot, 6e-4);
}

} // namespace
} // namespace kavro
