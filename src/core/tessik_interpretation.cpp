#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/tessik_import.h"
#include "core/units.h"

namespace kavro {
namespace {

constexpr double kStep = 0.0625;    // s between Tessik samples
constexpr double kEventStep = 0.25; // the Tessik pauses sampling at an event
constexpr double kBurnOutThreshold = -35.0;
constexpr double kNoEvent = -1;
constexpr double kLatestEventTime = 255.9375;
constexpr double kInitialEndTime = 255.125;
constexpr double kLandedAfter = 5.0; // s recorded after the rocket is back down
constexpr float kFirstStepTime = -0.25f;
// W holds six zeros, the four launch velocities, the sample velocities and
// two zeros; the five-point derivative reaches two entries either side.
constexpr size_t kLeadingZeros = 6;
constexpr size_t kTrailingZeros = 2;
constexpr size_t kPadSteps = 4;
constexpr size_t kLaunchSteps = 4;
constexpr size_t kLastStepIndex = 4086;

// Above any byte: no reading has been found yet.
constexpr int kNoLowestReading = 256;

// A barometric altitude as stored: 0 for a reading that has none.
float FiniteOrZero(double feet) {
  return std::isfinite(feet) ? static_cast<float>(feet) : 0.0f;
}

double EventTime(const std::array<uint8_t, 8196>& image, size_t seconds, size_t sixteenths) {
  return image[seconds] + image[sixteenths] / 16.0;
}

// The barometric reading of main-loop step n: the pad reading for the pad
// ring and the first two launch readings, the launch reading for the next
// two, then sample n - 8.
int StepBaroReading(const std::array<uint8_t, 8196>& image, size_t n) {
  if (n < kPadSteps + 2)
    return image[tessik::kPadBaro];
  if (n < kPadSteps + kLaunchSteps)
    return image[tessik::kLaunchBaro];
  return image[kTessikFirstSample + 2 * (n - kPadSteps - kLaunchSteps) + 1];
}

// Velocity by trapezoids over the launch readings and the samples up to the
// end marker; returns the working array W.
std::vector<double> IntegrateVelocity(RocketDB& db) {
  const auto& image = db.TessikImage;
  const double k = kInterpretationFtS2PerG * kStep / db.AccGain * 0.5;
  const double padReading = db.PlusOneGCounts;
  std::vector<double> w(kLeadingZeros, 0.0);
  w.reserve(kLeadingZeros + kLaunchSteps + kTessikSampleCount + kTrailingZeros);
  db.Velocity.push_back(0.0f);
  double v = 0;
  double previous = 0;
  auto integrate = [&](int reading) {
    const double a = reading - padReading;
    v += (previous + a) * k;
    previous = a;
    db.Velocity.push_back(static_cast<float>(v));
    w.push_back(v);
  };
  for (size_t b = 0; b < kLaunchSteps; ++b)
    integrate(image[tessik::kLaunchAcc + b]);
  for (size_t i = 0; i < kTessikSampleCount; ++i) {
    integrate(image[kTessikFirstSample + 2 * i]);
    if (image[kTessikFirstSample + 2 * i + 1] == kTessikEndMarker)
      break;
  }
  w.insert(w.end(), kTrailingZeros, 0.0);
  return w;
}

// The lowest acceleration before apogee that is a fall from the sample
// before it: the motor has just burnt out.
int32_t FindBurnOut(const RocketDB& db) {
  const FloatSeries& acceleration = db.Acceleration;
  int32_t meco = 1;
  for (int32_t i = 4; i < db.ApogeeIndex && static_cast<size_t>(i) < acceleration.size(); ++i)
    if (acceleration[i] < acceleration[i - 1] && acceleration[i] < acceleration[meco])
      meco = i;
  return meco;
}

} // namespace

void InterpretTessik(RocketDB& db, const TessikCalTable& table) {
  const auto& image = db.TessikImage;
  const double period = db.SamplePeriod;
  if (!(std::isfinite(db.AccGain) && db.AccGain != 0 && std::isfinite(db.PlusOneGCounts))) {
    db.InterpretProblem = "the Tessik calibration gives no accelerometer gain (do/dg)";
    return;
  }
  if (!(period > 0)) {
    db.InterpretProblem = "the flight's sample period is 0";
    return;
  }

  // Event times.
  const double mainTime = EventTime(image, tessik::kMainSeconds, tessik::kMainSixteenths);
  const double drogueRecorded = EventTime(image, tessik::kDrogueSeconds, tessik::kDrogueSixteenths);
  double drogueTime = kNoEvent;
  int lowestBaro = image[tessik::kMainBaro];
  if ((image[tessik::kEventFlags] & 1) && drogueRecorded <= kLatestEventTime) {
    drogueTime = drogueRecorded;
    lowestBaro = image[tessik::kDrogueBaro];
  }
  const double apogeeTime = drogueTime > kNoEvent ? drogueTime : mainTime;
  db.DrogueIndex = static_cast<int32_t>(drogueTime / period);
  db.MainIndex = static_cast<int32_t>(mainTime / period);
  db.ApogeeIndex = drogueTime > kNoEvent ? db.DrogueIndex : db.MainIndex;

  const std::vector<double> w = IntegrateVelocity(db);
  const int padBaro = image[tessik::kPadBaro];
  db.HeldBaroSamples = 0;
  db.BaroUnavailable.clear();
  // A reading without an altitude (0, or a calibration without a pressure)
  // holds the altitude before it, so that no output holds infinity.
  auto baroFeet = [&](int reading) { return TessikBaroAltitude(table, reading, padBaro); };
  if (!std::isfinite(baroFeet(padBaro))) {
    const std::string why = TessikCalibrationProblem(table);
    db.BaroUnavailable =
        why.empty() ? fmt::format("the pad's barometer reading ({}) gives no pressure", padBaro)
                    : "the calibration's " + why;
  }
  // Lowest reading before apogee that has an altitude; an event reading
  // without one leaves the search to the samples.
  if (!std::isfinite(baroFeet(lowestBaro)))
    lowestBaro = kNoLowestReading;
  float heldAltitude = 0;

  double endTime = kInitialEndTime;
  float t = kFirstStepTime;
  double altitude = 0;
  double increment = 0;
  double acceleration = 0;
  // The running highest values compare as stored, so a later step that
  // only the unrounded value would raise never moves the time of a peak.
  float highestAltitude = 0;
  float highestVelocity = 0;
  float highestAcceleration = 0;
  for (size_t n = 0;; ++n) {
    const size_t j = n + 2;
    // The last step must still find two entries of W after its own.
    if (j >= kLastStepIndex || j + 2 >= w.size())
      break;
    const bool atEvent = t == mainTime || t == drogueTime;
    t = static_cast<float>(t + (atEvent ? kEventStep : kStep));
    const int baro = StepBaroReading(image, n);
    if (baro == kTessikEndMarker || t > endTime)
      break;

    if (n >= kPadSteps) {
      const double simpson = (w[j - 1] + 4 * w[j] + w[j + 1]) * kStep / 3;
      increment = simpson - increment;
      altitude += increment;
      acceleration = (w[j - 2] - 8 * w[j - 1] + 8 * w[j + 1] - w[j + 2]) / (12 * kStep);
    }
    const double baroAltitude = baroFeet(baro);
    const bool hasAltitude = std::isfinite(baroAltitude);
    if (t >= 0) {
      if (hasAltitude)
        heldAltitude = static_cast<float>(baroAltitude);
      else
        ++db.HeldBaroSamples;
      db.BaroAltitude.push_back(heldAltitude);
      db.InertialAltitude.push_back(static_cast<float>(altitude));
      db.Acceleration.push_back(static_cast<float>(acceleration));
    }
    if (j > 8 && acceleration < kBurnOutThreshold && db.MecoIndex == 0)
      db.MecoIndex = static_cast<int32_t>(j);

    if (t > apogeeTime) {
      // Back at the pad's pressure: the flight ends five seconds later.
      if (baro >= padBaro && endTime == kInitialEndTime)
        endTime = t + kLandedAfter;
      continue;
    }
    if (baro <= lowestBaro && hasAltitude) {
      lowestBaro = baro;
      db.MaxBaroAltitudeTime = t;
    }
    if (static_cast<float>(altitude) > highestAltitude) {
      highestAltitude = static_cast<float>(altitude);
      db.InertialApogeeAltitude = highestAltitude;
      db.InertialApogeeTime = t;
    }
    if (static_cast<float>(w[j]) > highestVelocity) {
      highestVelocity = static_cast<float>(w[j]);
      db.MaxVelocity = highestVelocity;
      db.MaxVelocityTime = t;
    }
    if (static_cast<float>(acceleration) > highestAcceleration) {
      highestAcceleration = static_cast<float>(acceleration);
      db.MaxAccel = highestAcceleration;
      db.MaxAccelTime = t;
      db.MaxAccelG = static_cast<float>(acceleration / kInterpretationFtS2PerG);
      db.MaxAccelGTime = t;
    }
  }

  db.MaxBaroAltitude = lowestBaro == kNoLowestReading ? 0.0f : FiniteOrZero(baroFeet(lowestBaro));
  if (db.BaroUnavailable.empty() && !db.BaroAltitude.empty() &&
      db.HeldBaroSamples == static_cast<int32_t>(db.BaroAltitude.size()))
    db.BaroUnavailable = "no barometer reading gives a pressure";
  db.DrogueDeployAltitude = FiniteOrZero(baroFeet(image[tessik::kDrogueBaro]));
  db.MainDeployAltitude = FiniteOrZero(baroFeet(image[tessik::kMainBaro]));
  db.SampleCount = kTessikSampleCount;
  db.LandingIndex = static_cast<int32_t>(endTime / period);

  if (db.MainIndex == db.DrogueIndex)
    ++db.MainIndex;
  db.DrogueDescentRate =
      static_cast<float>((static_cast<double>(db.DrogueDeployAltitude) - db.MainDeployAltitude) /
                         ((db.MainIndex - db.DrogueIndex) * period));
  if (db.LandingIndex == db.MainIndex)
    ++db.LandingIndex;
  db.MainDescentRate =
      static_cast<float>(db.MainDeployAltitude / ((db.LandingIndex - db.MainIndex) * period));

  db.MecoIndex = FindBurnOut(db);
}

} // namespace kavro
