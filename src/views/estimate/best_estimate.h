#pragma once

#include <QObject>

#include "analysis/flight_estimate.h"

namespace kavro {

class FlightDocument;

// The best estimate of the held flight, shared by every window that shows
// it. It is worked out when a flight arrives, when the calibration is
// nudged and when the rocket's weight changes, never on a repaint.
class BestEstimate : public QObject {
  Q_OBJECT

public:
  explicit BestEstimate(FlightDocument& document, QObject* parent = nullptr);

  const FlightEstimate& Estimate() const { return estimate_; }
  // How many times the estimate has been worked out, for tests.
  int Computations() const { return computations_; }

signals:
  // The estimate is new: everything showing it redraws.
  void changed();

private:
  void Compute();
  // The flight information changed: only the weights enter the estimate.
  void WeightsMayHaveChanged();

  FlightDocument& document_;
  FlightEstimate estimate_;
  float weight_ = 0;
  float propellant_ = 0;
  int computations_ = 0;
};

} // namespace kavro
