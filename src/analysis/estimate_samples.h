#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/rocket_db.h"

namespace kavro {

// Net acceleration of gravity, ft/s/s, as the flight really has it.
inline constexpr double kGravityFtS2 = 9.80665 / 0.3048;

// The flight's sensors as the estimate reads them: entry k belongs to the
// moment k x period after the first sample, for both sensors.
struct EstimateSamples {
  double period = 0;
  std::vector<double> acceleration; // ft/s/s, net, from the interpretation
  // The reading sat at an end of the converter, so it says only "at least".
  std::vector<uint8_t> accelerationClipped;
  double accelerationStep = 0; // ft/s/s per count
  // Pressure altitude of each barometer reading, ft; NaN where a reading
  // gives no pressure. Not measured from the pad: MeasurePad finds the pad.
  std::vector<double> baroAltitude;
  std::vector<double> baroFeetPerCount; // how far one count moves the altitude there
  // The pressure altitude of the pad reading the altimeter stored, ft; NaN
  // when it stores none (newer firmware).
  double storedPadAltitude = NAN;
  // The recorded middle bytes (deployment bits), in the record read.
  std::span<const int32_t> flags;

  size_t size() const { return acceleration.size(); }
};

// Reads the samples of an interpreted record, which must outlive them;
// returns why it cannot ("" when it can).
std::string ReadEstimateSamples(const RocketDB& db, EstimateSamples& out);

// Fewer samples on the pad than this say little about the noise.
inline constexpr size_t kFewestSamplesForNoise = 8;

// What the samples before launch say about the sensors.
struct PadStatistics {
  double accelerationBias = 0;      // ft/s/s the accelerometer reads at rest
  double accelerationSigma = 0;     // ft/s/s, noise of one sample
  double accelerationBiasSigma = 0; // ft/s/s, uncertainty of the bias
  size_t accelerationSamples = 0;   // on the pad, that the bias was measured over
  double altitude = 0;              // ft, pressure altitude of the pad
  double altitudeSigma = 0;         // ft, uncertainty of that altitude
  double baroSigmaCounts = 0;       // noise of one barometer reading
  bool baroAvailable = false;
};

// Statistics over samples 0 to padEnd - 1. With too few samples on the pad
// the noise falls back to a typical altimeter's; with none, the pad is what
// the altimeter stored of it.
PadStatistics MeasurePad(const EstimateSamples& samples, size_t padEnd);

} // namespace kavro
