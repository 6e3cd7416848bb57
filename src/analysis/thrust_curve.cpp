#include "analysis/thrust_curve.h"

#include <cmath>
#include <vector>

#include "analysis/drag_curve.h"
#include "analysis/motor_inputs.h"
#include "analysis/motor_class.h"

namespace kavro {
namespace {

// Each value below is rounded to a 32-bit float where it is stored, as the
// record holds it, while the arithmetic inside one expression runs in extended
// precision.
using Wide = long double;

constexpr float kMetresPerFoot = 0.3048f;
constexpr Wide kGsPerFootPerSecond2 = 0.031084861672365557L; // 1/32.17
constexpr double kMetresPerSecond2PerG = 9.806194;
constexpr Wide kGsPerMetrePerSecond2 = 0.10197636310274914L; // 1/9.806194

float Stored(Wide value) {
  return static_cast<float>(value);
}

// Per-sample values from the first sample to apogee. The boost samples, up
// to and including burn-out, take the smoothed acceleration when there is one.
struct FlightSamples {
  std::vector<float> accelerationCounts;
  std::vector<float> speed;  // ft/s
  std::vector<float> height; // m
};

FlightSamples ReadSamples(const RocketDB& db) {
  const auto meco = static_cast<size_t>(db.MecoIndex);
  const auto samples = static_cast<size_t>(db.ApogeeIndex) + 1;
  const bool smoothed = !db.AccelerationSmoothed.empty();
  FlightSamples out;
  out.accelerationCounts.resize(samples);
  out.speed.resize(samples);
  out.height.resize(samples);
  for (size_t i = 0; i < samples; ++i) {
    if (smoothed && i <= meco)
      out.accelerationCounts[i] =
          Stored(db.AccelerationSmoothed[i] * kGsPerFootPerSecond2 * db.AccGain);
    else
      out.accelerationCounts[i] = Stored(static_cast<Wide>(db.AccHi[i]) - db.OneGCounts);
    out.speed[i] = db.Velocity[i];
    out.height[i] = Stored(static_cast<Wide>(db.BaroAltitude[i]) * kMetresPerFoot);
  }
  return out;
}

// Net acceleration (counts) of each boost sample: its acceleration less the
// coast's at the same speed, the coast's scaled by the ratio of the air
// densities at the two heights.
std::vector<float> NetBoostAcceleration(const FlightSamples& f, size_t meco, size_t apogee) {
  const auto& a = f.accelerationCounts;
  const auto& v = f.speed;
  const auto& h = f.height;
  // Coast sample k (1-based) is sample meco + k - 1; the search ends two
  // samples before apogee.
  const size_t lastCoast = apogee - meco - 1;
  auto coast = [meco](size_t k) { return meco + k - 1; };
  std::vector<float> net(meco);
  for (size_t i = 0; i < meco; ++i) {
    float c = a[coast(lastCoast)];
    float r = AirDensityRatio(h[i]);
    for (size_t k = 1; k <= lastCoast; ++k) {
      const size_t ck = coast(k);
      if (!(v[ck] <= v[i]))
        continue;
      if (v[ck] == v[i]) {
        c = a[ck];
      } else if (k == 1) {
        // Faster than at burn-out: extend the first coast segment.
        const size_t c2 = coast(2);
        const float s =
            v[c2] == v[ck]
                ? 0.0f
                : Stored((static_cast<Wide>(a[c2]) - a[ck]) / (static_cast<Wide>(v[c2]) - v[ck]));
        c = Stored((static_cast<Wide>(v[i]) - v[ck]) * s + a[ck]);
      } else {
        const size_t before = coast(k - 1);
        const float s =
            Stored((static_cast<Wide>(a[ck]) - a[before]) / (static_cast<Wide>(v[ck]) - v[before]));
        c = Stored((static_cast<Wide>(v[i]) - v[ck]) * s + a[ck]);
      }
      r = Stored(static_cast<Wide>(AirDensityRatio(h[i])) / AirDensityRatio(h[ck]));
      break;
    }
    net[i] = Stored(a[i] - static_cast<Wide>(c) * r);
  }
  return net;
}

bool AllFinite(const RocketDB& db) {
  for (float value : db.Thrust)
    if (!std::isfinite(value))
      return false;
  return std::isfinite(db.TotalImpulse) && std::isfinite(db.MaxThrust) &&
         std::isfinite(db.AverageThrust) && std::isfinite(db.SpecificImpulse);
}

} // namespace

Status ComputeThrustCurve(RocketDB& db) {
  db.ResetMotorResults();
  Status usable = CheckThrustInputs(db);
  if (!usable.ok())
    return usable;

  const auto meco = static_cast<size_t>(db.MecoIndex);
  const std::vector<float> net =
      NetBoostAcceleration(ReadSamples(db), meco, static_cast<size_t>(db.ApogeeIndex));
  float netSum = 0;
  for (float value : net)
    netSum = Stored(static_cast<Wide>(netSum) + value);
  if (netSum == 0 || !std::isfinite(netSum))
    return Status::Fail(
        "the boost samples show no acceleration beyond the coast's, so the propellant burn "
        "cannot be spread over them; move MECO or apogee");

  // Propellant burns in proportion to the net acceleration delivered so far.
  const float gain = db.AccGain;
  const float liftOffMass = db.RocketWeight;
  const float propellant = db.PropellantMass;
  std::vector<float> thrust(meco);
  float cumulative = 0, previousNet = 0, previousThrust = 0, impulse = 0;
  for (size_t i = 0; i < meco; ++i) {
    cumulative = Stored(cumulative + (static_cast<Wide>(net[i]) + previousNet) * 0.5L);
    previousNet = net[i];
    const float burned = Stored(static_cast<Wide>(cumulative) / netSum);
    const float mass = Stored(liftOffMass - static_cast<Wide>(burned) * propellant);
    const float acceleration = Stored(static_cast<Wide>(net[i]) / gain * kMetresPerSecond2PerG);
    thrust[i] = Stored(static_cast<Wide>(mass) * acceleration);
    impulse = Stored(impulse + (static_cast<Wide>(thrust[i]) + previousThrust) * 0.5L);
    previousThrust = thrust[i];
  }

  db.TotalImpulse = Stored((impulse + static_cast<Wide>(previousThrust) * 0.5L) * db.SamplePeriod);
  db.AverageThrust = Stored(static_cast<Wide>(db.TotalImpulse) / db.MecoTime);
  db.SpecificImpulse =
      Stored(static_cast<Wide>(db.TotalImpulse) / propellant * kGsPerMetrePerSecond2);

  // The chart starts from rest and shows no pull below zero; the impulse above
  // keeps both.
  db.Thrust.reserve(meco);
  db.Thrust.push_back(0.0f);
  for (size_t i = 1; i < meco; ++i) {
    const float shown = thrust[i] < 0 ? 0.0f : thrust[i];
    db.Thrust.push_back(shown);
    if (shown > db.MaxThrust)
      db.MaxThrust = shown;
  }
  db.MotorDesignation = MotorClassTable(db.TotalImpulse, db.AverageThrust);

  if (!AllFinite(db)) {
    db.ResetMotorResults();
    return Status::Fail("the thrust curve came out as a value that is not a number; check the "
                        "flight's acceleration and velocity between MECO and apogee");
  }
  return Status::Ok();
}

bool AdjustIsp(RocketDB& db, float previousIsp) {
  if (db.SpecificImpulse <= 0)
    db.SpecificImpulse = 1.0f;
  const float factor = Stored(static_cast<Wide>(db.SpecificImpulse) / previousIsp);
  if (!std::isfinite(factor) || factor == 0) {
    db.SpecificImpulse = previousIsp;
    return false;
  }
  for (float& value : db.Thrust)
    value = Stored(static_cast<Wide>(value) * factor);
  db.TotalImpulse = Stored(static_cast<Wide>(db.TotalImpulse) * factor);
  db.MaxThrust = Stored(static_cast<Wide>(db.MaxThrust) * factor);
  db.AverageThrust =
      db.MecoTime == 0 ? 0.0f : Stored(static_cast<Wide>(db.TotalImpulse) / db.MecoTime);
  db.MotorDesignation = MotorClassTable(db.TotalImpulse, db.AverageThrust, kAdjustedOverRangeClass);
  return true;
}

} // namespace kavro
