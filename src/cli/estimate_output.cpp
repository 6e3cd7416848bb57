/*
 * Turns a FlightEstimate into four JSON objects keyed by figure name: the values given, their
 * one-sigma uncertainty, the reason for each absent figure, and the method where one is recorded.
 */
#include "cli/estimate_output.h"

namespace kavro::cli {
void AddEstimateJson(FloatJson& flight, const FlightEstimate& e) {
  FloatJson given = FloatJson::object();
  FloatJson sigma = FloatJson::object();
  FloatJson missing = FloatJson::object();
  FloatJson method = FloatJson::object();
  for (const NamedFigure& named : NumericFigures(e)) {
    const EstimatedFigure& figure = *named.figure;
    if (figure.value) {
      // Numeric values and sigmas are narrowed to float for the FloatJson output.
      given[named.name] = static_cast<float>(*figure.value);
      sigma[named.name] = static_cast<float>(figure.sigma);
      if (!figure.method.empty())
        method[named.name] = figure.method;
    } else {
      missing[named.name] = figure.missingReason;
    }
  }
  // MotorClass is handled apart from the numeric figures: its value is stored as given, and its
  // span takes the uncertainty slot.
  if (e.MotorClass.value) {
    given["MotorClass"] = *e.MotorClass.value;
    sigma["MotorClass"] = e.MotorClass.span;
  } else {
    missing["MotorClass"] = e.MotorClass.missingReason;
  }
  flight["Estimate"] = given;
  flight["EstimateUncertainty"] = sigma;
  flight["EstimateMissing"] = missing;
  flight["EstimateMethod"] = method;
}

} // namespace kavro::cli
