// Simulation files as the simulators and spreadsheets write them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/simulation_import.h"
#include "sim/simulation_file.h"

namespace kavro {
namespace {

// SimulationRun holds altitude, velocity and acceleration in feet, so expected metric values are
// multiplied by this.
constexpr double kFeetPerMetre = 1 / 0.3048;

// A refusal is recorded as a test failure, and whatever run holds is still returned.
SimulationRun Read(const std::string& text) {
  SimulationRun run;
  const Status read = ParseSimulationCsv(text, run);
  EXPECT_TRUE(read.ok()) << read.error;
  return run;
}

// This expects a refusal, checks that no time samples were kept, and returns the message for
// comparison.
std::string Refusal(const std::string& text) {
  SimulationRun run;
  const Status read = ParseSimulationCsv(text, run);
  EXPECT_FALSE(read.ok());
  EXPECT_TRUE(run.time.empty()) << "nothing of a refused file is kept";
  return read.error;
}

TEST(SimulationImport, ReadsASimulatorExportOfFiftyFourColumnsExactly) {
  SimulationRun run;
  const Status read = ReadSimulationFile(
      std::string(KAVRO_TEST_DATA) + "/simulation/openrocket_54_columns.csv", run);
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(run.source, "OpenRocket");
  EXPECT_EQ(run.title, "Hand-made rocket");
  ASSERT_EQ(run.time.size(), 12u);
  // Time, Mach and drag coefficient are compared exactly, because they are stored as read.
  // Converted lengths use EXPECT_DOUBLE_EQ instead.
  EXPECT_EQ(run.time[3], 0.06);
  EXPECT_DOUBLE_EQ(run.altitude[8], 658.4 * kFeetPerMetre);
  EXPECT_DOUBLE_EQ(run.velocity[6], 118.4 * kFeetPerMetre);
  EXPECT_DOUBLE_EQ(run.acceleration[1], 21.19 * kFeetPerMetre);
  EXPECT_EQ(run.mach[5], 0.301);
  EXPECT_EQ(run.dragCoefficient[5], 0.5121);
  EXPECT_TRUE(std::isnan(run.dragCoefficient[10])) << "NaN cells stay NaN";
  ASSERT_TRUE(run.referenceAreaM2);
  // The reference area is stored in square metres.
  EXPECT_DOUBLE_EQ(*run.referenceAreaM2, 153.28e-4);
  // All 11 events are kept in file order, so LIFTOFF at 0.06 s is the third one.
  ASSERT_EQ(run.events.size(), 11u);
  EXPECT_EQ(run.events[2].name, "LIFTOFF");
  EXPECT_EQ(run.events[2].time, 0.06);
  EXPECT_EQ(run.events[8].name, "RECOVERY_DEVICE_DEPLOYMENT");
  EXPECT_EQ(run.events[8].time, 40.0);
  EXPECT_EQ(run.events[10].name, "SIMULATION_END");
}

TEST(SimulationImport, ReadsSeparatorsUnitsAndHeadingsOfEveryKind) {
  struct Case {
    const char* what;
    std::string text;
    double secondAltitudeFt;
    double secondVelocityFtS; // NaN: no velocity column
  };
  // Each case has two data rows, and only the second row's altitude and velocity are checked, in
  // feet.
  const Case cases[] = {
      {"imperial, tab-separated, any column order",
       "# Rocket\n# Altitude (ft)\tTime (s)\tVertical velocity (ft/s)\n0\t0\t0\n120\t1.5\t95\n",
       120, 95},
      {"semicolons with decimal commas",
       "Time (s);Altitude (m);Vertical velocity (m/s)\n0;0;0\n1,5;10,5;20,25\n",
       10.5 * kFeetPerMetre, 20.25 * kFeetPerMetre},
      {"a header of a scientific package, above sea level, units in brackets",
       "# Time (s), Z (m), Vz (m/s), Az (m/s\xC2\xB2)\n0.000000,1400.0,0.0,0.0\n"
       "0.500000,1425.0,60.0,110.0\n",
       25 * kFeetPerMetre, 60 * kFeetPerMetre},
      {"square brackets, a spreadsheet's kilometres per hour",
       "Time [s],Height [m],Velocity [km/h]\n0,0,0\n2,30,36\n", 30 * kFeetPerMetre,
       10 * kFeetPerMetre},
      {"units after an underscore, no velocity", "time_s,altitude_ft\n0,0\n1,50\n", 50, NAN},
      {"Latin-1 squared, comment starters, a trailing separator",
       "% title\n// Time (s),Altitude (ft),Vertical acceleration (ft/s\xB2),\n0,0,0,\n1,40,3,\n",
       40, NAN},
      {"a zero-width space for a coefficient's unit",
       "# Time (s),Altitude (m),Drag coefficient (\xE2\x80\x8B)\n0,0,0.5\n1,2,0.45\n",
       2 * kFeetPerMetre, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SimulationRun run = Read(c.text);
    ASSERT_EQ(run.time.size(), 2u);
    EXPECT_EQ(run.source, "CSV");
    // Altitude is taken relative to the first row. In the scientific-package case, 1425 m minus
    // 1400 m gives 25 m. In the spreadsheet case, 36 km/h is 10 m/s.
    EXPECT_NEAR(run.altitude[1], c.secondAltitudeFt, 1e-9);
    // A NaN expectation marks a file with no velocity column, which must leave velocity empty.
    if (std::isnan(c.secondVelocityFtS))
      EXPECT_TRUE(run.velocity.empty());
    else
      EXPECT_NEAR(run.velocity[1], c.secondVelocityFtS, 1e-9);
  }
}

TEST(SimulationImport, RefusesWhatItCannotReadAndSaysWhy) {
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"Time (s),Velocity (m/s)\n0,0\n1,2\n",
       "line 1: the header has no altitude column; a simulation needs time and altitude"},
      {"Altitude (m),Velocity (m/s)\n0,0\n1,2\n",
       "line 1: the header has no time column; a simulation needs time and altitude"},
      {"Time (s),Altitude (furlong)\n0,0\n",
       "line 1: the altitude column \"Altitude (furlong)\" has the unit \"furlong\", which is not "
       "one of m, ft, feet, km"},
      {"Time (s),Altitude\n0,0\n",
       "line 1: the altitude column \"Altitude\" gives no unit; name it like \"altitude (m)\""},
      {"# Time (s),Altitude (m)\n0,0\n0.5,1\n0.7,x\n",
       "line 4: the altitude \"x\" is not a number"},
      {"# Time (s),Altitude (m)\n0,0\n0.5,1\n0.7\n", "line 4: 1 fields where the header names 2"},
      {"# Time (s),Altitude (m)\n0,0\n0.5,1\n0.4,2\n",
       "line 4: the time goes back from 0.5 s to 0.4 s"},
      {"# Time (s),Altitude (m)\n0,0\n0.5,NaN\n", "line 3: the altitude \"NaN\" is not a number"},
      {"# Time (s),Altitude (m)\n# Event APOGEE occurred at t=soon seconds\n0,0\n",
       "line 2: an event line without a time in seconds"},
      {"# Time (s),Altitude (m)\n0,0\n",
       "the file holds 1 lines of data; a flight needs at least 2"},
      {"0,0\n1,5\n", "no header line names the columns; the first line, or a comment line before "
                     "the data, must read like \"Time (s),Altitude (m)\""},
      {"", "no header line names the columns; the first line, or a comment line before the data, "
           "must read like \"Time (s),Altitude (m)\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Refusal(c.text), c.error);
  }
}

// The generator's simulation file, metric and imperial, reads back the same
// flight: altitude to the written digits, events at their times.
TEST(SimulationImport, ReadsTheGeneratorsFileInBothUnitSystems) {
  // One seeded plan is written twice: once in the default units, which read back as metric, and
  // once in imperial units.
  sim::FlightPlan plan;
  plan.seed = 5;
  sim::SimulationFileOptions imperial;
  imperial.units = sim::SimulationUnits::Imperial;
  const SimulationRun metric = Read(sim::FormatSimulationFile(plan));
  const SimulationRun feet = Read(sim::FormatSimulationFile(plan, imperial));
  EXPECT_EQ(metric.source, "OpenRocket");
  EXPECT_EQ(metric.title, "Generated flight");
  ASSERT_EQ(metric.time.size(), feet.time.size());
  for (size_t i = 0; i < metric.time.size(); i += 37) {
    // Both read back in feet, so they agree within 0.01 ft apart from rounding in the written
    // digits.
    EXPECT_NEAR(metric.altitude[i], feet.altitude[i], 0.01);
    EXPECT_NEAR(metric.velocity[i], feet.velocity[i], 0.01);
  }
  ASSERT_TRUE(metric.referenceAreaM2 && feet.referenceAreaM2);
  EXPECT_NEAR(*metric.referenceAreaM2, *feet.referenceAreaM2, 1e-7);
  // Time 0 is ignition; the rocket lifts off a little later, and the step
  // grows after burn-out.
  ASSERT_GE(metric.events.size(), 9u);
  EXPECT_EQ(metric.events[0].name, "LAUNCH");
  EXPECT_EQ(metric.events[2].name, "LIFTOFF");
  EXPECT_GT(metric.events[2].time, 0);
  EXPECT_EQ(metric.events.back().name, "SIMULATION_END");
  // This finds the largest gap between successive time samples.
  double longest = 0;
  for (size_t i = 1; i < metric.time.size(); ++i)
    longest = std::max(longest, metric.time[i] - metric.time[i - 1]);
  EXPECT_NEAR(longest, 0.5, 0.01) << "under the main";
  // Both unit systems name the same events.
  EXPECT_EQ(metric.events.size(), feet.events.size());
}

} // namespace
} // namespace kavro
