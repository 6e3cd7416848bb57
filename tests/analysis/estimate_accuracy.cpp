/*
 * Scores one simulated flight. It builds the varied flight plan, generates its samples and truth
 * into a RocketDB, interprets it, then runs the exact motor analysis and the best estimate. For
 * each Scored figure it records the error of both against the truth: altitudes, speeds, descent
 * rates and impulse in percent of the truth, times in seconds, matching ScoredUnit. Each entry
 * also carries its target, the estimate's sigma in the same unit, and whether the recording holds
 * enough of the phase for the figure to count.
 */
#include "analysis/estimate_accuracy.h"

#include <algorithm>
#include <cmath>

#include "analysis/flight_estimate.h"
#include "analysis/motor_analysis.h"
#include "core/rocket_db.h"
#include "sim/flight_generator.h"
#include "sim/varied_flight.h"

namespace kavro::test {
namespace {

// A descent phase shorter than this in the recording has no steady part to
// hold the estimate to.
constexpr double kShortestScoredDescentS = 5;

// Example: an estimate of 3700 ft against a truth of 3680 ft gives 100 * (3700 / 3680 - 1), about
// 0.54 %. Empty when the estimate gave no value, so its missingReason explains it.
std::optional<double> Relative(const EstimatedFigure& figure, double truth) {
  if (!figure.value)
    return std::nullopt;
  return 100 * (*figure.value / truth - 1);
}

// Example: an apogee time of 13.75 s against 13.7 s is an error of 0.05 s.
std::optional<double> Absolute(const EstimatedFigure& figure, double truth) {
  if (!figure.value)
    return std::nullopt;
  return *figure.value - truth;
}

} // namespace

const char* ScoredName(Scored figure) {
  switch (figure) {
  case Scored::ApogeeAltitude:
    return "ApogeeAltitude";
  case Scored::TrueApogeeAltitude:
    return "TrueApogeeAltitude";
  case Scored::ApogeeTime:
    return "ApogeeTime";
  case Scored::MaxVelocity:
    return "MaxVelocity";
  case Scored::DrogueDescentRate:
    return "DrogueDescentRate";
  case Scored::MainDescentRate:
    return "MainDescentRate";
  case Scored::BurnTime:
    return "BurnTime";
  case Scored::TotalImpulse:
    return "TotalImpulse";
  case Scored::LaunchTime:
    return "LaunchTime";
  }
  // Reached only for a value outside the enum.
  return "";
}

const char* ScoredUnit(Scored figure) {
  switch (figure) {
  case Scored::ApogeeTime:
  case Scored::BurnTime:
  case Scored::LaunchTime:
    return "s";
  // Every figure that is not a time is scored relative to the truth.
  default:
    return "%";
  }
}

// Example: Classic seeds 1 to 4 fly versions 2, 3, 1, 2; Transonic seeds 1 to 4 fly 3, 2, 3, 2,
// never 1.
int SweepFileVersion(uint64_t seed, sim::FlightKind kind) {
  if (kind == sim::FlightKind::Transonic)
    return 2 + static_cast<int>(seed % 2);
  return 1 + static_cast<int>(seed % 3);
}

FlightScore ScoreFlight(uint64_t seed, int sampleRate, int fileVersion, sim::FlightKind kind) {
  const sim::FlightPlan plan = sim::VariedFlightPlan(seed, sampleRate, fileVersion, kind);
  RocketDB db;
  const sim::FlightTruth truth = sim::GenerateFlight(plan, db);
  db.Interpret();
  const bool exactMotor = RunMotorAnalysis(db);
  const FlightEstimate estimate = EstimateFlight(db);
  // The period also sets the floor of the time targets: ApogeeTime at least max(0.2 s, period),
  // BurnTime max(period, 2 % of the burn), LaunchTime one period; at 10/s that period is 0.1 s.
  const double period = 1.0 / sampleRate;
  const double recordedS = plan.sampleCount * period;

  FlightScore score;
  auto set = [&](Scored which, const EstimatedFigure& figure, std::optional<double> estimateError,
                 std::optional<double> exactError, double target, double sigma, bool applies) {
    ScoredError& e = score.errors[static_cast<size_t>(which)];
    e.applies = applies;
    e.estimate = estimateError;
    e.exact = exactError;
    e.target = target;
    e.sigma = sigma;
    e.missingReason = figure.missingReason;
  };
  // Puts the estimate's sigma in percent of the truth, the unit of its error: a sigma of 11 ft on
  // a 3680 ft apogee is about 0.30 %.
  auto relativeSigma = [](const EstimatedFigure& f, double truth) { return 100 * f.sigma / truth; };

  // The altimeter's apogee is a pressure altitude; the true one is geometric.
  const double pressureApogee = truth.apogeePressureAltitudeFt;
  set(Scored::ApogeeAltitude, estimate.ApogeeAltitude,
      Relative(estimate.ApogeeAltitude, pressureApogee),
      100 * (db.MaxBaroAltitude / pressureApogee - 1), 1.0,
      relativeSigma(estimate.ApogeeAltitude, pressureApogee), true);
  set(Scored::TrueApogeeAltitude, estimate.TrueApogeeAltitude,
      Relative(estimate.TrueApogeeAltitude, truth.apogeeAltitudeFt),
      100 * (db.MaxBaroAltitude / truth.apogeeAltitudeFt - 1), 0.5,
      relativeSigma(estimate.TrueApogeeAltitude, truth.apogeeAltitudeFt), plan.baroInLaunchAir);
  set(Scored::ApogeeTime, estimate.ApogeeTime, Absolute(estimate.ApogeeTime, truth.apogeeTimeS),
      db.MaxBaroAltitudeTime - truth.apogeeTimeS, std::max(0.2, period), estimate.ApogeeTime.sigma,
      true);
  set(Scored::MaxVelocity, estimate.MaxVelocity,
      Relative(estimate.MaxVelocity, truth.maxVelocityFtS),
      100 * (db.MaxVelocity / truth.maxVelocityFtS - 1), 2.0,
      relativeSigma(estimate.MaxVelocity, truth.maxVelocityFtS), true);

  // A phase counts when the recording holds enough of it to settle.
  const double drogueS = truth.drogueSample * period;
  const double mainS = truth.mainSample * period;
  // The ground is reached at the landing when the recording holds one, else at its end.
  const double groundS = truth.landingSample > 0 ? truth.landingTimeS : recordedS;
  const bool drogueApplies =
      truth.drogueSample > 0 &&
      (truth.mainSample > 0 ? mainS : groundS) - drogueS >= kShortestScoredDescentS;
  const bool mainApplies = truth.mainSample > 0 && groundS - mainS >= kShortestScoredDescentS;
  set(Scored::DrogueDescentRate, estimate.DrogueDescentRate,
      Relative(estimate.DrogueDescentRate, truth.drogueDescentFtS),
      100 * (db.DrogueDescentRate / truth.drogueDescentFtS - 1), 5.0,
      relativeSigma(estimate.DrogueDescentRate, truth.drogueDescentFtS), drogueApplies);
  set(Scored::MainDescentRate, estimate.MainDescentRate,
      Relative(estimate.MainDescentRate, truth.mainDescentFtS),
      100 * (db.MainDescentRate / truth.mainDescentFtS - 1), 5.0,
      relativeSigma(estimate.MainDescentRate, truth.mainDescentFtS), mainApplies);

  set(Scored::BurnTime, estimate.BurnTime, Absolute(estimate.BurnTime, truth.burnTimeS),
      db.MecoTime - truth.burnTimeS, std::max(period, 0.02 * truth.burnTimeS),
      estimate.BurnTime.sigma, true);
  // Stays empty when the exact motor analysis failed, so the exact error is absent rather than
  // taken from an unset impulse.
  std::optional<double> exactImpulse;
  if (exactMotor)
    exactImpulse = 100 * (db.TotalImpulse / truth.totalImpulseNs - 1);
  set(Scored::TotalImpulse, estimate.TotalImpulse,
      Relative(estimate.TotalImpulse, truth.totalImpulseNs), exactImpulse, 3.0,
      relativeSigma(estimate.TotalImpulse, truth.totalImpulseNs), true);
  // The exact method takes the first sample as ignition.
  set(Scored::LaunchTime, estimate.LaunchTime, Absolute(estimate.LaunchTime, truth.liftoffTimeS),
      -truth.liftoffTimeS, period, estimate.LaunchTime.sigma, true);
  return score;
}

} // namespace kavro::test
