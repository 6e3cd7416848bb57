// The fused figures held against the barometer's own reading of the flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "analysis/estimate_consistency.h"

namespace kavro::test {
namespace {

// A flight that all agrees: launch at 0.5 s, burn-out at 2 s, apogee of
// 3,680 ft (pressure and true alike) at 13.7 s, 690 ft/s at 500 ft.
FlightEstimate AgreeingFlight() {
  // Consistent by construction: the burn time of 1.5 s is burn-out at 2.0 s less launch at 0.5 s,
  // and the maximum velocity comes at burn-out.
  FlightEstimate e;
  e.LaunchTime = EstimatedFigure::Given(0.5, 0.005);
  e.BurnOutTime = EstimatedFigure::Given(2.0, 0.01);
  e.BurnTime = EstimatedFigure::Given(1.5, 0.01);
  e.ApogeeTime = EstimatedFigure::Given(13.7, 0.02);
  e.ApogeeAltitude = EstimatedFigure::Given(3680, 11);
  e.TrueApogeeAltitude = EstimatedFigure::Given(3680, 14);
  e.MaxVelocity = EstimatedFigure::Given(690, 3);
  e.MaxVelocityTime = EstimatedFigure::Given(2.0, 0.01);
  e.MaxAcceleration = EstimatedFigure::Given(600, 5);
  e.TotalImpulse = EstimatedFigure::Given(489, 5);
  // Given so the fallback cases can check that the motor class is withdrawn.
  e.MotorClass.value = "H";
  return e;
}

ConsistencyCheck BarometerSays(double apogee) {
  ConsistencyCheck check;
  PeakFix peak;
  peak.value = apogee;
  peak.sigma = 5;
  // The barometer's apogee time, 13.72 s with a sigma of 0.05 s, is what a fallback must report.
  peak.time = {13.72, 0.05};
  check.barometerApogee = peak;
  check.padSigma = 4;
  check.altitudeAtMaxVelocity = 500;
  check.altitudeAtMaxVelocitySigma = 10;
  return check;
}

struct Case {
  std::string name;
  std::function<void(FlightEstimate&, ConsistencyCheck&)> change;
  bool apogeeFromBarometer;
  std::vector<std::string> refused; // figures given before, missing after
};

TEST(EstimateConsistency, FiguresTheBarometerContradictsFallBackOrAreRefused) {
  const std::vector<Case> cases = {
      {"all agree", [](FlightEstimate&, ConsistencyCheck&) {}, false, {}},
      // The worst flight of an outside sweep: a track gone astray at launch.
      {"apogee below the pad just after launch",
       [](FlightEstimate& e, ConsistencyCheck&) {
         // Below the pad and just after launch, so no barometer-consistent track can stand behind
         // the figures derived from it.
         e.ApogeeAltitude = EstimatedFigure::Given(-94.6, 11);
         e.TrueApogeeAltitude = EstimatedFigure::Given(-94.6, 14);
         e.ApogeeTime = EstimatedFigure::Given(0.06, 0.01);
         e.LaunchTime = EstimatedFigure::Given(0.05, 0.01);
         e.MaxVelocity = EstimatedFigure::Given(0.1, 1);
       },
       true,
       {"MaxVelocity", "MaxVelocityTime", "MaxAcceleration", "TotalImpulse"}},
      {"apogee beyond both sigmas from the barometer's",
       [](FlightEstimate& e, ConsistencyCheck&) {
         // 218 ft above the barometer's 3682 ft, far outside both the estimate's 11 ft and the
         // barometer's 5 ft sigmas.
         e.ApogeeAltitude = EstimatedFigure::Given(3900, 11);
       },
       true,
       {"MaxVelocity", "MaxVelocityTime", "MaxAcceleration", "TotalImpulse"}},
      {"a peak speed too low to coast to the apogee",
       [](FlightEstimate& e, ConsistencyCheck&) { e.MaxVelocity = EstimatedFigure::Given(300, 3); },
       false,
       {"MaxVelocity", "MaxVelocityTime"}},
      {"burn-out after apogee",
       [](FlightEstimate& e, ConsistencyCheck&) {
         // Burn-out at 14 s comes after the apogee at 13.7 s.
         e.BurnOutTime = EstimatedFigure::Given(14, 0.01);
       },
       false,
       {"BurnOutTime", "BurnTime"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlightEstimate e = AgreeingFlight();
    // 3682 ft lies 2 ft from the agreeing 3680 ft, within both sigmas, so the agreeing case keeps
    // its own apogee.
    ConsistencyCheck check = BarometerSays(3682);
    c.change(e, check);
    // Kept to tell which figures had a value before the check.
    const FlightEstimate before = e;
    CheckAgainstBarometer(check, e);
    ASSERT_TRUE(e.ApogeeAltitude.value);
    if (c.apogeeFromBarometer) {
      EXPECT_DOUBLE_EQ(*e.ApogeeAltitude.value, 3682);
      EXPECT_GE(e.ApogeeAltitude.sigma, 5);
      EXPECT_DOUBLE_EQ(*e.ApogeeTime.value, 13.72);
      // rfind from position 0 tests that the method text begins with "barometer alone".
      EXPECT_EQ(e.ApogeeAltitude.method.rfind("barometer alone", 0), 0u);
      EXPECT_FALSE(e.MotorClass.value);
    } else {
      EXPECT_EQ(*e.ApogeeAltitude.value, *before.ApogeeAltitude.value);
      // The agreeing estimate set no method, so an untouched apogee still has none.
      EXPECT_TRUE(e.ApogeeAltitude.method.empty());
    }
    const std::vector<NamedFigure> after = NumericFigures(e);
    const std::vector<NamedFigure> given = NumericFigures(before);
    // Index i pairs the same figure in both lists, since the two come from NumericFigures on the
    // same type.
    for (size_t i = 0; i < after.size(); ++i) {
      const bool refused =
          std::find(c.refused.begin(), c.refused.end(), after[i].name) != c.refused.end();
      if (refused) {
        EXPECT_FALSE(after[i].figure->value) << after[i].name;
        EXPECT_FALSE(after[i].figure->missingReason.empty()) << after[i].name;
      } else if (given[i].figure->value &&
                 std::string(after[i].name).find("Apogee") == std::string::npos) {
        // Apogee figures are skipped here because a fallback replaces them; they are checked
        // above.
        EXPECT_TRUE(after[i].figure->value) << after[i].name;
      }
    }
  }
}

// Without a barometer to fall back on, an apogee below the pad is refused.
TEST(EstimateConsistency, AnImpossibleApogeeWithoutABarometerIsRefused) {
  FlightEstimate e = AgreeingFlight();
  e.ApogeeAltitude = EstimatedFigure::Given(-94.6, 11);
  // A default check carries no barometer apogee to fall back on.
  CheckAgainstBarometer(ConsistencyCheck{}, e);
  // The impossible apogee takes its time and the maximum velocity with it.
  EXPECT_FALSE(e.ApogeeAltitude.value);
  EXPECT_FALSE(e.ApogeeTime.value);
  EXPECT_FALSE(e.MaxVelocity.value);
}

} // namespace
} // namespace kavro::test
