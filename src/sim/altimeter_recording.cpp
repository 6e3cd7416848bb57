#include "sim/altimeter_recording.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/units.h"
#include "sim/altimeter_configuration.h"
#include "sim/gaussian_noise.h"
#include "sim/sensor_model.h"

namespace kavro::sim {
namespace {

constexpr int kMaxCounts = 1023;
constexpr int kDrogueFlag = 0x20;
constexpr int kMainFlag = 0x02;
// Records 1 to 7 are start-up junk; 8 to 15 are recorded faster than the
// normal period.
constexpr int kFirstBurstRecord = 8;
constexpr int kFirstNormalRecord = 16;
constexpr int kBurstRecords = kFirstNormalRecord - kFirstBurstRecord;

int Quantise(double counts) {
  return static_cast<int>(std::clamp<long>(std::lround(counts), 0, kMaxCounts));
}

// The shock around Mach 1 lowers the pressure at the static port most at
// Mach 1 itself, and not at all below Mach 0.9 or above 1.1.
constexpr double kTransonicHalfWidth = 0.1;

double TransonicShare(const FlightPlan& plan, double mach) {
  const double off = std::abs(mach - 1) / kTransonicHalfWidth;
  if (plan.transonicDipShare == 0 || off >= 1)
    return 0;
  return plan.transonicDipShare * 0.5 * (1 + std::cos(std::numbers::pi * off));
}

// The charge's gas fills the bay at once and leaks out through the vents.
double EjectionKpa(const FlightPlan& plan, const SampledFlight& flight, int record) {
  if (plan.ejectionSpikeKpa == 0 || plan.ejectionSpikeS == 0)
    return 0;
  double kpa = 0;
  for (int fired : {flight.drogueSample, flight.mainSample}) {
    if (fired < 0 || record < fired)
      continue;
    const double since = (record - fired) * flight.samplePeriodS;
    kpa += plan.ejectionSpikeKpa * std::exp(-since / plan.ejectionSpikeS);
  }
  return kpa;
}

// What the barometer's port feels: the air around the rocket, the dip near
// Mach 1 and the ejection charges.
double PortPressureKpa(const FlightPlan& plan, const SampledFlight& flight, int record) {
  const auto at = static_cast<size_t>(record);
  return flight.pressureKpa[at] * (1 - TransonicShare(plan, flight.machNumber[at])) +
         EjectionKpa(plan, flight, record);
}

} // namespace

int BurstSamplesPerPeriod(int sampleRate) {
  switch (sampleRate) {
  case 100:
    return 2;
  case 50:
    return 4;
  case 20:
  case 10:
    return 8;
  default:
    return 0;
  }
}

// The AccHi records and the flight instants they hold (p = sample period,
// n = burst records per period):
//   record 0       t = 0
//   records 1-7    t = 0 (junk the interpretation drops)
//   records 8-15   t = p, 2p, ... with n consecutive records per instant
//                  (the interpretation averages each group of n)
//   record r >= 16 t = (r - 16 + 8/n + 1) p
// so that folded sample k lies at k p. At 200 per second record r is at r p.
// BaroHi, AccBaroLo and State are never folded: their record r is at r p.
int AccelerationSampleForRecord(int record, int sampleRate) {
  const int perPeriod = BurstSamplesPerPeriod(sampleRate);
  if (perPeriod == 0)
    return record;
  if (record < kFirstBurstRecord)
    return 0;
  if (record < kFirstNormalRecord)
    return 1 + (record - kFirstBurstRecord) / perPeriod;
  return record - kFirstNormalRecord + kBurstRecords / perPeriod + 1;
}

void RecordSamples(const FlightPlan& plan, const SampledFlight& flight, BaroSensor sensor,
                   RocketDB& db) {
  GaussianNoise noise(plan.seed);
  const int firstStateBits = FirstStateBits(plan);
  for (int record = 0; record < plan.sampleCount; ++record) {
    const auto at = static_cast<size_t>(record);
    const auto accAt = static_cast<size_t>(AccelerationSampleForRecord(record, plan.sampleRate));
    // An axial accelerometer reads the pad value plus gain per G of net
    // acceleration, so that the interpretation recovers the acceleration.
    double accCounts = plan.oneGCounts + flight.accelerationFtS2[accAt] / kInterpretationFtS2PerG *
                                             plan.accGainCountsPerG;
    double baroCounts = BaroReadingForPressure(sensor, PortPressureKpa(plan, flight, record));
    if (record > 0) {
      accCounts += noise.Next(plan.noiseCounts);
      baroCounts += noise.Next(plan.noiseCounts);
    }
    const int acc = Quantise(accCounts);
    const int baro = Quantise(baroCounts);

    int middle = ((acc & 3) << 6) | ((baro & 3) << 2);
    if (flight.drogueSample >= 0 && record >= flight.drogueSample)
      middle |= kDrogueFlag;
    if (flight.mainSample >= 0 && record >= flight.mainSample)
      middle |= kMainFlag;
    int state = static_cast<int>(flight.state[at]);
    if (record == 0)
      state |= firstStateBits;

    db.AppendAccHi(acc);
    db.AppendBaroHi(baro);
    db.AppendAccBaroLo(middle);
    db.AppendState(state);
  }
}

} // namespace kavro::sim
