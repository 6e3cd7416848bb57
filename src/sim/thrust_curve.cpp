/*
 * Turns a checked list of time and thrust points into a piecewise-linear thrust function and a
 * running impulse. The constructor fills cumulativeImpulse_ with the area up to each point.
 * ThrustN and ImpulseDeliveredNs both find the enclosing segment through SegmentAt, and
 * ImpulseDeliveredNs adds that segment's partial area to the stored total.
 */
#include "sim/thrust_curve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

namespace kavro::sim {

MotorBurn::MotorBurn(std::vector<ThrustPoint> curve) : curve_(std::move(curve)) {
  if (curve_.size() < 2)
    throw std::invalid_argument("the thrust curve needs at least two points");
  for (size_t i = 0; i < curve_.size(); ++i) {
    const ThrustPoint& point = curve_[i];
    if (!std::isfinite(point.time) || !std::isfinite(point.newtons))
      throw std::invalid_argument(fmt::format("thrust curve point {} is not a number", i + 1));
    if (point.newtons < 0)
      throw std::invalid_argument(fmt::format("thrust curve point {} has negative thrust", i + 1));
    if (i == 0 && point.time < 0)
      throw std::invalid_argument("the thrust curve starts before ignition");
    // Strictly rising times keep every segment width positive, so the division in ThrustN never
    // meets a zero width.
    if (i > 0 && point.time <= curve_[i - 1].time)
      throw std::invalid_argument(
          fmt::format("thrust curve times must increase (point {})", i + 1));
  }
  cumulativeImpulse_.assign(curve_.size(), 0.0);
  for (size_t i = 1; i < curve_.size(); ++i) {
    const double width = curve_[i].time - curve_[i - 1].time;
    // Trapezoid area of each segment added to the previous total: (0 s, 0 N) and (0.04 s, 260 N)
    // give 0.5 × 260 × 0.04 = 5.2 N s at index 1.
    cumulativeImpulse_[i] =
        cumulativeImpulse_[i - 1] + 0.5 * (curve_[i].newtons + curve_[i - 1].newtons) * width;
  }
  if (TotalImpulseNs() <= 0)
    throw std::invalid_argument("the thrust curve delivers no impulse");
}

size_t MotorBurn::SegmentAt(double t) const {
  auto after = std::upper_bound(curve_.begin(), curve_.end(), t,
                                [](double time, const ThrustPoint& p) { return time < p.time; });
  const size_t upper = static_cast<size_t>(after - curve_.begin());
  // upper_bound finds the first point later than t. Clamping to 1..size-1 and subtracting one
  // always yields a valid segment start. With times 0, 0.04, 0.10 and t = 0.04, upper is 2, so the
  // segment is 1; at the last time it is the final segment.
  return std::clamp<size_t>(upper, 1, curve_.size() - 1) - 1;
}

double MotorBurn::ThrustN(double t) const {
  // The end points count as inside, so t at the last time interpolates rather than returning zero.
  if (t < curve_.front().time || t > curve_.back().time)
    return 0.0;
  const size_t i = SegmentAt(t);
  const ThrustPoint& a = curve_[i];
  const ThrustPoint& b = curve_[i + 1];
  return a.newtons + (b.newtons - a.newtons) * (t - a.time) / (b.time - a.time);
}

double MotorBurn::ImpulseDeliveredNs(double t) const {
  if (t <= curve_.front().time)
    return 0.0;
  if (t >= curve_.back().time)
    return TotalImpulseNs();
  const size_t i = SegmentAt(t);
  const ThrustPoint& a = curve_[i];
  // Thrust is linear in the segment, so this trapezoid is exact: t = 0.02 on the built-in curve
  // gives i = 0, 130 N, and 0.5 × 130 × 0.02 = 1.3 N s.
  return cumulativeImpulse_[i] + 0.5 * (a.newtons + ThrustN(t)) * (t - a.time);
}

std::vector<ThrustPoint> BuiltInHMotor() {
  return {{0.00, 0},   {0.04, 260}, {0.10, 235}, {0.30, 215}, {0.60, 190},
          {0.90, 165}, {1.15, 140}, {1.30, 80},  {1.40, 0}};
}

} // namespace kavro::sim
