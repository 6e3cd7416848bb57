#include "analysis/fusion_smoother.h"

#include <algorithm>
#include <array>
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
// How fast the accelerometer's offset may drift, ft/s/s per square root of a
// second.
constexpr double kBiasDriftFtS2 = 0.01;
// A barometer reading this many sigmas from where the track expects it is a
// glitch of the sensor or of the air at the port, and is left out; but
// never for longer than this, so that a track gone astray finds its way back.
constexpr double kGateSigmas = 5;
constexpr double kLongestGlitchS = 0.3;

// State: altitude (ft), velocity (ft/s), accelerometer offset (ft/s/s).
constexpr size_t kStates = 3;
using Vector = std::array<double, kStates>;
using Matrix = std::array<Vector, kStates>;

Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix m{};
  for (size_t i = 0; i < kStates; ++i)
    for (size_t j = 0; j < kStates; ++j)
      for (size_t k = 0; k < kStates; ++k)
        m[i][j] += a[i][k] * b[k][j];
  return m;
}

Matrix Transpose(const Matrix& a) {
  Matrix m{};
  for (size_t i = 0; i < kStates; ++i)
    for (size_t j = 0; j < kStates; ++j)
      m[i][j] = a[j][i];
  return m;
}

Vector Multiply(const Matrix& a, const Vector& v) {
  Vector out{};
  for (size_t i = 0; i < kStates; ++i)
    for (size_t k = 0; k < kStates; ++k)
      out[i] += a[i][k] * v[k];
  return out;
}

