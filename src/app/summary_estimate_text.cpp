#include "app/summary_estimate_text.h"

#include "views/estimate/estimate_texts.h"

namespace kavro {

namespace {

constexpr double kFeetPerSecondSquaredPerG = 32.15; // as the summary converts

EstimateCell Cell(const EstimatedFigure& value, const char* unit,
                  const EstimatedFigure* time = nullptr, double scale = 1.0) {
  if (!value.value)
    return {kNoEstimate, value.missingReason, false};
  const EstimatedFigure scaled = EstimatedFigure::Given(*value.value / scale, value.sigma / scale);
  EstimateCell cell{EstimatedValueText(scaled, unit), std::string(), true};
  if (time && time->value)
    cell.note = "at " + EstimatedSecondsText(*time);
  return cell;
}

} // namespace

std::optional<EstimateCell> EstimateCellFor(SummaryLabel valueLabel, const FlightEstimate& e) {
  switch (valueLabel) {
  case kMaxGValue:
    return Cell(e.MaxAcceleration, "G", &e.MaxAccelerationTime, kFeetPerSecondSquaredPerG);
  case kMaxAccValue:
    return Cell(e.MaxAcceleration, "ft/s/s", &e.MaxAccelerationTime);
  case kMaxVelocityValue:
    return Cell(e.MaxVelocity, "ft/s", &e.MaxVelocityTime);
  // The fused altitude is the one best reading of both apogees.
  case kMaxBaroAltitudeValue:
  case kMaxAccAltitudeValue:
    return Cell(e.ApogeeAltitude, "ft", &e.ApogeeTime);
  case kDrogueDescentRate:
    return Cell(e.DrogueDescentRate, "ft/s");
  case kMainDescentRate:
    return Cell(e.MainDescentRate, "ft/s");
  default:
    return std::nullopt;
  }
}

} // namespace kavro
