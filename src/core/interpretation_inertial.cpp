/*
 * Turns accelerometer counts into acceleration, a four-sample running average, velocity and
 * inertial altitude. Velocity and altitude are each integrated from the series before them with
 * the trapezoid rule over the sample period. Peaks, burnout and apogee are recorded along the way.
 * DeriveInertial must run the steps in this order, because each reads the series the previous one
 * filled.
 */
#include "core/interpretation_steps.h"
#include "core/units.h"

namespace kavro {
namespace {

constexpr float kBurnOutThreshold = -35.0f;
// The early samples hold the pad and the start-up burst; peaks and events
// there are not the flight's.
constexpr int kFirstPeakIndex = 20;
constexpr int kFirstEventIndex = 50;
constexpr int kBurnOutAdvance = 4;

void DeriveAcceleration(RocketDB& db) {
  const IntSeries& accHi = db.AccHi;
  const double period = db.SamplePeriod;
  const double oneG = db.OneGCounts;
  const double gain = db.AccGain;
  FloatSeries& acceleration = db.Acceleration;
  acceleration.reserve(acceleration.size() + accHi.size());
  if (!accHi.empty())
    acceleration.push_back(0.0f);
  for (size_t k = 1; k < accHi.size(); ++k) {
    const int i = static_cast<int>(k - 1);
    // A reading of 600 with 1 G at 500 and a gain of 20 is 5 G, which is 160.85 ft/s/s.
    const double g = (accHi[k] - oneG) / gain;
    // Peaks compare as stored, so a later sample of the same reading never
    // moves the time of a peak.
    const float storedG = static_cast<float>(g);
    // Peaks count only after sample 20 and stop once burnout has been found.
    if (storedG > db.MaxAccelG && i > kFirstPeakIndex && db.MecoIndex == 0) {
      db.MaxAccelG = storedG;
      db.MaxAccelGTime = static_cast<float>(i * period);
    }
    const float a = static_cast<float>(g * kInterpretationFtS2PerG);
    acceleration.push_back(a);
    if (a > db.MaxAccel && i > kFirstPeakIndex && db.MecoIndex == 0) {
      db.MaxAccel = a;
      db.MaxAccelTime = static_cast<float>(i * period);
    }
    // Burnout is the first sample after 50 that decelerates faster than -35 ft/s/s.
    if (i > kFirstEventIndex && a < kBurnOutThreshold && db.MecoIndex == 0)
      db.MecoIndex = i;
  }
  // The motor tails off for a few samples after the first steep deceleration.
  db.MecoIndex += kBurnOutAdvance;
  db.MecoTime = static_cast<float>(db.MecoIndex * period);
}

void SmoothAcceleration(RocketDB& db) {
  const FloatSeries& acceleration = db.Acceleration;
  FloatSeries& smoothed = db.AccelerationSmoothed;
  if (acceleration.size() < 4)
    return;
  smoothed.reserve(smoothed.size() + acceleration.size() - 4);
  // Each smoothed value averages four consecutive accelerations, giving size - 4 values in all.
  for (size_t j = 0; j + 4 < acceleration.size(); ++j) {
    const double sum = static_cast<double>(acceleration[j]) + acceleration[j + 1] +
                       acceleration[j + 2] + acceleration[j + 3];
    smoothed.push_back(static_cast<float>(sum * 0.25));
  }
}

void IntegrateVelocity(RocketDB& db) {
  const FloatSeries& acceleration = db.Acceleration;
  const double period = db.SamplePeriod;
  FloatSeries& velocity = db.Velocity;
  if (acceleration.size() < 2)
    return;
  velocity.reserve(velocity.size() + acceleration.size() - 1);
  double v = 0;
  for (size_t k = 0; k + 1 < acceleration.size(); ++k) {
    const int i = static_cast<int>(k);
    // Accelerations of 100 and 120 ft/s/s over 0.05 s add 5.5 ft/s.
    v += (static_cast<double>(acceleration[k]) + acceleration[k + 1]) * 0.5 * period;
    const float storedV = static_cast<float>(v);
    velocity.push_back(storedV);
    if (storedV > db.MaxVelocity) {
      db.MaxVelocity = storedV;
      db.MaxVelocityTime = static_cast<float>(i * period);
    }
    // Apogee is the first sample after 50 where the velocity turns negative.
    if (i > kFirstEventIndex && v < 0 && db.ApogeeIndex == 0)
      db.ApogeeIndex = i;
  }
}

void IntegrateAltitude(RocketDB& db) {
  const FloatSeries& velocity = db.Velocity;
  const double period = db.SamplePeriod;
  FloatSeries& altitude = db.InertialAltitude;
  if (velocity.size() < 2)
    return;
  altitude.reserve(altitude.size() + velocity.size() - 1);
  double h = 0;
  for (size_t k = 0; k + 1 < velocity.size(); ++k) {
    const int i = static_cast<int>(k);
    h += (static_cast<double>(velocity[k]) + velocity[k + 1]) * 0.5 * period;
    // The rocket cannot sink into the pad; climbing starts again from 0.
    if (h < 0)
      h = 0;
    altitude.push_back(static_cast<float>(h));
    // When no apogee was found, ApogeeIndex 0 matches the first step, so the apogee fields take
    // that step's altitude.
    if (i == db.ApogeeIndex) {
      db.InertialApogeeAltitude = static_cast<float>(h);
      db.InertialApogeeTime = static_cast<float>(i * period);
    }
  }
}

} // namespace

void DeriveInertial(RocketDB& db) {
  DeriveAcceleration(db);
  SmoothAcceleration(db);
  IntegrateVelocity(db);
  IntegrateAltitude(db);
}

} // namespace kavro
