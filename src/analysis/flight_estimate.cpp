#include "analysis/flight_estimate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "analysis/baro_disturbances.h"
#include "analysis/barometer_apogee.h"
#include "analysis/coast_drag.h"
#include "analysis/descent_events.h"
#include "analysis/descent_rates.h"
#include "analysis/estimate_consistency.h"
#include "analysis/estimate_samples.h"
#include "analysis/fusion_smoother.h"
#include "analysis/launch_and_burnout.h"
#include "analysis/motor_estimate.h"
#include "analysis/track_peaks.h"
#include "analysis/true_altitude.h"

namespace kavro {
namespace {

constexpr size_t kFewestSamples = 4;
// Samples of barometric altitude averaged to find the highest point roughly.
constexpr size_t kRoughAverage = 5;
// The thrust may tail off below the drag for this long before it ends.
constexpr double kLongestTailS = 0.25;
// A parachute brings the descent to its steady rate within this long.
constexpr double kParachuteSettleS = 2;
// The barometer's altitude at the peak speed is averaged over this long on
// either side.
constexpr double kAroundPeakS = 0.05;

EstimatedFigure Given(const TimeFix& fix) {
  return EstimatedFigure::Given(fix.time, fix.sigma);
}

std::array<EstimatedFigure*, 16> AllFigures(FlightEstimate& e) {
  return {&e.LaunchTime,      &e.BurnOutTime,         &e.BurnTime,          &e.ApogeeTime,
          &e.ApogeeAltitude,  &e.TrueApogeeAltitude,  &e.MaxVelocity,       &e.MaxVelocityTime,
          &e.MaxAcceleration, &e.MaxAccelerationTime, &e.DrogueDescentRate, &e.MainDescentRate,
          &e.LandingTime,     &e.TotalImpulse,        &e.AverageThrust,     &e.MaxThrust};
}

void MarkAllMissing(FlightEstimate& e, const std::string& reason) {
  for (EstimatedFigure* figure : AllFigures(e))
    *figure = EstimatedFigure::Missing(reason);
  e.MotorClass = {};
  e.MotorClass.missingReason = reason;
}

// A figure that came out not finite is refused rather than shown.
void RefuseNonFinite(FlightEstimate& e) {
  for (EstimatedFigure* figure : AllFigures(e))
    if (figure->value && !(std::isfinite(*figure->value) && std::isfinite(figure->sigma)))
      *figure = EstimatedFigure::Missing("the samples give no finite value");
}

// The sample where the averaged barometric altitude is highest after `from`:
// where to look for the landing from.
size_t RoughlyHighest(const std::vector<double>& altitude, size_t from) {
  size_t best = from;
  double highest = -INFINITY;
  for (size_t k = from; k + kRoughAverage <= altitude.size(); ++k) {
    double sum = 0;
    size_t count = 0;
    for (size_t j = k; j < k + kRoughAverage; ++j)
      if (std::isfinite(altitude[j])) {
        sum += altitude[j];
        ++count;
      }
    if (count > 0 && sum / static_cast<double>(count) > highest) {
      highest = sum / static_cast<double>(count);
      best = k + kRoughAverage / 2;
    }
  }
  return best;
}

// Everything the figures are read from, worked out once.
struct Reading {
  EstimateSamples samples;
  PadStatistics pad;
  AirColumn air;
  LaunchFix launch;
  std::vector<double> altitude; // true ft above the pad (pressure ft without a temperature)
  std::vector<double> altitudeVariance;
  std::optional<LandingFix> landing;
  FusedTrack track;
};

// The barometric altitude above the pad, with the noise of each reading, in
// true feet as the accelerometer measures them.
void MeasureFromPad(Reading& r) {
  const size_t n = r.samples.size();
  if (!r.pad.baroAvailable) {
    r.altitude.assign(n, NAN);
    r.altitudeVariance.assign(n, 0);
    return;
  }
  const double scale = r.air.trueFeetPerPressureFoot;
  r.altitude.reserve(n);
  r.altitudeVariance.reserve(n);
  for (size_t k = 0; k < n; ++k) {
    const double sigma = scale * r.pad.baroSigmaCounts * r.samples.baroFeetPerCount[k];
    r.altitude.push_back(scale * (r.samples.baroAltitude[k] - r.pad.altitude));
    r.altitudeVariance.push_back(sigma * sigma);
  }
}

// Where the last parachute has opened and settled: the last descent's
// steady line starts there.
size_t LastDescentStart(const Reading& r) {
  const size_t from = r.launch.firstMotion;
  size_t opened = FindDeployment(r.samples.flags, kMainFlag, from);
  if (opened == kNoSample)
    opened = FindDeployment(r.samples.flags, kDrogueFlag, from);
  if (opened == kNoSample)
    return 0;
  return opened + static_cast<size_t>(std::lround(kParachuteSettleS / r.samples.period));
}

// The track starts on the pad a sample before the first motion; when the
// motor lit before the recording, at the first sample, with the speed the
// rocket gained since lift-off: the acceleration rose to what the sample
// shows somewhere between at once and along a straight line.
void StartTrack(const Reading& r, FusionInput& input) {
  const size_t first = r.launch.firstMotion;
  if (first > 0) {
    input.first = first - 1;
    return;
  }
  input.first = 0;
  const double a0 = std::max(r.samples.acceleration[0], 0.0);
  const double since = std::max(-r.launch.liftoff.time, 0.0);
  input.firstVelocity = 0.75 * a0 * since;
  const double speedSigma = std::hypot(0.25 * a0 * since, a0 * r.launch.liftoff.sigma);
  input.firstVelocityVariance = speedSigma * speedSigma;
  const double climbed = 0.5 * a0 * since * since;
  input.firstAltitudeVariance += climbed * climbed;
}

// The barometer's mean altitude over a few readings around a moment.
void AltitudeAround(const Reading& r, double time, ConsistencyCheck& check) {
  const double p = r.samples.period;
  const auto centre = static_cast<long>(std::lround(time / p));
  const long half = std::max(2L, std::lround(kAroundPeakS / p));
  double sum = 0, variance = 0;
  size_t count = 0;
  for (long k = centre - half; k <= centre + half; ++k) {
    if (k < 0 || static_cast<size_t>(k) >= r.altitude.size())
      continue;
    const auto at = static_cast<size_t>(k);
    if (std::isfinite(r.altitude[at])) {
      sum += r.altitude[at];
      variance += r.altitudeVariance[at];
      ++count;
    }
  }
  if (count == 0)
    return;
  const double n = static_cast<double>(count);
  check.altitudeAtMaxVelocity = sum / n;
  // The rocket climbs fast there: the mean is of the window, not the moment.
  const double spread = static_cast<double>(half) * p *
                        (*std::max_element(r.track.velocity.begin(), r.track.velocity.end()));
  check.altitudeAtMaxVelocitySigma = std::hypot(std::sqrt(variance) / n, spread / std::sqrt(3.0));
}

// The track's altitudes are measured from the pad's averaged reading;
// where it starts on the pad, its own start is the better pad: the whole
// flight placed it against the barometer.
double TrackPad(const Reading& r) {
  return r.launch.firstMotion > 0 ? r.track.AltitudeAt(r.track.first) : 0.0;
}

void FillFusedSeries(const Reading& r, FlightEstimate& e) {
  const size_t n = r.samples.size();
  e.Altitude.assign(n, 0.0f);
  e.Velocity.assign(n, 0.0f);
  const FusedTrack& t = r.track;
  const double pad = TrackPad(r);
  for (size_t k = t.first; k < n; ++k) {
    if (t.Holds(k)) {
      e.Altitude[k] = static_cast<float>(t.AltitudeAt(k) - pad);
      e.Velocity[k] = static_cast<float>(t.VelocityAt(k));
    } else {
      // On the ground again.
      const double rest =
          r.landing ? r.landing->restAltitude : t.AltitudeAt(t.first + t.altitude.size() - 1);
      e.Altitude[k] = static_cast<float>(rest - pad);
    }
  }
}

void EstimateDescent(const Reading& r, FlightEstimate& e) {
  const size_t n = r.samples.size();
  const double p = r.samples.period;
  const size_t from = r.launch.firstMotion;
  const size_t drogue = FindDeployment(r.samples.flags, kDrogueFlag, from);
  const size_t main = FindDeployment(r.samples.flags, kMainFlag, from);
  const size_t ground = r.landing ? r.landing->sample : n;
  if (drogue == kNoSample) {
    e.DrogueDescentRate = EstimatedFigure::Missing("no drogue deployment in the recording");
  } else {
    const size_t end = main != kNoSample && main > drogue ? main : ground;
    const auto rate = SteadyDescentRate(r.track, r.altitude, r.altitudeVariance, drogue, end, p);
    e.DrogueDescentRate =
        rate ? EstimatedFigure::Given(rate->rate, rate->sigma)
             : EstimatedFigure::Missing("the drogue descent is too short to show a steady rate");
  }
  if (main == kNoSample) {
    e.MainDescentRate = EstimatedFigure::Missing("no main deployment in the recording");
  } else {
    const auto rate = SteadyDescentRate(r.track, r.altitude, r.altitudeVariance, main, ground, p);
    e.MainDescentRate =
        rate ? EstimatedFigure::Given(rate->rate, rate->sigma)
             : EstimatedFigure::Missing("the main descent is too short to show a steady rate");
  }
  if (r.landing)
    e.LandingTime = Given(r.landing->time);
  else
    e.LandingTime = EstimatedFigure::Missing(r.pad.baroAvailable
                                                 ? "the recording ends before landing"
                                                 : "no barometric altitude to find the landing by");
}

struct BurnOutAndDrag {
  BurnOutFix burnOut;
  CoastDrag drag;
};

// Burn-out is where the thrust (net acceleration plus gravity plus drag)
// ends, the drag is what the coast after burn-out shows: the drag is fitted
// from a little after the first sample that slows beyond gravity, burn-out
// found with it, then the drag fitted again from burn-out on.
BurnOutAndDrag FindBurnOut(const Reading& r, size_t coastStart, size_t coastEnd,
                           double launchTemperatureF) {
  const std::vector<double>& a = r.samples.acceleration;
  const FusedTrack& track = r.track;
  const double p = r.samples.period;
  const size_t first = r.launch.firstMotion;
  const size_t trackEnd = track.first + track.velocity.size() - 1;
  const size_t tail = std::max<size_t>(3, static_cast<size_t>(std::lround(kLongestTailS / p)));
  const size_t thrustEnd = std::min(coastStart + tail, trackEnd);
  size_t fitFrom = coastStart + tail;
  BurnOutAndDrag out;
  for (int pass = 0; pass < 2; ++pass) {
    out.drag = FitCoastDrag(a, r.samples.accelerationClipped, track, fitFrom, coastEnd,
                            r.pad.accelerationSigma, launchTemperatureF);
    std::vector<double> specificThrust(thrustEnd + 1, 0.0);
    for (size_t k = first; k <= thrustEnd; ++k)
      specificThrust[k] =
          a[k] + kGravityFtS2 + out.drag.Deceleration(track.AltitudeAt(k), track.VelocityAt(k));
    out.burnOut = RefineBurnOut(specificThrust, first, r.pad.accelerationSigma, p);
    fitFrom = out.burnOut.lastBurning + 2;
  }
  return out;
}

void MarkMotorMissing(FlightEstimate& e, const std::string& reason) {
  e.TotalImpulse = EstimatedFigure::Missing(reason);
  e.AverageThrust = EstimatedFigure::Missing(reason);
  e.MaxThrust = EstimatedFigure::Missing(reason);
  e.MotorClass = {};
  e.MotorClass.missingReason = reason;
}

// Boost and coast: burn-out, peaks, apogee and the motor.
void EstimateAscent(const RocketDB& db, const Reading& r, size_t onset, FlightEstimate& e) {
  const std::vector<double>& a = r.samples.acceleration;
  const double p = r.samples.period;
  const FusedTrack& track = r.track;
  const size_t trackEnd = track.first + track.velocity.size() - 1;

  const auto apogee = FindApogee(track, onset, p);
  if (apogee) {
    e.ApogeeTime = Given(apogee->time);
    const double scale = r.air.trueFeetPerPressureFoot;
    const double height = apogee->value - TrackPad(r);
    const double sigma = std::hypot(apogee->sigma, scale * r.pad.altitudeSigma);
    e.ApogeeAltitude = EstimatedFigure::Given(height / scale, sigma / scale);
    e.TrueApogeeAltitude =
        r.air.temperatureKnown
            ? EstimatedFigure::Given(height, std::hypot(sigma, r.air.TrueHeightSigma(height)))
            : EstimatedFigure::Missing("the flight information gives no launch temperature");
  } else {
    e.ApogeeTime = EstimatedFigure::Missing("the recording ends before apogee");
    e.ApogeeAltitude = e.ApogeeTime;
    e.TrueApogeeAltitude = e.ApogeeTime;
  }

  const size_t coastStart = FindCoastStart(a, onset);
  if (coastStart == kNoSample || coastStart > trackEnd) {
    const std::string reason = "the recording ends before burn-out";
    for (EstimatedFigure* f : {&e.BurnOutTime, &e.BurnTime, &e.MaxVelocity, &e.MaxVelocityTime,
                               &e.MaxAcceleration, &e.MaxAccelerationTime})
      *f = EstimatedFigure::Missing(reason);
    MarkMotorMissing(e, reason);
    return;
  }
  const size_t coastEnd = apogee ? apogee->sample : trackEnd;
  const size_t first = r.launch.firstMotion;
  const auto [burnOut, drag] = FindBurnOut(r, coastStart, coastEnd, db.LaunchTemperature);
  e.BurnOutTime = Given(burnOut.time);
  const TimeFix burnTime{burnOut.time.time - r.launch.ignition.time,
                         std::hypot(burnOut.time.sigma, r.launch.ignition.sigma)};
  e.BurnTime = Given(burnTime);

  const std::string noBoost = "the boost shows in no sample";
  const auto topAcceleration =
      FindMaxAcceleration(a, first, burnOut.lastBurning, r.pad.accelerationSigma, p);
  e.MaxAcceleration = topAcceleration
                          ? EstimatedFigure::Given(topAcceleration->value, topAcceleration->sigma)
                          : EstimatedFigure::Missing(noBoost);
  e.MaxAccelerationTime =
      topAcceleration ? Given(topAcceleration->time) : EstimatedFigure::Missing(noBoost);
  const size_t climbEnd = apogee ? apogee->sample : trackEnd;
  const auto topVelocity = FindMaxVelocity(track, a, first, climbEnd, p);
  e.MaxVelocity = topVelocity ? EstimatedFigure::Given(topVelocity->value, topVelocity->sigma)
                              : EstimatedFigure::Missing(noBoost);
  e.MaxVelocityTime = topVelocity ? Given(topVelocity->time) : EstimatedFigure::Missing(noBoost);

  if (!(std::isfinite(db.RocketWeight) && db.RocketWeight > 0)) {
    MarkMotorMissing(e, "the rocket's weight is not known");
    return;
  }
  BoostMeasurement boost;
  boost.acceleration = &a;
  boost.clipped = &r.samples.accelerationClipped;
  boost.track = &track;
  boost.drag = drag;
  boost.launch = r.launch;
  boost.burnOut = burnOut;
  boost.burnTime = burnTime;
  boost.period = p;
  boost.accelerationSigma = r.pad.accelerationSigma;
  boost.liftoffMassKg = db.RocketWeight;
  boost.propellantMassKg = std::isfinite(db.PropellantMass) ? db.PropellantMass : 0.0;
  MotorFigures motor = EstimateMotor(boost);
  e.TotalImpulse = motor.totalImpulse;
  e.AverageThrust = motor.averageThrust;
  e.MaxThrust = motor.maxThrust;
  e.MotorClass = motor.motorClass;
}

} // namespace

FlightEstimate EstimateFlight(const RocketDB& db) {
  FlightEstimate e;
  Reading r;
  std::string problem = ReadEstimateSamples(db, r.samples);
  if (problem.empty() && r.samples.size() < kFewestSamples)
    problem = "the recording holds too few samples";
  const size_t onset = problem.empty()
                           ? FindSustainedAcceleration(r.samples.acceleration, r.samples.period)
                           : kNoSample;
  if (problem.empty() && onset == kNoSample)
    problem = "no launch in the recording";
  if (!problem.empty()) {
    MarkAllMissing(e, problem);
    return e;
  }

  const double p = r.samples.period;
  std::vector<double>& a = r.samples.acceleration;
  // The pad's noise places the launch, and the launch bounds the pad.
  r.pad = MeasurePad(r.samples, onset);
  r.launch = RefineLaunch(a, onset, r.pad.accelerationSigma, p);
  r.pad = MeasurePad(r.samples, r.launch.firstMotion);
  for (size_t k = 1; k < a.size(); ++k)
    a[k] -= r.pad.accelerationBias;
  r.launch = RefineLaunch(a, onset, r.pad.accelerationSigma, p);
  e.LaunchTime = Given(r.launch.liftoff);

  r.air = AirColumnAbovePad(LaunchTemperatureKelvin(db), r.pad.altitude);
  MeasureFromPad(r);
  SetAsideEjectionCharges(r.altitude, r.samples.flags, onset, p);
  if (r.pad.baroAvailable) {
    const size_t from = RoughlyHighest(r.altitude, onset);
    r.landing = FindLanding(r.altitude, r.altitudeVariance, from, LastDescentStart(r), p);
  }
  FusionInput input;
  input.period = p;
  input.acceleration = &a;
  input.altitude = &r.altitude;
  input.altitudeVariance = &r.altitudeVariance;
  input.accelerationClipped = &r.samples.accelerationClipped;
  input.accelerationVariance = r.pad.accelerationSigma * r.pad.accelerationSigma;
  input.accelerationBiasVariance = r.pad.accelerationBiasSigma * r.pad.accelerationBiasSigma;
  const double padSigma = r.air.trueFeetPerPressureFoot * r.pad.altitudeSigma;
  input.firstAltitudeVariance = padSigma * padSigma;
  StartTrack(r, input);
  input.last = r.landing ? std::max(r.landing->sample, input.first) : r.samples.size() - 1;
  r.track = SmoothTrack(input);
  if (SetAsideTransonic(r.altitude, r.track, r.air) > 0)
    r.track = SmoothTrack(input);
  // With little of the pad recorded, the stored 1 G reading may be stale:
  // the track measured what is left of the offset over the whole flight.
  if (r.pad.accelerationSamples < kFewestSamplesForNoise)
    for (double& acceleration : a)
      acceleration -= r.track.startBias;
  const size_t first = r.launch.firstMotion;
  RefineLaunchBySpeed(r.launch, r.track.VelocityAt(first), r.track.VelocitySigmaAt(first), a[first],
                      p);
  e.LaunchTime = Given(r.launch.liftoff);
  FillFusedSeries(r, e);

  EstimateAscent(db, r, onset, e);
  EstimateDescent(r, e);
  ConsistencyCheck check;
  check.trueFeetPerPressureFoot = r.air.trueFeetPerPressureFoot;
  check.padSigma = r.air.trueFeetPerPressureFoot * r.pad.altitudeSigma;
  if (r.pad.baroAvailable) {
    check.barometerApogee = BarometerApogee(r.altitude, r.altitudeVariance, onset, p);
    if (e.MaxVelocityTime.value)
      AltitudeAround(r, *e.MaxVelocityTime.value, check);
  }
  CheckAgainstBarometer(check, e);
  RefuseNonFinite(e);
  return e;
}

} // namespace kavro
