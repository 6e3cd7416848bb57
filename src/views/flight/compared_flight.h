#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "core/rocket_db.h"
#include "core/status.h"

namespace kavro {

// A flight put on the graph beside the held one: read from a file of its
// own into a record of its own, which the flight document never sees.
struct ComparedFlight {
  QString path;
  std::shared_ptr<const RocketDB> record;
  // Mission elapsed time of launch by the best estimate; 0 when it found
  // none.
  double launchTime = 0;
  // And of landing (FlightLandingTime).
  double landingTime = 0;

  // "file — rocket", "Untitled" standing in for a missing rocket name.
  QString Label() const;
};

struct FlightEstimate;

// When the flight came down, in its mission elapsed time: the best
// estimate's landing, else the interpretation's, else its last sample.
double FlightLandingTime(const RocketDB& record, const FlightEstimate& estimate);

// Reads the file at path once, detects its format (.kdf or any import),
// loads and interprets the flight and estimates its launch. A Tessik flight
// takes the calibration file beside it, as the command-line tool does. A
// file that cannot be read, is not a flight or cannot be interpreted fails
// with "FILE: reason".
Status LoadComparedFlight(const QString& path, ComparedFlight& flight);

// The value of a series of samples taken every period seconds at time met,
// along the straight line between the two samples around it, over the
// samples 0 to lastIndex; nullopt outside them.
std::optional<double> SampleValueAt(const FloatSeries& series, double period, double met,
                                    int lastIndex);

} // namespace kavro
