#include "analysis/estimate_samples.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/count_table.h"
#include "core/imported_flight_kdf.h"
#include "core/interpretation.h"
#include "core/interpretation_steps.h"
#include "core/units.h"

namespace kavro {
namespace {

constexpr int32_t kConverterTop = 1023;
// Lone spikes: neighbours within this many counts of each other, the sample
// at least this many from their mean.
constexpr int64_t kLevelNeighbours = 4;
constexpr int64_t kSpikeCounts = 20;
constexpr size_t kFewestPadSamples = kFewestSamplesForNoise;
// A typical altimeter's noise, counts, for a flight without a pad record.
constexpr double kTypicalNoiseCounts = 0.7;
// The altimeter stores its pad reading in whole counts, taken a while
// before the launch: good to this many counts.
constexpr double kStoredPadCounts = 0.5;
// Rounding to whole counts alone gives this much noise.
const double kQuantisationCounts = 1 / std::sqrt(12.0);

double BaroAltitudeFeet(BaroSensor sensor, double reading) {
  return PressureAltitudeFeet(BaroPressureKpa(sensor, reading));
}

struct BaroPoint {
  double feet = 0; // NaN where the reading gives no pressure
  double step = 0; // feet one count moves the altitude there; 0 where none
};

BaroPoint ConvertReading(BaroSensor sensor, double reading) {
  const double feet = BaroAltitudeFeet(sensor, reading);
  const double step =
      std::abs(BaroAltitudeFeet(sensor, reading + 0.5) - BaroAltitudeFeet(sensor, reading - 0.5));
  if (!std::isfinite(feet) || !std::isfinite(step))
    return {std::numeric_limits<double>::quiet_NaN(), 0.0};
  return {feet, step};
}

// A count's altitude and step by one sensor's formula, worked out once per
// flight.
struct SensorConversion {
  BaroSensor sensor;
  BaroPoint operator()(double reading) const { return ConvertReading(sensor, reading); }
};
using BaroConversion = CountTable<SensorConversion>;

struct MeanAndSigma {
  double mean = 0;
  double sigma = 0;
  size_t count = 0;
};

MeanAndSigma Measure(const std::vector<double>& values, size_t begin, size_t end) {
  MeanAndSigma m;
  double sum = 0;
  for (size_t k = begin; k < end; ++k)
    if (std::isfinite(values[k])) {
      sum += values[k];
      ++m.count;
    }
  if (m.count == 0)
    return m;
  m.mean = sum / static_cast<double>(m.count);
  double squares = 0;
  for (size_t k = begin; k < end; ++k)
    if (std::isfinite(values[k]))
      squares += (values[k] - m.mean) * (values[k] - m.mean);
  if (m.count > 1)
    m.sigma = std::sqrt(squares / static_cast<double>(m.count - 1));
  return m;
}

// A sample far from both neighbours while they agree is a glitch of the
// converter, not the rocket: no flight changes its acceleration by that much
// and back within two periods while the neighbours stay level.
void RemoveLoneSpikes(IntSeries& counts) {
  for (size_t k = 1; k + 1 < counts.size(); ++k) {
    const int64_t before = counts[k - 1], after = counts[k + 1];
    const int64_t twiceDeviation = 2 * int64_t{counts[k]} - before - after;
    if (std::abs(before - after) <= kLevelNeighbours &&
        std::abs(twiceDeviation) >= 2 * kSpikeCounts)
      counts[k] = static_cast<int32_t>((before + after) / 2);
  }
}

} // namespace

std::string ReadEstimateSamples(const RocketDB& db, EstimateSamples& out) {
  out = EstimateSamples{};
  if (!db.InterpretProblem.empty())
    return "the flight was not interpreted: " + db.InterpretProblem;
  if (db.HardwareType == kTessikHardwareType || db.ImportedFrom == ImportFormat::Tessik)
    return "the flight was recorded by a Tessik altimeter, whose samples the estimate cannot "
           "read";
  const double period = db.SamplePeriod;
  const double gain = db.AccGain;
  if (!(std::isfinite(period) && period > 0) || !(std::isfinite(gain) && gain != 0))
    return "the flight's sample period or accelerometer gain is not usable";
  // The interpretation's de-spiking takes a burn-out between two samples at
  // 10 or 20 per second for a spike and moves it by a sample; the estimate
  // folds the burst of the samples as received and removes only lone spikes.
  // The 1 G reading the altimeter stored: the interpretation replaces it by
  // the first sample when they disagree, which is wrong when the recording
  // starts with the motor already burning. The pad samples, where there are
  // any, correct it (MeasurePad).
  const StoredPadReadings stored = ReadStoredPadReadings(db);
  const double oneG = stored.oneGCounts.value_or(db.OneGCounts);
  IntSeries counts = db.ReceivedAccHi();
  FoldStartupBurst(counts, period);
  RemoveLoneSpikes(counts);
  const size_t n = std::min({counts.size(), db.BaroHi.size(), db.AccBaroLo.size()});
  out.period = period;
  out.accelerationStep = std::abs(kInterpretationFtS2PerG / gain);
  out.acceleration.reserve(n);
  out.accelerationClipped.reserve(n);
  out.baroAltitude.reserve(n);
  out.baroFeetPerCount.reserve(n);
  out.flags = std::span<const int32_t>(db.AccBaroLo.data(), n);

  BaroConversion convert(SensorConversion{BaroSensorFor(db)});
  if (stored.baroPadCounts)
    out.storedPadAltitude = ConvertReading(BaroSensorFor(db), *stored.baroPadCounts).feet;
  for (size_t k = 0; k < n; ++k) {
    const double acceleration = (counts[k] - oneG) / gain * kInterpretationFtS2PerG;
    out.acceleration.push_back(std::isfinite(acceleration) ? acceleration : 0.0);
    out.accelerationClipped.push_back(counts[k] <= 0 || counts[k] >= kConverterTop);
    // The barometer's reading of moment k p is recorded in sample k.
    const BaroPoint point = convert(db.BaroHi[k]);
    out.baroAltitude.push_back(point.feet);
    out.baroFeetPerCount.push_back(point.step);
  }
  return "";
}

PadStatistics MeasurePad(const EstimateSamples& samples, size_t padEnd) {
  PadStatistics pad;
  padEnd = std::min(padEnd, samples.size());
  const MeanAndSigma acceleration = Measure(samples.acceleration, 0, padEnd);
  pad.accelerationSamples = acceleration.count;
  const double quantisedAcceleration = kQuantisationCounts * samples.accelerationStep;
  if (acceleration.count >= kFewestPadSamples) {
    pad.accelerationBias = acceleration.mean;
    pad.accelerationSigma = std::max(acceleration.sigma, quantisedAcceleration);
    pad.accelerationBiasSigma =
        pad.accelerationSigma / std::sqrt(static_cast<double>(acceleration.count));
  } else {
    pad.accelerationSigma = kTypicalNoiseCounts * samples.accelerationStep;
    // Without a pad the stored 1 G reading stands, good to a count; a few
    // samples on the pad say more.
    pad.accelerationBiasSigma = samples.accelerationStep;
    if (acceleration.count > 0) {
      pad.accelerationBias = acceleration.mean;
      pad.accelerationBiasSigma =
          pad.accelerationSigma / std::sqrt(static_cast<double>(acceleration.count));
    }
  }

  // Where the pad gave no reading, the first reading of the flight stands in.
  MeanAndSigma altitude = Measure(samples.baroAltitude, 0, padEnd);
  const bool padRecorded = altitude.count > 0;
  for (size_t k = 0; altitude.count == 0 && k < samples.size(); ++k)
    if (std::isfinite(samples.baroAltitude[k]))
      altitude = {samples.baroAltitude[k], 0, 1};
  pad.baroAvailable = altitude.count > 0;
  if (!pad.baroAvailable)
    return pad;
  double feetPerCount = 0;
  for (size_t k = 0; feetPerCount == 0 && k < samples.size(); ++k)
    feetPerCount = samples.baroFeetPerCount[k];
  pad.baroSigmaCounts = kTypicalNoiseCounts;
  if (altitude.count >= kFewestPadSamples && feetPerCount > 0)
    pad.baroSigmaCounts = std::max(altitude.sigma / feetPerCount, kQuantisationCounts);
  pad.altitude = altitude.mean;
  pad.altitudeSigma =
      pad.baroSigmaCounts * feetPerCount / std::sqrt(static_cast<double>(altitude.count));
  // The pad reading the altimeter stored, a whole count, tells more than a
  // few samples on the pad, and replaces a first reading taken in flight.
  if (altitude.count < kFewestPadSamples && std::isfinite(samples.storedPadAltitude)) {
    const double storedSigma = kStoredPadCounts * feetPerCount;
    if (!padRecorded) {
      pad.altitude = samples.storedPadAltitude;
      pad.altitudeSigma = storedSigma;
    } else {
      const double weight = pad.altitudeSigma * pad.altitudeSigma /
                            (pad.altitudeSigma * pad.altitudeSigma + storedSigma * storedSigma);
      pad.altitude += weight * (samples.storedPadAltitude - pad.altitude);
      pad.altitudeSigma = std::sqrt(weight) * storedSigma;
    }
  }
  return pad;
}

} // namespace kavro
