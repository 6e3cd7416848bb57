#include "analysis/fusion_smoother.h"

#include <algorithm>
#include <cmath>

namespace kavro {
namespace {

// The share of the change in acceleration between two samples by which the
// velocity gained in that step may be wrong: the samples do not show what
// the acceleration did in between.
constexpr double kUnseenChangeShare = 0.5;
// Acceleration the samples never show at all (gusts, swinging under a
// parachute), ft/s/s.
constexpr double kUnmodelledFtS2 = 0.3;
// A saturated accelerometer sample may be off by this much, ft/s/s.
constexpr double kClippedFtS2 = 300;

// A symmetric 2x2 covariance of (altitude, velocity).
struct Covariance {
  double hh = 0, hv = 0, vv = 0;
};

struct State {
  double h = 0, v = 0;
};

// F P F' for the constant-acceleration step F = [1 p; 0 1].
Covariance Propagate(const Covariance& c, double p) {
  return {c.hh + 2 * p * c.hv + p * p * c.vv, c.hv + p * c.vv, c.vv};
}

Covariance Add(const Covariance& a, const Covariance& b) {
  return {a.hh + b.hh, a.hv + b.hv, a.vv + b.vv};
}

} // namespace

double FusedTrack::AltitudeSigmaAt(size_t k) const {
  return std::sqrt(std::max(altitudeVariance[k - first], 0.0));
}

double FusedTrack::VelocitySigmaAt(size_t k) const {
  return std::sqrt(std::max(velocityVariance[k - first], 0.0));
}

FusedTrack SmoothTrack(const FusionInput& in) {
  const std::vector<double>& a = *in.acceleration;
  const std::vector<double>& z = *in.altitude;
  const std::vector<double>& r = *in.altitudeVariance;
  const double p = in.period;
  const size_t n = in.last - in.first + 1;

  std::vector<State> predicted(n), filtered(n);
  std::vector<Covariance> predictedCov(n), filteredCov(n);
  filtered[0] = {0, 0};
  filteredCov[0] = {in.firstAltitudeVariance, 0, 0};
  predicted[0] = filtered[0];
  predictedCov[0] = filteredCov[0];

  for (size_t i = 1; i < n; ++i) {
    const size_t k = in.first + i;
    const double a0 = a[k - 1], a1 = a[k];
    // The acceleration taken as straight between the samples.
    const State& x = filtered[i - 1];
    State xp{x.h + p * x.v + p * p * (2 * a0 + a1) / 6, x.v + p * (a0 + a1) / 2};
    double unseen = kUnseenChangeShare * std::abs(a1 - a0);
    if ((*in.accelerationClipped)[k - 1] || (*in.accelerationClipped)[k])
      unseen = std::max(unseen, kClippedFtS2);
    // White acceleration noise over the step, as a spectral density.
    const double q =
        p * (in.accelerationVariance + kUnmodelledFtS2 * kUnmodelledFtS2 + unseen * unseen);
    Covariance cp =
        Add(Propagate(filteredCov[i - 1], p), {q * p * p * p / 3, q * p * p / 2, q * p});
    predicted[i] = xp;
    predictedCov[i] = cp;
    if (std::isfinite(z[k]) && r[k] > 0) {
      const double s = cp.hh + r[k];
      const double kh = cp.hh / s, kv = cp.hv / s;
      const double innovation = z[k] - xp.h;
      xp = {xp.h + kh * innovation, xp.v + kv * innovation};
      cp = {cp.hh - kh * kh * s, cp.hv - kh * kv * s, cp.vv - kv * kv * s};
    }
    filtered[i] = xp;
    filteredCov[i] = cp;
  }

  FusedTrack track;
  track.first = in.first;
  track.altitude.resize(n);
  track.velocity.resize(n);
  track.altitudeVariance.resize(n);
  track.velocityVariance.resize(n);
  State next = filtered[n - 1];
  Covariance nextCov = filteredCov[n - 1];
  track.altitude[n - 1] = next.h;
  track.velocity[n - 1] = next.v;
  track.altitudeVariance[n - 1] = nextCov.hh;
  track.velocityVariance[n - 1] = nextCov.vv;
  for (size_t i = n - 1; i-- > 0;) {
    const Covariance& f = filteredCov[i];
    const Covariance& pc = predictedCov[i + 1];
    // Gain C = P F' (P_predicted)^-1.
    const double det = pc.hh * pc.vv - pc.hv * pc.hv;
    State smoothed = filtered[i];
    Covariance smoothedCov = f;
    if (det > 0) {
      // P F' with F = [1 p; 0 1].
      const double m00 = f.hh + p * f.hv, m01 = f.hv;
      const double m10 = f.hv + p * f.vv, m11 = f.vv;
      const double i00 = pc.vv / det, i01 = -pc.hv / det, i11 = pc.hh / det;
      const double c00 = m00 * i00 + m01 * i01, c01 = m00 * i01 + m01 * i11;
      const double c10 = m10 * i00 + m11 * i01, c11 = m10 * i01 + m11 * i11;
      const double dh = next.h - predicted[i + 1].h, dv = next.v - predicted[i + 1].v;
      smoothed.h += c00 * dh + c01 * dv;
      smoothed.v += c10 * dh + c11 * dv;
      const double ehh = nextCov.hh - pc.hh, ehv = nextCov.hv - pc.hv, evv = nextCov.vv - pc.vv;
      // C E C'
      const double t00 = c00 * ehh + c01 * ehv, t01 = c00 * ehv + c01 * evv;
      const double t10 = c10 * ehh + c11 * ehv, t11 = c10 * ehv + c11 * evv;
      smoothedCov.hh += t00 * c00 + t01 * c01;
      smoothedCov.hv += t00 * c10 + t01 * c11;
      smoothedCov.vv += t10 * c10 + t11 * c11;
    }
    track.altitude[i] = smoothed.h;
    track.velocity[i] = smoothed.v;
    track.altitudeVariance[i] = smoothedCov.hh;
    track.velocityVariance[i] = smoothedCov.vv;
    next = smoothed;
    nextCov = smoothedCov;
  }
  return track;
}

} // namespace kavro
