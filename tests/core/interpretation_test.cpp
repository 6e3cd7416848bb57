/*
 * Runs RocketDB::Interpret over hand-shaped flights and checks what it derives: the sample period
 * and the folding of AccHi, the calibration chosen for each source version and firmware,
 * acceleration, velocity and altitude from raw counts, the event indices, and the peaks with their
 * times. PadFlight builds a resting flight from configuration words and Append calls, and
 * BoostFlight and ClimbingFlight reshape its raw series. Snapshot gathers every derived value so
 * that whole runs can be compared with one ==. Further tests check that ClearDerived followed by
 * Interpret repeats a run, that an unusable calibration leaves everything derived empty, and how
 * corrupted barometer readings are held.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "core/interpretation.h"
#include "core/kdf_file.h"
#include "sim/flight_generator.h"

namespace kavro {
namespace {

// Stores the low 16 bits of value little-endian over two configuration bytes: 4000 is 0x0FA0, so
// 0xA0 goes to position and 0x0F to position + 1.
void SetWord(RocketDB& db, int position, int value) {
  db.SetConfigByte(position, static_cast<uint8_t>(value & 0xFF));
  db.SetConfigByte(position + 1, static_cast<uint8_t>((value >> 8) & 0xFF));
}

// A version-3 flight resting on the pad: profile 1 at `rate` samples per
// second, a stored 1 G of 500 counts and a gain of 50 counts per G, the
// barometer at 900 counts. Tests shape the raw series from there.
std::unique_ptr<RocketDB> PadFlight(int samples, int rate = 200) {
  auto db = std::make_unique<RocketDB>();
  db->SourceVersion = 3;
  // Byte 32 holds the profile-1 sample rate; at 200 nothing is folded, as the fold-length test
  // shows.
  db->SetConfigByte(32, static_cast<uint8_t>(rate));
  // The word at 2 holds the 1 G level in eighths of a count: 500 * 8 = 4000.
  SetWord(*db, 2, 500 * 8);
  // Words 20 and 24 hold the -1 G and +1 G levels in 64ths of a count; 450 and 550 span 100 counts
  // over 2 G, which gives the gain of 50 counts per G.
  SetWord(*db, 20, 450 * 64);
  SetWord(*db, 24, 550 * 64);
  // Every sample goes into all four raw series, so they stay the same length.
  for (int k = 0; k < samples; ++k) {
    db->AppendAccHi(500);
    db->AppendBaroHi(900);
    db->AppendAccBaroLo(0);
    db->AppendState(0);
  }
  return db;
}

// A whole flight at 100 samples per second: boost, coast, apogee detection,
// drogue at 320, main at 450, and a barometer that climbs and comes back.
std::unique_ptr<RocketDB> BoostFlight() {
  // At 100 samples per second Interpret folds the start of AccHi, while BaroHi, AccBaroLo and
  // State keep their 800 entries.
  auto db = PadFlight(800, 100);
  // 700 counts is (700 - 500) / 50 = 4 G above rest.
  for (int k = 60; k < 110; ++k)
    db->AccHi[k] = 700;
  // 440 counts lies below the 500-count 1 G level, a deceleration after burn-out.
  for (int k = 110; k < 300; ++k)
    db->AccHi[k] = 440;
  for (int k = 60; k < 800; ++k) {
    // Lower counts read as lower pressure, that is higher up: the count falls by (k - 60) / 4 up
    // to sample 300, e.g. k = 180 gives 120 * 60 / 240 = 30, then rises back to 900 over 250
    // samples.
    const int climb = k < 300 ? (k - 60) * 60 / 240 : std::max(0, 60 - (k - 300) * 60 / 250);
    db->BaroHi[k] = 900 - climb;
  }
  // State 4 marks apogee detection, which the whole-flight test expects at 300.
  for (int k = 300; k < 800; ++k)
    db->State[k] = 4;
  // Bit 0x20 of AccBaroLo flags the drogue and bit 0x02 the main; each event is read at the first
  // sample with its bit.
  for (int k = 320; k < 800; ++k)
    db->AccBaroLo[k] |= 0x20;
  for (int k = 450; k < 800; ++k)
    db->AccBaroLo[k] |= 0x02;
  return db;
}

// One record of everything Interpret derives; indices and results keep the order in which Snapshot
// fills them, which the empty-result test relies on.
struct Derived {
  FloatSeries baroSeries, acceleration, accelerationSmoothed, velocity, inertialAltitude,
      baroAltitude, baroAltitudeSmoothed;
  IntSeries accHi;
  std::vector<int32_t> indices;
  std::vector<float> results;
  bool operator==(const Derived&) const = default;
};

Derived Snapshot(const RocketDB& db) {
  return {db.BaroSeries,
          db.Acceleration,
          db.AccelerationSmoothed,
          db.Velocity,
          db.InertialAltitude,
          db.BaroAltitude,
          db.BaroAltitudeSmoothed,
          db.AccHi,
          {db.SampleCount, db.MecoIndex, db.ApogeeIndex, db.ApogeeDetectIndex, db.DrogueIndex,
           db.MainIndex, db.LandingIndex},
          {db.DrogueDeployAltitude, db.MainDeployAltitude, db.DrogueDescentRate, db.MainDescentRate,
           db.MecoTime, db.MaxAccelG, db.MaxAccelGTime, db.MaxAccel, db.MaxAccelTime,
           db.MaxVelocity, db.MaxVelocityTime, db.MaxBaroAltitude, db.MaxBaroAltitudeTime,
           db.InertialApogeeAltitude, db.InertialApogeeTime}};
}

// Taking &d.results as a FloatSeries* needs FloatSeries to be std::vector<float>; any NaN or
// infinity fails the check.
bool AllFinite(const Derived& d) {
  const FloatSeries* series[] = {
      &d.baroSeries,       &d.acceleration, &d.accelerationSmoothed, &d.velocity,
      &d.inertialAltitude, &d.baroAltitude, &d.baroAltitudeSmoothed, &d.results};
  for (const FloatSeries* s : series)
    for (float v : *s)
      if (!std::isfinite(v))
        return false;
  return true;
}

// Slower rates fold more of the 40 samples: 100 per second keeps 29, 200 keeps all 40.
// SampleCount, AccHi and Acceleration follow the folded length, while BaroHi, State and
// ReceivedAccHi keep every received sample.
TEST(Interpretation, FoldLengthFollowsTheSampleRate) {
  const struct {
    int rate;
    size_t length;
  } cases[] = {{100, 29}, {50, 27}, {20, 26}, {10, 26}, {200, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    auto db = PadFlight(40, c.rate);
    EXPECT_TRUE(db->Interpret());
    EXPECT_FLOAT_EQ(db->SamplePeriod, 1.0f / c.rate);
    EXPECT_EQ(db->SampleCount, static_cast<int32_t>(c.length));
    EXPECT_EQ(db->AccHi.size(), c.length);
    EXPECT_EQ(db->Acceleration.size(), c.length);
    EXPECT_EQ(db->BaroHi.size(), 40u);
    EXPECT_EQ(db->State.size(), 40u);
    EXPECT_EQ(db->ReceivedAccHi().size(), 40u);
  }
}

// A full BoostFlight must be interpreted without a problem, and each event index must land where
// its raw flag or state puts it.
TEST(Interpretation, WholeFlightFindsEveryEvent) {
  auto db = BoostFlight();
  db->Interpret();
  EXPECT_EQ(db->InterpretProblem, "");
  EXPECT_GT(db->MecoIndex, 90);
  EXPECT_GT(db->ApogeeIndex, db->MecoIndex);
  EXPECT_EQ(db->ApogeeDetectIndex, 300);
  EXPECT_EQ(db->DrogueIndex, 320);
  EXPECT_EQ(db->MainIndex, 450);
  EXPECT_GT(db->LandingIndex, 460);
  EXPECT_GT(db->MaxVelocity, 0);
  EXPECT_GT(db->MaxBaroAltitude, 1000);
  EXPECT_GT(db->DrogueDescentRate, 0);
  EXPECT_GT(db->MainDescentRate, 0);
  // The inertial apogee is read at ApogeeIndex, and its time is that index times the 0.01 s
  // period.
  EXPECT_EQ(db->InertialApogeeAltitude, db->InertialAltitude[db->ApogeeIndex]);
  EXPECT_FLOAT_EQ(db->InertialApogeeTime, db->ApogeeIndex * 0.01f);
  EXPECT_TRUE(AllFinite(Snapshot(*db)));
}

// Interpret folds AccHi in place; ClearDerived followed by Interpret must start again from the
// received samples and give exactly the same snapshot.
TEST(Interpretation, RerunAfterClearDerivedStartsFromTheReceivedSamples) {
  auto db = BoostFlight();
  const IntSeries received = db->AccHi;
  db->Interpret();
  const Derived first = Snapshot(*db);
  EXPECT_EQ(db->ReceivedAccHi(), received);
  db->ClearDerived();
  db->Interpret();
  EXPECT_EQ(Snapshot(*db), first);
  EXPECT_EQ(db->ReceivedAccHi(), received);
}

// In these results AccHi[k] stands for sample index k - 1, so each set() covers two AccHi entries,
// and the comments name the index that is read.
TEST(Interpretation, PeaksAndBurnOutIgnoreTheEarlySamples) {
  auto db = PadFlight(100); // 200 samples/s: nothing is folded
  auto set = [&](int from, int to, int value) {
    for (int k = from; k <= to; ++k)
      db->AccHi[k] = value;
  };
  set(10, 11, 700); // sample index 9: too early for a peak
  set(30, 31, 400); // index 29: too early for burn-out
  set(40, 41, 650); // index 39: the peak, 3 G
  set(60, 99, 400); // index 59: burn-out
  set(70, 71, 800); // after burn-out: not a peak
  db->Interpret();
  EXPECT_FLOAT_EQ(db->MaxAccelG, 3.0f);
  EXPECT_FLOAT_EQ(db->MaxAccel, 3 * 32.17f);
  EXPECT_FLOAT_EQ(db->MaxAccelGTime, 39 * 0.005f);
  EXPECT_FLOAT_EQ(db->MaxAccelTime, 39 * 0.005f);
  // MecoIndex lands 4 past the burn-out index 59, the same 4 that a flight with no burn-out
  // reports.
  EXPECT_EQ(db->MecoIndex, 63);
  EXPECT_FLOAT_EQ(db->MecoTime, 63 * 0.005f);
}

// A peak that the stored readings hold over several samples is reported at
// its first sample, whichever way its stored value rounds the computed one.
TEST(Interpretation, APeakHeldOverSamplesKeepsItsFirstTime) {
  // The three equal samples each give the float quotient exactly, so MaxAccelG is compared with
  // ==, and both peak times must be those of the first sample, index 39.
  for (int peak : {651, 652, 653, 657}) { // 3.02 to 3.14 G: some round down
    SCOPED_TRACE(peak);
    auto db = PadFlight(100);
    for (int k = 40; k <= 42; ++k)
      db->AccHi[k] = peak; // sample indices 39 to 41
    db->Interpret();
    EXPECT_EQ(db->MaxAccelG, static_cast<float>((peak - 500) / 50.0));
    EXPECT_FLOAT_EQ(db->MaxAccelGTime, 39 * 0.005f);
    EXPECT_FLOAT_EQ(db->MaxAccelTime, 39 * 0.005f);
  }
  // A boost, then no acceleration at all: the velocity stays exactly where
  // the boost left it.
  for (int boost = 5; boost <= 10; ++boost) {
    SCOPED_TRACE(boost);
    auto db = PadFlight(100);
    for (int k = 30; k < 30 + boost; ++k)
      db->AccHi[k] = 613;
    db->Interpret();
    const auto first = std::find(db->Velocity.begin(), db->Velocity.end(), db->MaxVelocity);
    ASSERT_NE(first, db->Velocity.end());
    EXPECT_EQ(db->MaxVelocityTime,
              static_cast<float>((first - db->Velocity.begin()) * double{db->SamplePeriod}));
  }
}

// The same on a generated flight, for every running maximum.
TEST(Interpretation, AGeneratedFlightReportsEachPeakAtItsFirstSample) {
  // A seeded flight goes through SerializeKdf and ParseKdf, so Interpret sees the record as it
  // would be loaded from a version-3 file.
  sim::FlightPlan plan;
  plan.seed = 3;
  plan.sampleRate = 200;
  plan.fileVersion = 3;
  RocketDB generated;
  sim::GenerateFlight(plan, generated);
  RocketDB db;
  ASSERT_EQ(ParseKdf(SerializeKdf(generated, 3), db).error, "");
  db.Interpret();
  ASSERT_EQ(db.InterpretProblem, "");
  const double period = db.SamplePeriod;
  // Finds the first exact match of peak from position `from` on, shifts its position by
  // indexOffset and gives it in seconds, multiplied in double before rounding to float.
  auto firstTime = [&](const FloatSeries& series, float peak, size_t from, int indexOffset) {
    const auto at =
        std::find(series.begin() + static_cast<std::ptrdiff_t>(from), series.end(), peak);
    return static_cast<float>((at - series.begin() + indexOffset) * period);
  };
  EXPECT_EQ(db.MaxAccelGTime, db.MaxAccelTime);
  // Acceleration[k] belongs to sample index k - 1; peaks count after 20.
  EXPECT_EQ(db.MaxAccelTime, firstTime(db.Acceleration, db.MaxAccel, 22, -1));
  EXPECT_EQ(db.MaxVelocityTime, firstTime(db.Velocity, db.MaxVelocity, 0, 0));
  EXPECT_EQ(db.MaxBaroAltitudeTime, firstTime(db.BaroAltitude, db.MaxBaroAltitude, 0, 0));
}

// A resting flight has no burn-out, so MecoIndex falls back to 4, and ApogeeIndex stays 0.
TEST(Interpretation, NoBurnOutGivesMecoIndex4) {
  auto db = PadFlight(100);
  db->Interpret();
  EXPECT_EQ(db->MecoIndex, 4);
  EXPECT_FLOAT_EQ(db->MecoTime, 4 * 0.005f);
  EXPECT_EQ(db->ApogeeIndex, 0);
}

// One G is 32.17 ft/s², so 600 counts gives (600 - 500) / 50 = 2 G = 64.34. AccelerationSmoothed
// is a four-sample mean starting at Acceleration[0]. Velocity and altitude add up trapezoids of
// width p, e.g. Velocity[0] = (0 + 64.34) / 2 * p. Each integral is one entry shorter than its
// input.
TEST(Interpretation, AccelerationVelocityAndAltitudeFromCounts) {
  auto db = PadFlight(10);
  db->AccHi = {500, 600, 550, 550, 550, 550, 550, 550, 550, 550};
  db->Interpret();
  const float p = 0.005f;
  ASSERT_EQ(db->Acceleration.size(), 10u);
  EXPECT_EQ(db->Acceleration[0], 0.0f);
  EXPECT_EQ(db->Acceleration[1], 64.34f); // 2 G
  EXPECT_EQ(db->Acceleration[2], 32.17f);
  ASSERT_EQ(db->AccelerationSmoothed.size(), 6u);
  EXPECT_FLOAT_EQ(db->AccelerationSmoothed[0], (64.34f + 32.17f + 32.17f) / 4);
  ASSERT_EQ(db->Velocity.size(), 9u);
  EXPECT_FLOAT_EQ(db->Velocity[0], 64.34f / 2 * p);
  EXPECT_FLOAT_EQ(db->Velocity[1], (64.34f / 2 + (64.34f + 32.17f) / 2) * p);
  ASSERT_EQ(db->InertialAltitude.size(), 8u);
  EXPECT_FLOAT_EQ(db->InertialAltitude[0], (db->Velocity[0] + db->Velocity[1]) / 2 * p);
}

// 450 counts is -1 G from rest, so the velocity goes negative; the inertial altitude is held at 0
// while sinking. After AccHi rises to 560 it climbs again from 0, not from the negative integral.
TEST(Interpretation, InertialAltitudeNeverGoesBelowThePad) {
  auto db = PadFlight(120);
  for (int k = 1; k < 40; ++k)
    db->AccHi[k] = 450;
  for (int k = 40; k < 120; ++k)
    db->AccHi[k] = 560;
  db->Interpret();
  const FloatSeries& h = db->InertialAltitude;
  EXPECT_GE(*std::min_element(h.begin(), h.end()), 0.0f);
  EXPECT_EQ(h[50], 0.0f); // still sinking
  EXPECT_GT(h.back(), 0.0f);
  // Climbing restarts from 0 as soon as the velocity turns positive.
  const auto firstUp = std::find_if(h.begin() + 50, h.end(), [](float v) { return v > 0; });
  ASSERT_NE(firstUp, h.end());
  const size_t i = static_cast<size_t>(firstUp - h.begin());
  EXPECT_EQ(h[i - 1], 0.0f);
  EXPECT_FLOAT_EQ(h[i], (db->Velocity[i] + db->Velocity[i + 1]) / 2 * 0.005f);
}

// A preset OneGCounts is kept. Otherwise the word at 2 (in eighths) is believed when it lies
// within 1.125 counts of the first AccHi sample, and replaced by that sample + 0.5 when further
// off: 4010 / 8 = 501.25 is 1.25 away from 500, which gives 500.5.
TEST(Interpretation, OneGCountsComesFromTheConfigurationOnlyWhenUnset) {
  const struct {
    float preset;
    int word; // eighths of a count
    int firstSample;
    float expected;
  } cases[] = {
      {503.7f, 4000, 500, 503.7f}, // set by the user or a file: kept
      {0, 4000, 500, 500.0f},      //
      {0, 4009, 500, 501.125f},    // 1.125 counts off: believed
      {0, 4010, 500, 500.5f},      // 1.25 counts off: the pad sample + 0.5
      {0, 3990, 500, 500.5f},      // 1.25 counts below
      {0, 4000, 502, 502.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    auto db = PadFlight(40);
    db->OneGCounts = c.preset;
    SetWord(*db, 2, c.word);
    db->AccHi[0] = c.firstSample;
    db->Interpret();
    EXPECT_FLOAT_EQ(db->OneGCounts, c.expected);
  }
}

// The expected calibration for one source: setup adjusts a PadFlight record, and the floats are
// what Interpret must leave behind.
struct CalibrationCase {
  const char* name;
  std::function<void(RocketDB&)> setup;
  float period, oneG, baroPad, gain, minusOneG, plusOneG, zeroG;
};

TEST(Interpretation, CalibrationPathFollowsSourceAndIdentity) {
  // Builds a setup for a flight downloaded straight from a device, marked by SourceVersion 0, with
  // the given hardware and firmware.
  auto download = [](int hardware, int major, int minor) {
    return [=](RocketDB& db) {
      db.SourceVersion = 0;
      db.HardwareType = hardware;
      db.FirmwareMajor = major;
      db.FirmwareMinor = minor;
    };
  };
  // Calibration set directly on the record; the sources that keep stored values must leave it as
  // it is.
  auto stored = [](RocketDB& db) {
    db.OneGCounts = 480;
    db.AccGain = 40;
    db.SamplePeriod = 0.01f;
    db.BaroPadCounts = 870;
    db.ZeroGCounts = 7;
  };
  const CalibrationCase cases[] = {
      {"newer firmware, profile 2, second 1 G",
       [&](RocketDB& db) {
         download(2, 1, 40)(db);
         // Per the case name, this firmware takes profile 2 from the first State sample and so
         // runs at the profile-2 rate of 20 from byte 48; AccHi[0] 513 agrees with the second 1 G
         // word, 513 * 8 at 12.
         db.State[0] = 0xC0;
         db.AccHi[0] = 513;
       },
       1.0f / 20, 513, 900, 50, 450, 550, 510},
      {"version 3, profile 1, first 1 G",
       [](RocketDB& db) {
         db.HardwareType = 1;
         db.AccGain = 42;
       },
       1.0f / 100, 500, 900, 42, 450, 550, 510},
      {"newer firmware keeps a first 1 G far from the pad: replaced",
       [&](RocketDB& db) {
         download(3, 1, 41)(db);
         // The first 1 G word says 500, 13 counts from the pad sample, so OneGCounts becomes 513 +
         // 0.5.
         db.AccHi[0] = 513;
       },
       1.0f / 100, 513.5f, 900, 50, 450, 550, 510},
      {"older firmware, profile 2", download(3, 1, 39), 1.0f / 20, 4000, 880, 50, 450, 550, 510},
      {"version 2, profile 1",
       [](RocketDB& db) {
         db.SourceVersion = 2;
         db.SetConfigByte(8, 1);
       },
       1.0f / 100, 4000, 880, 50, 450, 550, 510},
      {"version 2, no profile: period kept",
       [](RocketDB& db) {
         db.SourceVersion = 2;
         db.SetConfigByte(8, 0);
         db.SamplePeriod = 0.05f;
       },
       0.05f, 4000, 880, 50, 450, 550, 510},
      {"version 1: stored values",
       [&](RocketDB& db) {
         db.SourceVersion = 1;
         stored(db);
       },
       0.01f, 480, 870, 40, 0, 0, 7},
      {"download from hardware 1: stored values",
       [&](RocketDB& db) {
         download(1, 1, 50)(db);
         stored(db);
       },
       0.01f, 480, 870, 40, 0, 0, 7},
      {"download from firmware 2.x: stored values",
       [&](RocketDB& db) {
         download(2, 2, 50)(db);
         stored(db);
       },
       0.01f, 480, 870, 40, 0, 0, 7},
  };
  for (const CalibrationCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto db = PadFlight(40);
    // Every case starts from the same configuration: rate 100 at byte 32, rate 20 at byte 48,
    // profile 2 at byte 8, pad barometer 880 at word 0, a second 1 G of 513 eighths at word 12 and
    // zero G 510 at word 22. Each setup then overrides part of it.
    db->SetConfigByte(32, 100);
    db->SetConfigByte(48, 20);
    db->SetConfigByte(8, 2);
    SetWord(*db, 0, 880);
    SetWord(*db, 12, 513 * 8);
    SetWord(*db, 22, 510);
    c.setup(*db);
    db->Interpret();
    EXPECT_EQ(db->InterpretProblem, "");
    EXPECT_FLOAT_EQ(db->SamplePeriod, c.period);
    EXPECT_FLOAT_EQ(db->OneGCounts, c.oneG);
    EXPECT_FLOAT_EQ(db->BaroPadCounts, c.baroPad);
    EXPECT_FLOAT_EQ(db->AccGain, c.gain);
    EXPECT_FLOAT_EQ(db->MinusOneGCounts, c.minusOneG);
    EXPECT_FLOAT_EQ(db->PlusOneGCounts, c.plusOneG);
    EXPECT_FLOAT_EQ(db->ZeroGCounts, c.zeroG);
  }
}

// The count-to-kPa conversion depends on the sensor; PressureAltitudeFeet puts the standard
// sea-level 101.325 kPa at 0 ft.
TEST(Interpretation, BarometricAltitudeFromBothSensors) {
  EXPECT_NEAR(BaroPressureKpa(BaroSensor::B, 900), 97.35, 0.01);
  EXPECT_NEAR(BaroPressureKpa(BaroSensor::B, 850), 92.74, 0.01);
  EXPECT_NEAR(BaroPressureKpa(BaroSensor::A, 900), 102.82, 0.01);
  EXPECT_NEAR(BaroPressureKpa(BaroSensor::A, 850), 100.78, 0.01);
  EXPECT_NEAR(PressureAltitudeFeet(101.325), 0, 1e-9);

  const struct {
    int sourceVersion;
    int hardware;
    BaroSensor sensor;
    double feet;
  } cases[] = {{3, 0, BaroSensor::B, 1325.9}, {3, 1, BaroSensor::A, 554.7}};
  // Altitude is measured from the pad pressure of the first reading, 900. Readings above pad
  // pressure give 0, and the smoothed altitude is an exponential filter of weight 0.02 that starts
  // from 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hardware);
    auto db = PadFlight(6);
    db->SourceVersion = c.sourceVersion;
    db->HardwareType = c.hardware;
    db->BaroHi = {900, 850, 850, 950, 900, 900};
    db->Interpret();
    // Version 3 with hardware 0 reads sensor B and with hardware 1 sensor A; the version-1 flight
    // below reads A.
    EXPECT_EQ(BaroSensorFor(*db), c.sensor);
    // Delayed by one sample: 900, 900, 850, 850, 950.
    EXPECT_EQ(db->BaroSeries, (FloatSeries{900, 900, 850, 850, 950}));
    ASSERT_EQ(db->BaroAltitude.size(), 5u);
    EXPECT_EQ(db->BaroAltitude[1], 0.0f);
    EXPECT_NEAR(db->BaroAltitude[2], c.feet, 0.05);
    EXPECT_EQ(db->BaroAltitude[4], 0.0f); // above the pad's pressure
    EXPECT_EQ(db->MaxBaroAltitude, db->BaroAltitude[2]);
    EXPECT_FLOAT_EQ(db->MaxBaroAltitudeTime, 2 * 0.005f);
    EXPECT_FLOAT_EQ(db->BaroAltitudeSmoothed[2], 0.02f * db->BaroAltitude[2]);
    EXPECT_FLOAT_EQ(db->BaroAltitudeSmoothed[3],
                    0.98f * db->BaroAltitudeSmoothed[2] + 0.02f * db->BaroAltitude[3]);
  }
  auto version1 = PadFlight(3);
  version1->SourceVersion = 1;
  EXPECT_EQ(BaroSensorFor(*version1), BaroSensor::A);
}

// A flight that climbs from the second sample on, so that each smoothed
// altitude differs from the one before.
std::unique_ptr<RocketDB> ClimbingFlight(int samples) {
  // Drops 2 counts per sample down to a floor of 700, so the altitude rises steadily for the first
  // 100 samples.
  auto db = PadFlight(samples);
  for (int k = 1; k < samples; ++k)
    db->BaroHi[k] = std::max(700, 900 - 2 * k);
  return db;
}

// A main flag before sample 13 takes the smoothed altitude at its own index; from 13 on it takes
// the one ten samples earlier, so flag 13 reads index 3 and flag 40 reads index 30.
TEST(Interpretation, MainDeploymentAltitudeLooksBackFrom13) {
  const struct {
    int flag;
    int altitudeFrom;
  } cases[] = {{12, 12}, {13, 3}, {40, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    auto db = ClimbingFlight(60);
    db->AccBaroLo[c.flag] = 0x02;
    db->Interpret();
    EXPECT_EQ(db->MainIndex, c.flag);
    EXPECT_EQ(db->MainDeployAltitude, db->BaroAltitudeSmoothed[c.altitudeFrom]);
  }
}

TEST(Interpretation, EventsInOneSampleAndTheLandingSearch) {
  auto db = PadFlight(40);
  db->AccBaroLo[1] = 0x22; // before the scan starts
  db->State[1] = 7;
  // 0x22 sets the drogue bit 0x20 and the main bit 0x02 in one sample; the main is then placed one
  // sample after the drogue.
  db->AccBaroLo[5] = 0x22;
  db->State[5] = 4;
  db->Interpret();
  EXPECT_EQ(db->DrogueIndex, 5);
  EXPECT_EQ(db->MainIndex, 6); // the same sample as the drogue
  EXPECT_EQ(db->ApogeeDetectIndex, 5);
  // The scan stops after sample 5; landing is searched from 9 samples on.
  EXPECT_EQ(db->LandingIndex, 15);
  // The altitude never changes on the pad, so both descent rates are 0.
  EXPECT_EQ(db->DrogueDescentRate, 0.0f);
  EXPECT_EQ(db->MainDescentRate, 0.0f);
}

// The drogue rate divides the smoothed drop from the drogue altitude at 320 to the main altitude
// at 440 by the 130 samples from drogue flag to main flag. The main rate divides the main altitude
// by the time from the main flag to landing, the first smoothed altitude under 40 from 460 on.
TEST(Interpretation, DescentRatesFromDeploymentAltitudes) {
  auto db = BoostFlight();
  db->Interpret();
  const FloatSeries& s = db->BaroAltitudeSmoothed;
  EXPECT_EQ(db->DrogueDeployAltitude, s[320]);
  EXPECT_EQ(db->MainDeployAltitude, s[440]);
  const auto landing = std::find_if(s.begin() + 460, s.end(), [](float v) { return v < 40; });
  ASSERT_NE(landing, s.end());
  EXPECT_EQ(db->LandingIndex, landing - s.begin());
  EXPECT_FLOAT_EQ(db->DrogueDescentRate, (s[320] - s[440]) / (130 * 0.01f));
  EXPECT_FLOAT_EQ(db->MainDescentRate, s[440] / ((db->LandingIndex - 450) * 0.01f));

  // A drogue flag on the way up lies below the main's altitude: rate 0.
  auto rising = ClimbingFlight(100);
  // ClimbingFlight only rises until sample 100, so the drogue at 30 deploys lower than the main at
  // 60.
  rising->AccBaroLo[30] = 0x20;
  rising->AccBaroLo[60] = 0x02;
  rising->Interpret();
  EXPECT_EQ(rising->DrogueIndex, 30);
  EXPECT_LT(rising->DrogueDeployAltitude, rising->MainDeployAltitude);
  EXPECT_EQ(rising->DrogueDescentRate, 0.0f);
}

// Each row gives the lengths of AccHi, BaroHi, AccBaroLo and State, including empty and unequal
// ones. Interpret must succeed without a problem and leave every value finite. Each derived series
// takes its size from the folded AccHi or from BaroHi.
TEST(Interpretation, ShortAndMismatchedSeriesGiveFiniteResults) {
  const struct {
    size_t accHi, baroHi, accBaroLo, state;
  } cases[] = {{0, 0, 0, 0},     {1, 1, 1, 1},     {2, 2, 2, 2},   {3, 3, 3, 3},
               {15, 15, 15, 15}, {16, 16, 16, 16}, {30, 3, 0, 5},  {2, 40, 40, 40},
               {40, 40, 12, 3},  {0, 30, 30, 30},  {30, 0, 30, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.accHi << " " << c.baroHi << " " << c.accBaroLo << " " << c.state);
    auto db = PadFlight(0, 100);
    for (size_t k = 0; k < c.accHi; ++k)
      db->AppendAccHi(500 + static_cast<int>(k % 3) * 40);
    for (size_t k = 0; k < c.baroHi; ++k)
      db->AppendBaroHi(900 - static_cast<int>(k));
    for (size_t k = 0; k < c.accBaroLo; ++k)
      db->AppendAccBaroLo(0x22);
    for (size_t k = 0; k < c.state; ++k)
      db->AppendState(4);
    EXPECT_TRUE(db->Interpret());
    EXPECT_EQ(db->InterpretProblem, "");
    const Derived d = Snapshot(*db);
    EXPECT_TRUE(AllFinite(d));
    const size_t n = db->AccHi.size(); // after folding
    // Subtracts without wrapping below zero: less(2, 4) is 0.
    auto less = [](size_t size, size_t by) { return size > by ? size - by : 0; };
    EXPECT_EQ(db->Acceleration.size(), n);
    EXPECT_EQ(db->AccelerationSmoothed.size(), less(n, 4));
    EXPECT_EQ(db->Velocity.size(), less(n, 1));
    EXPECT_EQ(db->InertialAltitude.size(), less(n, 2));
    EXPECT_EQ(db->BaroSeries.size(), less(c.baroHi, 1));
    EXPECT_EQ(db->BaroAltitudeSmoothed.size(), less(c.baroHi, 1));
    EXPECT_EQ(db->MecoIndex, 4);
  }
}

// Each setup makes the calibration unusable. Interpret still returns true and names the problem in
// InterpretProblem. SamplePeriod must stay finite, and every derived series, index and result must
// be empty or 0.
TEST(Interpretation, UninterpretableFlightsSayWhyAndDeriveNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* problem;
    std::function<void(RocketDB&)> setup;
  } cases[] = {
      {"the flight's sample rate is 0", [](RocketDB& db) { db.SetConfigByte(32, 0); }},
      {"the flight's sample rate is 0",
       [](RocketDB& db) {
         db.SourceVersion = 2;
         db.SetConfigByte(8, 2); // profile 2 has no rate
       }},
      {"the flight's sample rate is 0",
       [](RocketDB& db) {
         // Version 1 keeps stored values, and PadFlight stores no SamplePeriod, so the rate counts
         // as 0.
         db.SourceVersion = 1;
         db.OneGCounts = 500;
         db.AccGain = 50;
       }},
      {"the accelerometer gain is 0",
       [](RocketDB& db) {
         // A download from hardware 1 also keeps stored values, and PadFlight stores no AccGain.
         db.SourceVersion = 0;
         db.HardwareType = 1;
       }},
      {"the accelerometer gain is 0", [](RocketDB& db) { SetWord(db, 24, 450 * 64); }},
      {"the flight's calibration holds a value that is not a number",
       [nan](RocketDB& db) { db.OneGCounts = nan; }},
      {"the flight's samples give values out of range",
       [](RocketDB& db) {
         db.OneGCounts = 3e38f; // the acceleration overflows
         db.AccGain = 1e-3f;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    auto db = PadFlight(40, 100);
    c.setup(*db);
    EXPECT_TRUE(db->Interpret());
    EXPECT_EQ(db->InterpretProblem, c.problem);
    EXPECT_TRUE(std::isfinite(db->SamplePeriod));
    Derived d = Snapshot(*db);
    d.indices.erase(d.indices.begin()); // SampleCount is still counted
    // AccHi is left out of the comparison.
    d.accHi.clear();
    const Derived nothing{
        {}, {}, {}, {}, {}, {}, {}, {}, std::vector<int32_t>(6, 0), std::vector<float>(15, 0.0f)};
    EXPECT_EQ(d, nothing);
  }
}

// Appending after an Interpret adds to the 40 received samples rather than to the 29 folded ones,
// which gives 41. The next run folds them again, to 30.
TEST(Interpretation, NewSamplesAfterAnInterpretationAreAddedToTheReceivedOnes) {
  auto db = PadFlight(40, 100);
  db->Interpret();
  ASSERT_EQ(db->AccHi.size(), 29u);
  db->AppendAccHi(500);
  EXPECT_EQ(db->AccHi.size(), 41u);
  db->ClearDerived();
  db->Interpret();
  EXPECT_EQ(db->SampleCount, 30);
}

} // namespace
} // namespace kavro

namespace kavro {
namespace {

// A corrupted barometer sample has no altitude: it holds the altitude of
// the sample before it (0 at the start), exactly as if the reading before
// it had been repeated, and the rest of the flight is interpreted as usual.
TEST(Interpretation, ABarometerSampleWithoutAltitudeHoldsTheOneBefore) {
  // Each case corrupts one BaroHi entry of a BoostFlight and compares the run with one where that
  // entry repeats a neighbouring reading. The delayed series reads sample 0 twice, so corrupting
  // it holds 2 samples.
  const struct {
    size_t corrupted;
    int32_t held; // the series is delayed by one, so sample 0 is read twice
  } cases[] = {{0, 2}, {1, 1}, {200, 1}, {797, 1}}; // 797: the last one read
  for (const auto& c : cases) {
    SCOPED_TRACE(c.corrupted);
    auto corrupted = BoostFlight();
    corrupted->BaroHi[c.corrupted] = -14215; // a negative pressure
    auto repeated = BoostFlight();
    // The reading before it; at the start, where the pad's reading is the
    // first sample, the first one that gives a pressure.
    repeated->BaroHi[c.corrupted] = repeated->BaroHi[c.corrupted > 0 ? c.corrupted - 1 : 1];
    ASSERT_TRUE(corrupted->Interpret());
    ASSERT_TRUE(repeated->Interpret());
    EXPECT_EQ(corrupted->InterpretProblem, "");
    EXPECT_EQ(corrupted->HeldBaroSamples, c.held);
    EXPECT_EQ(corrupted->BaroUnavailable, "");
    Derived held = Snapshot(*corrupted);
    Derived expected = Snapshot(*repeated);
    EXPECT_TRUE(AllFinite(held));
    // Only the raw reading itself differs.
    held.baroSeries.clear();
    expected.baroSeries.clear();
    EXPECT_TRUE(held == expected);
  }
  // BarometricNote turns the held count into a sentence, in the singular for one sample.
  auto one = BoostFlight();
  one->BaroHi[300] = -14215;
  one->Interpret();
  EXPECT_EQ(BarometricNote(*one),
            "1 barometer sample gave no altitude and holds the altitude of the sample before it");
}

// With every barometer reading negative, BaroUnavailable names the cause and all barometric
// altitudes stay 0. Velocity, inertial altitude and inertial apogee must match a healthy flight
// exactly.
TEST(Interpretation, WithoutAnyBarometricAltitudeTheInertialResultsStand) {
  auto healthy = BoostFlight();
  auto broken = BoostFlight();
  for (int& reading : broken->BaroHi)
    reading = -14215;
  healthy->Interpret();
  broken->Interpret();
  EXPECT_EQ(broken->InterpretProblem, "");
  EXPECT_EQ(broken->BaroUnavailable, "no barometer reading gives a pressure");
  EXPECT_EQ(BarometricNote(*broken),
            "The barometric altitudes are unavailable: no barometer reading gives a pressure");
  EXPECT_TRUE(AllFinite(Snapshot(*broken)));
  EXPECT_EQ(broken->Velocity, healthy->Velocity);
  EXPECT_EQ(broken->InertialAltitude, healthy->InertialAltitude);
  EXPECT_EQ(broken->InertialApogeeAltitude, healthy->InertialApogeeAltitude);
  EXPECT_EQ(broken->MaxBaroAltitude, 0);
  EXPECT_TRUE(std::all_of(broken->BaroAltitude.begin(), broken->BaroAltitude.end(),
                          [](float a) { return a == 0; }));
  // A new run starts clean.
  healthy->Interpret();
  EXPECT_EQ(BarometricNote(*healthy), "");
}

} // namespace
} // namespace kavro
