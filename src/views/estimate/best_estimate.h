#pragma once

#include <QObject>

#include "analysis/flight_estimate.h"

namespace kavro {

class FlightDocument;

// The best estimate of the held flight, shared by every window that shows
// it. It is worked out when first asked for after a flight arrives, the
// calibration is nudged or the rocket's weight changes, never on a repaint:
// a start-up that shows no estimate does not wait for one.
class BestEstimate : public QObject {
  Q_OBJECT

public:
  explicit BestEstimate(FlightDocument& document, QObject* parent = nullptr);

  const FlightEstimate& Estimate() const;
  // How many times the estimate has been worked out, for tests.
  int Computations() const { return computations_; }

signals:
  // The estimate is out of date: everything showing it asks again.
  void changed();

private:
  void Invalidate();
  // The flight information changed: only the weights enter the estimate.
  void WeightsMayHaveChanged();

  FlightDocument& document_;
  // Worked out on demand, hence mutable.
  mutable FlightEstimate estimate_;
  mutable bool stale_ = true;
  mutable float weight_ = 0;
  mutable float propellant_ = 0;
  mutable int computations_ = 0;
};

} // namespace kavro
