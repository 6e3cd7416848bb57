#pragma once

#include "core/interpretation.h"
#include "core/rocket_db.h"
#include "sim/flight_physics.h"
#include "sim/flight_plan.h"

namespace kavro::sim {

// Number of start-up burst samples that stand in for one sample at the
// normal period: 8 burst records become 4, 2 or 1 samples once folded.
// 0 means the rate records no burst (nothing is folded at 200 per second).
int BurstSamplesPerPeriod(int sampleRate);

// The flight sample whose acceleration record `record` of AccHi holds, so
// that after the start-up burst is folded AccHi sample k is the flight at
// k x sample period.
int AccelerationSampleForRecord(int record, int sampleRate);

// Appends one record per flight sample, in the order a download delivers
// them: AccHi, BaroHi, AccBaroLo, State. Counts carry Gaussian noise of
// plan.noiseCounts, except the first record, which holds the readings the
// altimeter settled on at start-up.
void RecordSamples(const FlightPlan& plan, const SampledFlight& flight, BaroSensor sensor,
                   RocketDB& db);

} // namespace kavro::sim
