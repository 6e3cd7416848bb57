/*
 * Caches the flight estimate worked out from the document's record. Replacing the flight or
 * changing the calibration always marks it stale and emits changed. An analysis change does so
 * only when a weight differs from the ones captured at the last computation. Estimate recomputes
 * on the first call while stale.
 */
#include "views/estimate/best_estimate.h"

#include <cstring>

#include "ui/flight_document.h"

namespace kavro {

BestEstimate::BestEstimate(FlightDocument& document, QObject* parent)
    : QObject(parent), document_(document) {
  connect(&document_, &FlightDocument::flightReplaced, this, &BestEstimate::Invalidate);
  connect(&document_, &FlightDocument::calibrationChanged, this, &BestEstimate::Invalidate);
  connect(&document_, &FlightDocument::analysisChanged, this, &BestEstimate::WeightsMayHaveChanged);
}

const FlightEstimate& BestEstimate::Estimate() const {
  if (stale_) {
    const RocketDB& db = document_.record();
    estimate_ = EstimateFlight(db);
    weight_ = db.RocketWeight;
    propellant_ = db.PropellantMass;
    stale_ = false;
    ++computations_;
  }
  return estimate_;
}

void BestEstimate::Invalidate() {
  stale_ = true;
  emit changed();
}

void BestEstimate::WeightsMayHaveChanged() {
  const RocketDB& db = document_.record();
  // Compared bit for bit, so that an unknown (NaN) weight left unknown does
  // not count as a change.
  auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  // While already stale the captured weights are out of date and changed has already been emitted,
  // so nothing is compared.
  if (!stale_ && (!same(db.RocketWeight, weight_) || !same(db.PropellantMass, propellant_)))
    Invalidate();
}

} // namespace kavro
