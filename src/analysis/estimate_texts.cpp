/*
 * Formats estimated figures as text, using DecimalsFor to pick how many decimals to show. Values
 * and their sigma always share one decimal count. The line builders for the motor window put a
 * "not available" reason in place of a missing figure.
 */
#include "analysis/estimate_texts.h"

#include <cmath>

#include <fmt/format.h>

namespace kavro {

namespace {

// The decimals that show the sigma: more than usual while the count would
// round it to zero, which would claim no uncertainty at all.
int DecimalsFor(double sigma, int usual) {
  constexpr int kMostExtra = 3;
  int decimals = usual;
  // Example with usual 1: a sigma of 0.02 is below 0.05, so 2 decimals. It is not below 0.005, so
  // it stops there. A zero sigma keeps the usual count, and at most 3 decimals are added.
  while (sigma > 0 && decimals < usual + kMostExtra && sigma < std::pow(10.0, -decimals) / 2)
    ++decimals;
  return decimals;
}

} // namespace

std::string EstimatedValueText(const EstimatedFigure& figure, const char* unit,
                               const char* plusMinus) {
  const int decimals = DecimalsFor(figure.sigma, 1);
  // Arguments pair as value, decimals, unit, sign, then sigma with the same decimals.
  return fmt::format("{:.{}f} {} {} {:.{}f}", *figure.value, decimals, unit, plusMinus,
                     figure.sigma, decimals);
}

std::string EstimatedSecondsText(const EstimatedFigure& figure, const char* plusMinus) {
  const int decimals = DecimalsFor(figure.sigma, 3);
  return fmt::format("{:.{}f} s {} {:.{}f}", *figure.value, decimals, plusMinus, figure.sigma,
                     decimals);
}

std::string EstimatedMomentText(const EstimatedFigure& figure) {
  // The sigma is not printed, but it still sets the precision.
  return fmt::format("{:.{}f} s", *figure.value, DecimalsFor(figure.sigma, 3));
}

std::string NotAvailableText(const std::string& reason) {
  return "not available: " + reason;
}

std::string EstimatedImpulseLine(const FlightEstimate& e) {
  const EstimatedFigure& impulse = e.TotalImpulse;
  return "Total impulse: " + (impulse.value ? EstimatedValueText(impulse, "N s")
                                            : NotAvailableText(impulse.missingReason));
}

std::string EstimatedBurnTimeLine(const FlightEstimate& e) {
  const EstimatedFigure& burn = e.BurnTime;
  return "Burn time: " + (burn.value ? EstimatedSecondsText(burn) + " from ignition"
                                     : NotAvailableText(burn.missingReason));
}

std::string EstimatedMotorClassLine(const FlightEstimate& e) {
  const EstimatedMotorClass& motor = e.MotorClass;
  return "Motor class: " + (motor.value
                                ? fmt::format("{} (within one sigma: {})", *motor.value, motor.span)
                                : NotAvailableText(motor.missingReason));
}

} // namespace kavro
