/*
 * Generates a Tessik flight file and its calibration text from the plan's rocket. It first
 * validates the plan as a 200 per second flight, then flies it at 1 kHz with ignition 1 s after
 * the first sample and no drogue delay. TessikView maps Tessik time, whose 0.0625 s is lift-off,
 * onto the physics series and converts altitude into transducer counts. The main loop walks the
 * Tessik clock, fills the pad ring, the launch readings and then the acceleration and pressure
 * pairs, and records the drogue and main events once their due times pass. It writes the end
 * marker six seconds after landing or at 255 s.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "core/tessik_import.h"
#include "core/units.h"
#include "sim/flight_physics.h"
#include "sim/gaussian_noise.h"
#include "sim/legacy_flight_files.h"
#include "sim/sensor_model.h"
#include "sim/thrust_curve.h"

namespace kavro::sim {
namespace {

// The physics runs at 1 kHz; the Tessik samples at 16 Hz.
constexpr int kPhysicsRate = 1000;
constexpr double kStep = 0.0625;
constexpr double kEventStep = 0.25;
constexpr double kIgnitionS = 1.0;
// The recording goes on this long after landing before the end marker.
constexpr double kAfterLandingS = 6.0;
constexpr double kLongestRecordingS = 255.0;

// The Tessik's 8-bit accelerometer reads this on the pad, and this many
// counts per G; its pressure transducer reads this on the pad.
constexpr double kPadAccCounts = 40;
constexpr double kGainPerG = 8.25;
constexpr double kPadBaroCounts = 200;
constexpr double kTransducer5100Gain = 0.1354567027;
constexpr size_t kPadRingNewestPosition = 2;

// Values are rounded to the nearest count and clamped into a byte: 300.4 gives 255 and -3 gives 0.
uint8_t Counts(double value) {
  return static_cast<uint8_t>(std::clamp<long>(std::lround(value), 0, 255));
}

// The flight seen at Tessik time tau: 0.0625 s is the first reading after
// lift-off.
class TessikView {
public:
  TessikView(const SampledFlight& flight, double padKpa) : flight_(flight), padKpa_(padKpa) {}

  // A tau of 0.0625 gives exactly the lift-off time, and TessikTimeOf inverts this mapping.
  double PhysicsTime(double tau) const { return flight_.liftoffS + (tau - kStep); }

  double AccelerationFtS2(double tau) const { return At(flight_.accelerationFtS2, tau); }
  double AltitudeFt(double tau) const { return At(flight_.altitudeFt, tau); }

  // The transducer reading for a pressure: P = reading x gain + offset,
  // calibrated so that the pad pressure reads kPadBaroCounts.
  double BaroCounts(double tau) const {
    const double kpa = PressureAtAltitudeKpa(padKpa_, AltitudeFt(tau));
    const double offset = padKpa_ - kTransducer5100Gain * kPadBaroCounts;
    return (kpa - offset) / kTransducer5100Gain;
  }

private:
  // At tau of 0 or below, both acceleration and altitude read 0, as on the pad. Otherwise the
  // nearest 1 kHz sample is clamped into the series: with lift-off at 1.2 s, a tau of 0.5625 reads
  // index 1700, and times past the end read the last sample.
  double At(const std::vector<double>& series, double tau) const {
    if (tau <= 0 || series.empty())
      return tau <= 0 ? 0.0 : series.empty() ? 0.0 : series.back();
    const long index = std::lround(PhysicsTime(tau) * kPhysicsRate);
    return series[static_cast<size_t>(std::clamp<long>(index, 0, long(series.size()) - 1))];
  }

  const SampledFlight& flight_;
  double padKpa_;
};

double TessikTimeOf(const SampledFlight& flight, double physicsS) {
  return physicsS - flight.liftoffS + kStep;
}

// Whole seconds go in one byte and sixteenths in the next: 12.3125 s is 197 sixteenths, stored as
// 12 and 5.
void PutEventTime(std::vector<uint8_t>& dat, size_t secondsAt, double time) {
  const long sixteenths = std::lround(time * 16);
  dat[secondsAt] = static_cast<uint8_t>(sixteenths / 16);
  dat[secondsAt + 1] = static_cast<uint8_t>(sixteenths % 16);
}

std::string CalText(double padKpa) {
  // The -1 G, 0 G and +1 G averages come out one gain apart, at 23.5, 31.75 and 40 counts, the
  // last being the pad reading.
  const double zeroG = kPadAccCounts - kGainPerG;
  return fmt::format("# Tessik calibration of a generated flight\n"
                     "actalt 0\n"
                     "actbp {}\n"
                     "avgbp {}\n"
                     "stdbp 0.6\n"
                     "offbp 0\n"
                     "gainbp 0\n"
                     "avg-1g {}\n"
                     "std-1g 0.6\n"
                     "fid(0) {}\n"
                     "avg0g {}\n"
                     "std0g 0.6\n"
                     "fid(1) {}\n"
                     "avg+1g {}\n"
                     "std+1g 0.6\n"
                     "do/dg {}\n"
                     "y[0] {}\n"
                     "ccoff 0.9999\n"
                     "xducer 5100\n",
                     padKpa, kPadBaroCounts, zeroG - kGainPerG, kGainPerG, zeroG, kGainPerG,
                     kPadAccCounts, kGainPerG, zeroG);
}

} // namespace

TessikFlightFiles GenerateTessikFlight(FlightPlan plan, bool drogueEventValid) {
  // Validated as a 200 per second flight, then flown at the physics rate.
  plan.fileVersion = 0;
  plan.sampleRate = 200;
  {
    RocketDB check;
    // The check runs with no samples in a throwaway database; only its validation matters.
    plan.sampleCount = 0;
    GenerateFlight(plan, check);
  }
  plan.sampleRate = kPhysicsRate;
  plan.padTimeS = kIgnitionS;
  plan.drogueDelayS = 0; // the Tessik fires its drogue at the apogee it detects
  // This covers the 1 s before ignition, the longest 255 s recording and 2 s more: 258000 physics
  // samples.
  plan.sampleCount = static_cast<int>((kIgnitionS + kLongestRecordingS + 2) * kPhysicsRate);
  const MotorBurn motor(plan.thrustCurve.empty() ? BuiltInHMotor() : plan.thrustCurve);
  const SampledFlight flight = FlyFlight(plan, motor);
  // Every Tessik time is measured from lift-off, so a flight without one cannot be recorded.
  if (!flight.liftedOff)
    throw std::invalid_argument("the rocket does not lift off");
  const TessikView view(flight, plan.padPressureKpa);
  GaussianNoise noise(plan.seed);

  TessikFlightFiles files;
  TessikTruth& truth = files.truth;
  truth.burnoutTimeS = TessikTimeOf(flight, flight.burnoutS);
  truth.apogeeTimeS = TessikTimeOf(flight, flight.apogeeS);
  truth.apogeeAltitudeFt = flight.apogeeFt;
  truth.maxVelocityFtS = flight.maxVelocityFtS;
  // Due times come from the 1 kHz sample indices. An event that never happens gets 1e9, which no
  // step reaches.
  const double drogueDue = flight.drogueSample >= 0
                               ? TessikTimeOf(flight, double(flight.drogueSample) / kPhysicsRate)
                               : 1e9;
  const double mainDue =
      flight.mainSample >= 0 ? TessikTimeOf(flight, double(flight.mainSample) / kPhysicsRate) : 1e9;
  const double landing =
      flight.landingS >= 0 ? TessikTimeOf(flight, flight.landingS) : kLongestRecordingS;
  truth.landingTimeS = landing;

  std::vector<uint8_t>& dat = files.dat;
  dat.assign(kTessikFileSize, 0);
  // Net acceleration in G times 8.25 counts is added to the 40-count pad reading, so a net 5 G
  // gives 81.25, or 81 before noise. One noise generator feeds both channels, so the call order
  // fixes each reading for a seed.
  auto acc = [&](double tau) {
    return Counts(kPadAccCounts + view.AccelerationFtS2(tau) / kInterpretationFtS2PerG * kGainPerG +
                  noise.Next(plan.noiseCounts));
  };
  auto baro = [&](double tau) {
    // 0xFE would end the recording: the reading stops one short of it.
    return std::min<uint8_t>(Counts(view.BaroCounts(tau) + noise.Next(plan.noiseCounts)),
                             kTessikEndMarker - 1);
  };
  dat[tessik::kPadBaro] = Counts(kPadBaroCounts);
  // The pad readings n = 0 to 3 fill ring positions (2 + 1 + n) % 4, that is 3, 0, 1, 2, so the
  // last one lands at the newest position.
  dat[tessik::kPadRingNewest] = kPadRingNewestPosition;

  // Step through the Tessik's clock as its interpretation does: 1/16 s,
  // or 1/4 s after a step that holds an event.
  double drogueTime = -1;
  double mainTime = -1;
  // tau is a float stepped by 1/16 and 1/4, both exact binary fractions, so it stays exact and the
  // equality tests against event times hold. The first four steps (-0.1875 to 0) feed the pad
  // ring, the next four (0.0625 to 0.25) the launch readings with pressure at 0.1875, and samples
  // start at 0.3125.
  float tau = -0.25f;
  size_t sample = 0;
  for (size_t n = 0; sample < static_cast<size_t>(kTessikSampleCount); ++n) {
    const bool atEvent = tau == drogueTime || tau == mainTime;
    tau = static_cast<float>(tau + (atEvent ? kEventStep : kStep));
    if (n < 4) {
      dat[tessik::kPadRing + (kPadRingNewestPosition + 1 + n) % 4] = acc(tau);
      continue;
    }
    if (n < 8) {
      dat[tessik::kLaunchAcc + n - 4] = acc(tau);
      if (n == 6)
        dat[tessik::kLaunchBaro] = baro(tau);
      continue;
    }
    const size_t at = kTessikFirstSample + 2 * sample;
    // The marker goes in the pressure byte of the next pair; a recording that fills every sample
    // slot ends without one.
    if (tau > landing + kAfterLandingS || tau > kLongestRecordingS) {
      dat[at + 1] = kTessikEndMarker;
      break;
    }
    dat[at] = acc(tau);
    dat[at + 1] = baro(tau);
    ++sample;
    // The drogue is placed at the first sample at or after its due time, and that sample's
    // pressure byte is copied as the event's pressure.
    if (drogueTime < 0 && tau >= drogueDue) {
      drogueTime = tau;
      PutEventTime(dat, tessik::kDrogueSeconds, tau);
      dat[tessik::kDrogueBaro] = dat[at + 1];
    }
    // The main needs a drogue first and never shares its step, so it lands at least 0.25 s after
    // it.
    if (mainTime < 0 && drogueTime >= 0 && tau >= mainDue && tau != drogueTime) {
      mainTime = tau;
      PutEventTime(dat, tessik::kMainSeconds, tau);
      dat[tessik::kMainBaro] = dat[at + 1];
    }
  }
  // The file's flag and the truth's drogue time both report no drogue when drogueEventValid is
  // false; the drogue's index is still computed below.
  dat[tessik::kEventFlags] = drogueEventValid && drogueTime >= 0 ? 1 : 0;
  truth.drogueTimeS = drogueEventValid ? drogueTime : -1;
  truth.mainTimeS = mainTime;
  // Indexes are the event time in sixteenths, truncated: 12.3125 s gives 197.
  truth.drogueIndex = static_cast<int>(drogueTime / kStep);
  truth.mainIndex = static_cast<int>(mainTime / kStep);
  truth.recordedSamples = static_cast<int>(sample);
  files.cal = CalText(plan.padPressureKpa);
  return files;
}

} // namespace kavro::sim
