/*
 * Builds the plain-text "Best estimate" block, one row per figure in a fixed order. Each label is
 * padded to 18 columns. Given values use the ASCII +/- sign, and missing ones read "not available:
 * " with their reason. After the figures, a "Method" row is added for each numeric figure that
 * carries a method, in NumericFigures order.
 */
#include "analysis/estimate_summary.h"

#include <fmt/format.h>

#include "analysis/estimate_texts.h"
#include "core/units.h"

namespace kavro {
namespace {

// The windows' texts with a plain-ASCII sign, for any terminal: a sigma
// too small for the usual decimals gets the digits that show it.
std::string Missing(const EstimatedFigure& figure) {
  return NotAvailableText(figure.missingReason);
}

std::string Seconds(const EstimatedFigure& t) {
  return EstimatedSecondsText(t, kAsciiPlusMinus);
}

std::string Value(const EstimatedFigure& v, const char* unit) {
  return v.value ? EstimatedValueText(v, unit, kAsciiPlusMinus) : Missing(v);
}

// A value with its unit, then when it happened.
std::string ValueAt(const EstimatedFigure& value, const char* unit, const EstimatedFigure& time) {
  // A missing value shows only its own reason, even when its time is given.
  if (!value.value)
    return Missing(value);
  std::string text = Value(value, unit);
  // A missing time is left out, not reported as not available.
  if (time.value)
    text += " at " + Seconds(time);
  return text;
}

std::string Time(const EstimatedFigure& t) {
  return t.value ? Seconds(t) : Missing(t);
}

} // namespace

std::string EstimateSummary(const FlightEstimate& e) {
  std::string text;
  auto row = [&text](const char* label, const std::string& value) {
    // Example: "Launch" is padded to 18 characters, then a space and the value.
    fmt::format_to(std::back_inserter(text), "{:<18} {}\n", label, value);
  };
  row("Best estimate", "barometer and accelerometer fused; one sigma after +/-");
  row("Launch", Time(e.LaunchTime));
  row("Burn-out", Time(e.BurnOutTime));
  row("Burn time", e.BurnTime.value ? Seconds(e.BurnTime) + " from ignition" : Missing(e.BurnTime));
  row("Apogee", ValueAt(e.ApogeeAltitude, "ft", e.ApogeeTime));
  row("True apogee", e.TrueApogeeAltitude.value
                         ? Value(e.TrueApogeeAltitude, "ft") + " (geometric, in the launch-day air)"
                         : Missing(e.TrueApogeeAltitude));
  row("Max velocity", ValueAt(e.MaxVelocity, "ft/s", e.MaxVelocityTime));
  std::string acceleration = ValueAt(e.MaxAcceleration, "ft/s/s", e.MaxAccelerationTime);
  // The G figure goes before " +/-". This relies on Value having written that sign, which holds
  // because the value is given.
  if (e.MaxAcceleration.value)
    acceleration.insert(acceleration.find(" +/-"),
                        fmt::format(" ({:.1f} G)", *e.MaxAcceleration.value / kDisplayFtS2PerG));
  row("Max acceleration", acceleration);
  row("Drogue descent", Value(e.DrogueDescentRate, "ft/s"));
  row("Main descent", Value(e.MainDescentRate, "ft/s"));
  row("Landing", Time(e.LandingTime));
  row("Total impulse", Value(e.TotalImpulse, "N s"));
  row("Average thrust", Value(e.AverageThrust, "N"));
  row("Max thrust", Value(e.MaxThrust, "N"));
  const EstimatedMotorClass& motor = e.MotorClass;
  row("Motor class", motor.value
                         ? fmt::format("{} (within one sigma: {})", *motor.value, motor.span)
                         : NotAvailableText(motor.missingReason));
  // Only figures found some other way than by fusion name their method.
  for (const NamedFigure& named : NumericFigures(e))
    if (!named.figure->method.empty())
      row("Method", fmt::format("{}: {}", named.name, named.figure->method));
  return text;
}

} // namespace kavro
