#pragma once

#include <cstddef>
#include <vector>

namespace kavro {

// A least-squares straight line through readings against time.
struct LineFit {
  double intercept = 0; // at time 0
  double slope = 0;     // per second
  double slopeSigma = 0;
  double meanTime = 0;
  double timeSpread = 0; // sum of squared time deviations
  double noise = 0;      // one reading's sigma: as expected, or the scatter if larger
  size_t count = 0;

  double At(double time) const { return intercept + slope * time; }
  // One sigma of the line's value at a time.
  double SigmaAt(double time) const;
};

// The line through readings[k] at k x period for k in [begin, end), skipping
// readings that are not numbers; variance[k] is each reading's expected
// noise, squared.
// A scatter larger than expected (the readings do not lie on a line) widens
// the sigmas.
LineFit FitLine(const std::vector<double>& readings, const std::vector<double>& variance,
                size_t begin, size_t end, double period);

} // namespace kavro
