/*
 * Formats the estimate's figures as lines such as "Total impulse: value unit", then kPlusMinus and
 * the sigma, or as "Label: not available: reason" when a figure has no value. Impulse values and
 * sigmas show one decimal, burn times three.
 */
#include "views/estimate/estimate_texts.h"

#include <fmt/format.h>

namespace kavro {

std::string EstimatedValueText(const EstimatedFigure& figure, const char* unit) {
  // value is dereferenced without a check: the line builders below call this only after testing
  // that the figure has one.
  return fmt::format("{:.1f} {} {} {:.1f}", *figure.value, unit, kPlusMinus, figure.sigma);
}

std::string EstimatedSecondsText(const EstimatedFigure& figure) {
  return fmt::format("{:.3f} s {} {:.3f}", *figure.value, kPlusMinus, figure.sigma);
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
  // A burn of 1.5 s with sigma 0.02 reads "Burn time: 1.500 s", kPlusMinus, then "0.020 from
  // ignition".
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
