/*
 * Turns a flight estimate into the text of a summary row's best-estimate cell: EstimateCellFor
 * picks the figure for each value label and Cell formats it, with its moment and method in the
 * note.
 */
#include "app/summary_estimate_text.h"

#include "analysis/estimate_texts.h"
#include "core/g_units.h"

namespace kavro {

namespace {

EstimateCell Cell(const EstimatedFigure& value, const char* unit,
                  const EstimatedFigure* time = nullptr, double scale = 1.0) {
  // A missing figure gives a cell showing kNoEstimate, its reason as the note, and the last field
  // false.
  if (!value.value)
    return {kNoEstimate, std::string(), value.missingReason, false};
  // Value and uncertainty are both divided by scale, so the G row shows the acceleration figure in
  // G.
  const EstimatedFigure scaled = EstimatedFigure::Given(*value.value / scale, value.sigma / scale);
  EstimateCell cell{EstimatedValueText(scaled, unit), std::string(), std::string(), true};
  if (time && time->value) {
    cell.time = "at " + EstimatedMomentText(*time);
    cell.note = "at " + EstimatedSecondsText(*time);
  }
  if (!value.method.empty())
    cell.note += (cell.note.empty() ? "" : "; ") + value.method;
  return cell;
}

// The accelerometer measures true height; with a launch temperature the
// estimate gives it too, beside the barometer's pressure altitude.
EstimateCell TrueApogeeCell(const FlightEstimate& e) {
  // Without a true height the cell falls back to the barometric apogee with its plain note.
  if (!e.TrueApogeeAltitude.value)
    return Cell(e.ApogeeAltitude, "ft", &e.ApogeeTime);
  EstimateCell cell = Cell(e.TrueApogeeAltitude, "ft", &e.ApogeeTime);
  cell.note = "true height above the pad, " + cell.note;
  return cell;
}

} // namespace

std::optional<EstimateCell> EstimateCellFor(SummaryLabel valueLabel, const FlightEstimate& e) {
  switch (valueLabel) {
  case kMaxGValue:
    return Cell(e.MaxAcceleration, "G", &e.MaxAccelerationTime, kDisplayFtS2PerG);
  case kMaxAccValue:
    return Cell(e.MaxAcceleration, "ft/s/s", &e.MaxAccelerationTime);
  case kMaxVelocityValue:
    return Cell(e.MaxVelocity, "ft/s", &e.MaxVelocityTime);
  case kMaxBaroAltitudeValue:
    return Cell(e.ApogeeAltitude, "ft", &e.ApogeeTime);
  case kMaxAccAltitudeValue:
    return TrueApogeeCell(e);
  case kDrogueDescentRate:
    return Cell(e.DrogueDescentRate, "ft/s");
  case kMainDescentRate:
    return Cell(e.MainDescentRate, "ft/s");
  // Time and deployment labels have no estimate cell.
  default:
    return std::nullopt;
  }
}

} // namespace kavro
