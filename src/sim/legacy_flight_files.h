#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/flight_generator.h"

namespace kavro::sim {

// A generated flight as one of the older formats holds it, with what really
// happened. Sample indices in the truth are those of the file's samples.
struct LegacyFlightFile {
  std::vector<uint8_t> bytes;
  FlightTruth truth;
};

// The comma-separated export of an earlier version. That export always
// meant 200 samples per second and a gain of 15 counts per G, so the
// plan's rate and gain are replaced by those; its 1 G reading is rounded to
// a whole count.
LegacyFlightFile GenerateOldCsvFlight(FlightPlan plan);

// The pre-0.98 data file: the calibration as floats, then 16384 samples
// (a shorter recording repeats its last sample).
LegacyFlightFile GeneratePre098Flight(FlightPlan plan);

// What a Tessik flight recorded, in the Tessik's time (0 at the last pad
// reading, 16 samples per second with a pause of 0.25 s at each event).
struct TessikTruth {
  double burnoutTimeS = 0;
  double apogeeTimeS = 0;
  double apogeeAltitudeFt = 0;
  double maxVelocityFtS = 0;
  double drogueTimeS = -1; // as recorded; -1 when no drogue event was recorded
  double mainTimeS = -1;
  double landingTimeS = -1;
  int drogueIndex = 0; // event time / 0.0625
  int mainIndex = 0;
  int recordedSamples = 0; // before the end marker
};

// A Tessik flight file and its calibration file.
struct TessikFlightFiles {
  std::vector<uint8_t> dat; // 8196 bytes
  std::string cal;
  TessikTruth truth;
};

// Flies the plan's rocket (its rate, sensor and file fields do not apply)
// and records it as the Tessik accelerometer altimeter would, with a
// 5100-type pressure transducer. With drogueEventValid false the file marks
// its drogue event as not valid. Throws std::invalid_argument for a plan
// that cannot be flown.
TessikFlightFiles GenerateTessikFlight(FlightPlan plan, bool drogueEventValid = true);

} // namespace kavro::sim
