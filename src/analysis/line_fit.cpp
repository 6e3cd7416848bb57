/*
 * Fits a straight line to the finite readings against sample time by ordinary least squares, in
 * three passes over the range: sums for the means, then time-centred sums for slope and intercept,
 * then residuals for the scatter. The fit's noise is the larger of the expected sigma and that
 * scatter. SigmaAt turns that noise into the line's uncertainty at any time, using the stored mean
 * time and time spread.
 */
#include "analysis/line_fit.h"

#include <algorithm>
#include <cmath>

namespace kavro {

double LineFit::SigmaAt(double time) const {
  if (count == 0)
    return 0;
  // The value's variance grows with the squared distance from the mean time; with a time spread of
  // 0 only the 1/count term remains.
  const double spread = timeSpread > 0 ? (time - meanTime) * (time - meanTime) / timeSpread : 0;
  return noise * std::sqrt(1 / static_cast<double>(count) + spread);
}

LineFit FitLine(const std::vector<double>& readings, const std::vector<double>& variance,
                size_t begin, size_t end, double period) {
  LineFit line;
  end = std::min(end, readings.size());
  double sumT = 0, sumZ = 0, sumExpected = 0;
  for (size_t k = begin; k < end; ++k)
    if (std::isfinite(readings[k])) {
      sumT += static_cast<double>(k) * period;
      sumZ += readings[k];
      sumExpected += variance[k];
      ++line.count;
    }
  // With fewer than two finite readings the line stays all zeros apart from count, so SigmaAt
  // gives 0.
  if (line.count < 2)
    return line;
  const double n = static_cast<double>(line.count);
  line.meanTime = sumT / n;
  const double meanZ = sumZ / n;
  double stt = 0, stz = 0;
  for (size_t k = begin; k < end; ++k)
    if (std::isfinite(readings[k])) {
      const double dt = static_cast<double>(k) * period - line.meanTime;
      stt += dt * dt;
      stz += dt * (readings[k] - meanZ);
    }
  line.timeSpread = stt;
  line.slope = stt > 0 ? stz / stt : 0;
  line.intercept = meanZ - line.slope * line.meanTime;
  double squares = 0;
  for (size_t k = begin; k < end; ++k)
    if (std::isfinite(readings[k])) {
      const double residual = readings[k] - line.At(static_cast<double>(k) * period);
      squares += residual * residual;
    }
  // Two parameters are fitted, so n-2 degrees of freedom remain; with exactly two readings the
  // line passes through both and the scatter is 0.
  const double scatter = line.count > 2 ? std::sqrt(squares / (n - 2)) : 0;
  // The expected sigma is the root of the mean expected variance over the readings used.
  line.noise = std::max(std::sqrt(sumExpected / n), scatter);
  line.slopeSigma = stt > 0 ? line.noise / std::sqrt(stt) : 0;
  return line;
}

} // namespace kavro
