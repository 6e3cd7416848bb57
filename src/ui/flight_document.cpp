/*
 * Holds the single flight record and signals when it is swapped or changed in place. Replace and
 * Arrive take ownership of a new record and clear the edited flag. The Notify methods only signal,
 * except calibration changes and edited analysis changes, which set the flag that HasUnsavedWork
 * reads.
 */
#include "ui/flight_document.h"

namespace kavro {

FlightDocument::FlightDocument(QObject* parent)
    : QObject(parent), record_(std::make_unique<RocketDB>()) {}

FlightDocument::~FlightDocument() = default;

void FlightDocument::Replace(std::unique_ptr<RocketDB> record, FlightOrigin origin,
                             const QString& fileName) {
  if (!record)
    return;
  record_ = std::move(record);
  origin_ = origin;
  edited_ = false;
  // Compared before fileName_ is overwritten, so fileNameChanged fires only on a real change, and
  // after flightReplaced.
  const bool renamed = fileName != fileName_;
  fileName_ = fileName;
  emit flightReplaced();
  if (renamed)
    emit fileNameChanged(fileName_);
}

void FlightDocument::Arrive(std::unique_ptr<RocketDB> record, const FlightArrival& arrival) {
  if (!record)
    return;
  Replace(std::move(record), arrival.origin,
          arrival.origin == FlightOrigin::File ? arrival.path : QString());
  emit arrived(arrival);
}

void FlightDocument::SetFileName(const QString& fileName) {
  if (fileName == fileName_)
    return;
  fileName_ = fileName;
  emit fileNameChanged(fileName_);
}

void FlightDocument::NotifyCalibrationChanged() {
  edited_ = true;
  emit calibrationChanged();
}

void FlightDocument::NotifyOnPadReadingChanged() {
  emit onPadReadingChanged();
}

void FlightDocument::NotifyAnalysisChanged(Change change) {
  if (change == Change::Edited)
    edited_ = true;
  emit analysisChanged();
}

} // namespace kavro
