/*
 * Builds the summary's best-estimate cells from a FlightEstimate. EstimateCellFor picks the figure
 * and unit for a row's label, and Cell converts the value and its sigma to that unit and writes
 * the text, the time and the note.
 */
#include "analysis/summary_estimate_text.h"

#include "analysis/estimate_texts.h"
#include "core/units.h"

namespace kavro {

namespace {

EstimateCell Cell(const EstimatedFigure& value, const DisplayUnit& unit,
                  const EstimatedFigure* time = nullptr) {
  // Without a value the cell shows kNoEstimate, and the note carries the estimate's reason.
  if (!value.value)
    return {kNoEstimate, std::string(), value.missingReason, false};
  const EstimatedFigure scaled =
      EstimatedFigure::Given(unit.From(*value.value), unit.SpreadFrom(value.sigma));
  EstimateCell cell{EstimatedValueText(scaled, unit.name), std::string(), std::string(), true};
  if (time && time->value) {
    cell.time = "at " + EstimatedMomentText(*time);
    cell.note = "at " + EstimatedSecondsText(*time);
  }
  // The method follows the seconds text, joined by "; ", or stands alone when there is no time.
  if (!value.method.empty())
    cell.note += (cell.note.empty() ? "" : "; ") + value.method;
  return cell;
}

// The accelerometer measures true height; with a launch temperature the
// estimate gives it too, beside the barometer's pressure altitude.
EstimateCell TrueApogeeCell(const FlightEstimate& e, const DisplayUnit& altitude) {
  // Without a true height, the barometer's apogee fills the cell, with no prefix.
  if (!e.TrueApogeeAltitude.value)
    return Cell(e.ApogeeAltitude, altitude, &e.ApogeeTime);
  EstimateCell cell = Cell(e.TrueApogeeAltitude, altitude, &e.ApogeeTime);
  cell.note = "true height above the pad, " + cell.note;
  return cell;
}

} // namespace

std::optional<EstimateCell> EstimateCellFor(SummaryLabel valueLabel, const FlightEstimate& e,
                                            const DisplayUnits& units) {
  switch (valueLabel) {
  case kMaxGValue:
    // The G row builds its own unit instead of taking units.acceleration, so it is labelled G
    // whatever units are asked for.
    return Cell(e.MaxAcceleration, {"G", 1 / kDisplayFtS2PerG}, &e.MaxAccelerationTime);
  case kMaxAccValue:
    return Cell(e.MaxAcceleration, units.acceleration, &e.MaxAccelerationTime);
  case kMaxVelocityValue:
    return Cell(e.MaxVelocity, units.velocity, &e.MaxVelocityTime);
  case kMaxBaroAltitudeValue:
    return Cell(e.ApogeeAltitude, units.altitude, &e.ApogeeTime);
  case kMaxAccAltitudeValue:
    return TrueApogeeCell(e, units.altitude);
  case kDrogueDescentRate:
    return Cell(e.DrogueDescentRate, units.velocity);
  case kMainDescentRate:
    return Cell(e.MainDescentRate, units.velocity);
  default:
    return std::nullopt;
  }
}

} // namespace kavro
