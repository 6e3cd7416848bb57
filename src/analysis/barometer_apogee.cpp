#include "analysis/barometer_apogee.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kavro {
namespace {

// Readings averaged to find the top roughly, and the span fitted around it.
constexpr double kAverageS = 0.5;
constexpr double kHalfSpanS = 1.5;
constexpr size_t kFewestReadings = 7;

size_t SamplesFor(double seconds, double period, size_t fewest) {
  return std::max(fewest, static_cast<size_t>(std::lround(seconds / period)));
}

size_t HighestAverage(const std::vector<double>& altitude, size_t from, size_t width) {
  size_t best = SIZE_MAX;
  double highest = -INFINITY;
  double sum = 0;
  size_t count = 0;
  for (size_t k = from; k < altitude.size(); ++k) {
    if (std::isfinite(altitude[k])) {
      sum += altitude[k];
      ++count;
    }
    if (k >= from + width && std::isfinite(altitude[k - width])) {
      sum -= altitude[k - width];
      --count;
    }
    if (k + 1 >= from + width && count * 2 > width && sum / static_cast<double>(count) > highest) {
      highest = sum / static_cast<double>(count);
      best = k + 1 - width / 2;
    }
  }
  return best;
}

using Matrix3 = std::array<std::array<double, 3>, 3>;

// Solves the 3x3 normal equations by Gaussian elimination; false when they
// are singular. Afterwards `inverse` holds the inverse of m.
bool Invert(Matrix3 m, Matrix3& inverse) {
  inverse = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (size_t col = 0; col < 3; ++col) {
    size_t pivot = col;
    for (size_t row = col + 1; row < 3; ++row)
      if (std::abs(m[row][col]) > std::abs(m[pivot][col]))
        pivot = row;
    if (!(std::abs(m[pivot][col]) > 0))
      return false;
    std::swap(m[col], m[pivot]);
    std::swap(inverse[col], inverse[pivot]);
    const double scale = m[col][col];
    for (size_t j = 0; j < 3; ++j) {
      m[col][j] /= scale;
      inverse[col][j] /= scale;
    }
    for (size_t row = 0; row < 3; ++row) {
      if (row == col)
        continue;
      const double factor = m[row][col];
      for (size_t j = 0; j < 3; ++j) {
        m[row][j] -= factor * m[col][j];
        inverse[row][j] -= factor * inverse[col][j];
      }
    }
  }
  return true;
}

} // namespace

std::optional<PeakFix> BarometerApogee(const std::vector<double>& altitude,
                                       const std::vector<double>& variance, size_t from,
                                       double period) {
  const size_t top = HighestAverage(altitude, from, SamplesFor(kAverageS, period, 3));
  if (top == SIZE_MAX)
    return std::nullopt;
  const size_t half = SamplesFor(kHalfSpanS, period, kFewestReadings / 2);
  const size_t begin = top > from + half ? top - half : from;
  const size_t end = std::min(altitude.size(), top + half + 1);

  // Weighted least squares of h = c0 + c1 t + c2 t^2, t from the rough top.
  Matrix3 normal{};
  std::array<double, 3> right{};
  size_t count = 0;
  for (size_t k = begin; k < end; ++k) {
    if (!std::isfinite(altitude[k]) || !(variance[k] > 0))
      continue;
    const double t = (static_cast<double>(k) - static_cast<double>(top)) * period;
    const std::array<double, 3> x{1, t, t * t};
    const double w = 1 / variance[k];
    for (size_t i = 0; i < 3; ++i) {
      right[i] += w * x[i] * altitude[k];
      for (size_t j = 0; j < 3; ++j)
        normal[i][j] += w * x[i] * x[j];
    }
    ++count;
  }
  Matrix3 covariance;
  if (count < kFewestReadings || !Invert(normal, covariance))
    return std::nullopt;
  std::array<double, 3> c{};
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j)
      c[i] += covariance[i][j] * right[j];
  // A top needs the parabola to open downwards, with its vertex in the span.
  if (!(c[2] < 0))
    return std::nullopt;
  const double vertexT = -c[1] / (2 * c[2]);
  const double spanS = static_cast<double>(half) * period;
  if (std::abs(vertexT) > spanS)
    return std::nullopt;

  // The scatter about the parabola, where larger than expected, widens the
  // sigmas: the readings are then not the clean coast the fit assumes.
  double chiSquare = 0;
  for (size_t k = begin; k < end; ++k) {
    if (!std::isfinite(altitude[k]) || !(variance[k] > 0))
      continue;
    const double t = (static_cast<double>(k) - static_cast<double>(top)) * period;
    const double residual = altitude[k] - (c[0] + c[1] * t + c[2] * t * t);
    chiSquare += residual * residual / variance[k];
  }
  const double scatter = std::max(1.0, chiSquare / static_cast<double>(count - 3));

  // The vertex value c0 - c1^2 / (4 c2) and its variance by the gradient.
  const std::array<double, 3> gradient{1, -c[1] / (2 * c[2]), c[1] * c[1] / (4 * c[2] * c[2])};
  double valueVariance = 0;
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j)
      valueVariance += gradient[i] * covariance[i][j] * gradient[j];
  const std::array<double, 3> timeGradient{0, -1 / (2 * c[2]), c[1] / (2 * c[2] * c[2])};
  double timeVariance = 0;
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j)
      timeVariance += timeGradient[i] * covariance[i][j] * timeGradient[j];

  PeakFix apogee;
  apogee.value = c[0] - c[1] * c[1] / (4 * c[2]);
  apogee.sigma = std::sqrt(std::max(valueVariance, 0.0) * scatter);
  apogee.time = {static_cast<double>(top) * period + vertexT,
                 std::sqrt(std::max(timeVariance, 0.0) * scatter)};
  apogee.sample = static_cast<size_t>(std::max(0.0, std::round(apogee.time.time / period)));
  return apogee;
}

} // namespace kavro