// The inverse of a symmetric positive-definite matrix by its cofactors;
// false when it is singular.
bool Invert(const Matrix& a, Matrix& inverse) {
  const double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  const double c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  const double c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  const double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
  if (!(std::abs(det) > 0) || !std::isfinite(det))
    return false;
  inverse[0] = {c00 / det, (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det,
                (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det};
  inverse[1] = {c01 / det, (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det,
                (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det};
  inverse[2] = {c02 / det, (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det,
                (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det};
  return true;
}

// One step of p seconds: the offset is taken off the measured acceleration.
Matrix Transition(double p) {
  return {{{1, p, -p * p / 2}, {0, 1, -p}, {0, 0, 1}}};
}

// F C for the transition F of a step of p seconds, row by row: the
// smoother runs it twice per sample, so it is written out.
Matrix TransitionTimes(double p, const Matrix& c) {
  const double h = p * p / 2;
  Matrix m;
  for (size_t j = 0; j < kStates; ++j) {
    m[0][j] = c[0][j] + p * c[1][j] - h * c[2][j];
    m[1][j] = c[1][j] - p * c[2][j];
    m[2][j] = c[2][j];
  }
  return m;
}

// F C F^T, written out as TransitionTimes.
Matrix Propagated(double p, const Matrix& c) {
  const Matrix fc = TransitionTimes(p, c);
  const double h = p * p / 2;
  Matrix m;
  for (size_t i = 0; i < kStates; ++i) {
    m[i][0] = fc[i][0] + p * fc[i][1] - h * fc[i][2];
    m[i][1] = fc[i][1] - p * fc[i][2];
    m[i][2] = fc[i][2];
  }
  return m;
}

struct Estimate {
  Vector x{};
  Matrix c{};
};

// A covariance is symmetric: six numbers hold it.
struct PackedEstimate {
  Vector x{};
  std::array<double, 6> c{};
};

PackedEstimate Packed(const Estimate& e) {
  return {e.x, {e.c[0][0], e.c[0][1], e.c[0][2], e.c[1][1], e.c[1][2], e.c[2][2]}};
}

Estimate Unpacked(const PackedEstimate& e) {
  const auto& c = e.c;
  return {e.x, {{{c[0], c[1], c[2]}, {c[1], c[3], c[4]}, {c[2], c[4], c[5]}}}};
}

// One step from sample k - 1 to sample k.
class Step {
public:
  explicit Step(const FusionInput& in) : f(Transition(in.period)), in_(in) {}

  Estimate Predict(const Estimate& before, size_t k) const {
    const std::vector<double>& a = *in_.acceleration;
    const double p = in_.period;
    const double a0 = a[k - 1], a1 = a[k];
    Estimate e;
    // The acceleration taken as straight between the samples.
    e.x = Multiply(f, before.x);
    e.x[0] += p * p * (2 * a0 + a1) / 6;
    e.x[1] += p * (a0 + a1) / 2;
    double unseen = kUnseenChangeShare * std::abs(a1 - a0);
    if ((*in_.accelerationClipped)[k - 1] || (*in_.accelerationClipped)[k])
      unseen = std::max(unseen, kClippedFtS2);
    // White acceleration noise over the step, as a spectral density.
    const double q =
        p * (in_.accelerationVariance + kUnmodelledFtS2 * kUnmodelledFtS2 + unseen * unseen);
    e.c = Propagated(p, before.c);
    e.c[0][0] += q * p * p * p / 3;
    e.c[0][1] += q * p * p / 2;
    e.c[1][0] += q * p * p / 2;
    e.c[1][1] += q * p;
    e.c[2][2] += kBiasDriftFtS2 * kBiasDriftFtS2 * p;
    return e;
  }

  const Matrix f;

private:
  const FusionInput& in_;
};

} // namespace

double FusedTrack::AltitudeSigmaAt(size_t k) const {
  return std::sqrt(std::max(altitudeVariance[k - first], 0.0));
}

double FusedTrack::VelocitySigmaAt(size_t k) const {
  return std::sqrt(std::max(velocityVariance[k - first], 0.0));
}

FusedTrack SmoothTrack(const FusionInput& in) {
  const std::vector<double>& z = *in.altitude;
  const std::vector<double>& r = *in.altitudeVariance;
  const size_t n = in.last - in.first + 1;
  const Step step(in);

  // The backward pass needs each filtered estimate and the prediction made
  // from it.
  std::vector<PackedEstimate> filtered;
  std::vector<PackedEstimate> predictions(n);
  filtered.reserve(n);
  Estimate start;
  start.x[1] = in.firstVelocity;
  start.c[0][0] = in.firstAltitudeVariance;
  start.c[1][1] = in.firstVelocityVariance;
  start.c[2][2] = in.accelerationBiasVariance;
  filtered.push_back(Packed(start));
  const double longestGlitch = kLongestGlitchS / in.period;
  double glitchSamples = 0;
  for (size_t i = 1; i < n; ++i) {
    const size_t k = in.first + i;
    Estimate e = step.Predict(Unpacked(filtered.back()), k);
    predictions[i] = Packed(e);
    if (std::isfinite(z[k]) && r[k] > 0) {
      // The barometer reads the altitude alone.
      const Matrix c = e.c;
      const double s = c[0][0] + r[k];
      const Vector gain{c[0][0] / s, c[1][0] / s, c[2][0] / s};
      const double innovation = z[k] - e.x[0];
      if (innovation * innovation > kGateSigmas * kGateSigmas * s &&
          glitchSamples < longestGlitch) {
        ++glitchSamples;
        filtered.push_back(Packed(e));
        continue;
      }
      glitchSamples = 0;
      for (size_t row = 0; row < kStates; ++row) {
        e.x[row] += gain[row] * innovation;
        for (size_t col = 0; col < kStates; ++col)
          e.c[row][col] -= gain[row] * c[0][col];
      }
    }
    filtered.push_back(Packed(e));
  }

  FusedTrack track;
  track.first = in.first;
  track.altitude.resize(n);
  track.velocity.resize(n);
  track.altitudeVariance.resize(n);
  track.velocityVariance.resize(n);
  auto store = [&track](size_t i, const Estimate& e) {
    track.altitude[i] = e.x[0];
    track.velocity[i] = e.x[1];
    track.altitudeVariance[i] = e.c[0][0];
    track.velocityVariance[i] = e.c[1][1];
  };
  Estimate next = Unpacked(filtered[n - 1]);
  store(n - 1, next);
  for (size_t i = n - 1; i-- > 0;) {
    Estimate smoothed = Unpacked(filtered[i]);
    const Estimate predicted = Unpacked(predictions[i + 1]);
    Matrix inverse;
    if (Invert(predicted.c, inverse)) {
      // C F^T is (F C)^T, as C is symmetric.
      const Matrix gain = Multiply(Transpose(TransitionTimes(in.period, smoothed.c)), inverse);
      Vector dx;
      Matrix dc;
      for (size_t row = 0; row < kStates; ++row) {
        dx[row] = next.x[row] - predicted.x[row];
        for (size_t col = 0; col < kStates; ++col)
          dc[row][col] = next.c[row][col] - predicted.c[row][col];
      }
      const Vector shift = Multiply(gain, dx);
      const Matrix spread = Multiply(Multiply(gain, dc), Transpose(gain));
      for (size_t row = 0; row < kStates; ++row) {
        smoothed.x[row] += shift[row];
        for (size_t col = 0; col < kStates; ++col)
          smoothed.c[row][col] += spread[row][col];
      }
    }
    store(i, smoothed);
    next = smoothed;
  }
  track.startBias = next.x[2];
  return track;
}

} // namespace kavro
