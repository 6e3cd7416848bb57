/*
 * Checks that ImportTessikFlight turns a Tessik flight image and its calibration table into a
 * RocketDB record. Generate builds an image, its calibration text and the generator's truth from
 * one fixed seed, and it reads that text into a TessikCalTable before any import, so each
 * generated test starts from the same calibrated pair. Tests compare the record either with the
 * truth or with a reference import of the unaltered image, so one altered byte or calibration line
 * shows only its own effect. A refused import must leave the record cleared, and odd images must
 * stay inside their samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/imported_flight_kdf.h"
#include "core/kdf_file.h"
#include "core/tessik_import.h"
#include "sim/legacy_flight_files.h"

namespace kavro {
namespace {

using Bytes = std::vector<uint8_t>;

// Pairs the generated files with the table read from their calibration text, because each import
// needs both.
struct GeneratedTessik {
  sim::TessikFlightFiles files;
  TessikCalTable table;
};

// drogueValid goes to the generator; false gives an image without a valid drogue event, which the
// no-drogue test relies on.
GeneratedTessik Generate(bool drogueValid = true) {
  sim::FlightPlan plan;
  plan.seed = 11;
  GeneratedTessik flight{sim::GenerateTessikFlight(plan, drogueValid), {}};
  flight.table.ReadCalText(flight.files.cal);
  return flight;
}

TEST(TessikImport, RefusesAShorterFileNamingTheBytesRead) {
  // 0 is the empty file and 8195 is one byte short of the 8196 the importer expects; both are
  // refused the same way.
  for (size_t size : {size_t{0}, size_t{8195}}) {
    RocketDB db;
    // The record starts loaded and holding one sample, so the checks below show that a refused
    // import clears it rather than leaving it as it was.
    db.DataLoaded = 1;
    db.AppendAccHi(5);
    TessikCalTable table;
    ParseResult status = ImportTessikFlight(Bytes(size, 0), db, table);
    EXPECT_EQ(status.error, "I do not unnderstand a data file with " + std::to_string(size) +
                                " bytes!\nI was expecting 8196 bytes.\n");
    EXPECT_EQ(db.DataLoaded, 0);
    EXPECT_TRUE(db.AccHi.empty());
  }
}

TEST(TessikImport, ALongerFileLoadsItsFirst8196Bytes) {
  const GeneratedTessik flight = Generate();
  Bytes longer = flight.files.dat;
  // The five bytes past 8196 must be ignored: the stored image and the derived series equal those
  // of the exact-length import.
  longer.insert(longer.end(), {0xFE, 1, 2, 3, 4});
  TessikCalTable table = flight.table;
  RocketDB db;
  ASSERT_TRUE(ImportTessikFlight(longer, db, table).ok());
  EXPECT_EQ(Bytes(db.TessikImage.begin(), db.TessikImage.end()), flight.files.dat);
  TessikCalTable same = flight.table;
  RocketDB exact;
  ASSERT_TRUE(ImportTessikFlight(flight.files.dat, exact, same).ok());
  EXPECT_EQ(db.AccHi, exact.AccHi);
  EXPECT_EQ(db.Acceleration, exact.Acceleration);
  EXPECT_EQ(db.MaxBaroAltitude, exact.MaxBaroAltitude);
}

TEST(TessikImport, TakesTheCalibrationFromTheImageAndTheTable) {
  Bytes dat(kTessikFileSize, 0);
  // The byte at 13 becomes BaroPadCounts.
  dat[13] = 190;
  // Bytes 16 to 19 average to the +1 G reading: (40+41+41+41)/4 = 40.75. With the do/dg gain of
  // 8.5, the expectations give 1 G as 40.75 - 8.5 = 32.25 and -1 G as 40.75 - 17 = 23.75.
  dat[16] = 40, dat[17] = 41, dat[18] = 41, dat[19] = 41;
  // Samples start at byte 32 as pairs of an accelerometer byte and a barometer byte; the pair at
  // 32 + 2*4079 is the last, which makes 4080 samples.
  dat[32] = 77, dat[33] = 188;
  dat[32 + 2 * 4079] = 3, dat[33 + 2 * 4079] = 4;
  TessikCalTable table;
  table.ReadCalText("do/dg 8.5\nxducer 5100\n");
  RocketDB db;
  ASSERT_TRUE(ImportTessikFlight(dat, db, table).ok());
  EXPECT_EQ(db.DataLoaded, 1);
  EXPECT_EQ(db.BaroPadCounts, 190);
  EXPECT_EQ(db.PlusOneGCounts, 40.75f);
  EXPECT_EQ(db.AccGain, 8.5f);
  EXPECT_EQ(db.OneGCounts, 32.25f);
  EXPECT_EQ(db.MinusOneGCounts, 23.75f);
  EXPECT_EQ(db.SamplePeriod, 0.0625f);
  EXPECT_EQ(table.PressureSensor, 0);
  ASSERT_EQ(db.AccHi.size(), 4080u);
  EXPECT_EQ(db.AccHi.front(), 77);
  EXPECT_EQ(db.BaroHi.front(), 188);
  EXPECT_EQ(db.AccHi.back(), 3);
  EXPECT_EQ(db.BaroHi.back(), 4);
  // The image has no low bits or state bytes, so both series are zero-filled to the sample count.
  EXPECT_EQ(db.AccBaroLo, IntSeries(4080, 0));
  EXPECT_EQ(db.State, IntSeries(4080, 0));
  EXPECT_EQ(db.SampleCount, 4080);
  EXPECT_EQ(Bytes(db.TessikImage.begin(), db.TessikImage.end()), dat);
}

TEST(TessikImport, AGeneratedFlightComesOutWhereTheGeneratorPutIt) {
  GeneratedTessik flight = Generate();
  const sim::TessikTruth& truth = flight.files.truth;
  RocketDB db;
  ASSERT_TRUE(ImportTessikFlight(flight.files.dat, db, flight.table).ok());
  EXPECT_EQ(db.InterpretProblem, "");
  EXPECT_EQ(db.DrogueIndex, truth.drogueIndex);
  // ApogeeIndex is expected to equal the drogue index rather than the truth's apogee, for the
  // reason given below.
  EXPECT_EQ(db.ApogeeIndex, truth.drogueIndex);
  EXPECT_EQ(db.MainIndex, truth.mainIndex);
  // The drogue fires at the apogee the Tessik detects, a little after the
  // real one.
  EXPECT_NEAR(db.ApogeeIndex * 0.0625, truth.apogeeTimeS, 1.0);
  EXPECT_NEAR(db.MaxBaroAltitude, truth.apogeeAltitudeFt, truth.apogeeAltitudeFt * 0.05);
  EXPECT_NEAR(db.MaxBaroAltitudeTime, truth.apogeeTimeS, 1.0);
  EXPECT_NEAR(db.MecoIndex * 0.0625, truth.burnoutTimeS, 0.25);
  EXPECT_NEAR(db.MaxVelocity, truth.maxVelocityFtS, truth.maxVelocityFtS * 0.05);
  EXPECT_NEAR(db.InertialApogeeTime, truth.apogeeTimeS, 1.5);
  EXPECT_GT(db.DrogueDescentRate, 0);
  EXPECT_GT(db.MainDescentRate, 0);
  EXPECT_NEAR(db.LandingIndex * 0.0625, truth.landingTimeS, 6.0);
  // Each derived series keeps one element per step, so all three have the same length.
  EXPECT_EQ(db.Acceleration.size(), db.BaroAltitude.size());
  EXPECT_EQ(db.Acceleration.size(), db.InertialAltitude.size());
}

bool AllFinite(const RocketDB& db) {
  // Checks every derived series and summary figure for NaN or infinity, which a zero reading or a
  // zero calibration value must not produce.
  for (const FloatSeries* series : {&db.Acceleration, &db.Velocity, &db.InertialAltitude,
                                    &db.BaroAltitude, &db.BaroAltitudeSmoothed})
    for (float value : *series)
      if (!std::isfinite(value))
        return false;
  for (float value : {db.MaxBaroAltitude, db.DrogueDeployAltitude, db.MainDeployAltitude,
                      db.DrogueDescentRate, db.MainDescentRate, db.MaxVelocity, db.MaxAccel})
    if (!std::isfinite(value))
      return false;
  return true;
}

// A barometer reading of 0 has no altitude: it holds the one before, and the
// flight's figures stay those of the flight without it.
TEST(TessikImport, ABarometerReadingOfZeroHoldsTheAltitudeBeforeIt) {
  GeneratedTessik flight = Generate();
  RocketDB healthy;
  ASSERT_TRUE(ImportTessikFlight(flight.files.dat, healthy, flight.table).ok());
  Bytes dat = flight.files.dat;
  const size_t sample = 40; // climbing, before any event
  // Each sample is an accelerometer byte and then a barometer byte, so offset +1 is the barometer
  // byte of sample 40.
  dat[kTessikFirstSample + 2 * sample + 1] = 0;
  dat[tessik::kDrogueBaro] = 0; // and the reading stored with the drogue event
  RocketDB held;
  ASSERT_TRUE(ImportTessikFlight(dat, held, flight.table).ok());
  EXPECT_TRUE(AllFinite(held));
  // Only the in-flight sample counts as held; the zeroed drogue-event reading instead gives a
  // DrogueDeployAltitude of 0.
  EXPECT_EQ(held.HeldBaroSamples, 1);
  EXPECT_EQ(held.BaroUnavailable, "");
  // The held reading must not move the maximum or its time, and the velocity stays identical to
  // the healthy import's.
  EXPECT_EQ(held.MaxBaroAltitude, healthy.MaxBaroAltitude);
  EXPECT_EQ(held.MaxBaroAltitudeTime, healthy.MaxBaroAltitudeTime);
  EXPECT_EQ(held.DrogueDeployAltitude, 0);
  EXPECT_EQ(held.MainDeployAltitude, healthy.MainDeployAltitude);
  EXPECT_EQ(held.Velocity, healthy.Velocity);
}

// A calibration without a pressure gives no barometric altitude at all: the
// inertial results stand and the record says why.
TEST(TessikImport, ACalibrationWithoutPressureLeavesTheInertialResults) {
  GeneratedTessik flight = Generate();
  RocketDB healthy;
  ASSERT_TRUE(ImportTessikFlight(flight.files.dat, healthy, flight.table).ok());
  TessikCalTable broken;
  // The appended actbp line carries no number; the expected message shows the table holds 0 for
  // it, which turns off the barometric model alone.
  broken.ReadCalText(flight.files.cal + "actbp abc\n");
  RocketDB db;
  ASSERT_TRUE(ImportTessikFlight(flight.files.dat, db, broken).ok());
  EXPECT_EQ(db.InterpretProblem, "");
  EXPECT_TRUE(AllFinite(db));
  EXPECT_EQ(db.BaroUnavailable, "the calibration's actbp (Actual Barometric Pressure) is 0, and "
                                "the pressure model needs the pad's pressure and reading above 0");
  // With no barometric altitude the maximum stays 0, while each inertial result equals the healthy
  // import's.
  EXPECT_EQ(db.MaxBaroAltitude, 0);
  EXPECT_EQ(db.Velocity, healthy.Velocity);
  EXPECT_EQ(db.InertialAltitude, healthy.InertialAltitude);
  EXPECT_EQ(db.MaxVelocity, healthy.MaxVelocity);
  EXPECT_EQ(db.MecoIndex, healthy.MecoIndex);
}

TEST(TessikImport, WithoutAValidDrogueEventTheApogeeIsTheMainEvent) {
  GeneratedTessik flight = Generate(false);
  RocketDB db;
  ASSERT_TRUE(ImportTessikFlight(flight.files.dat, db, flight.table).ok());
  EXPECT_EQ(db.DrogueIndex, -16); // -1 s over the 0.0625 s period
  EXPECT_EQ(db.MainIndex, flight.files.truth.mainIndex);
  // Without a drogue event the apogee index falls back to the main event.
  EXPECT_EQ(db.ApogeeIndex, db.MainIndex);
  // The running maxima run on to the main event.
  EXPECT_GT(db.MaxBaroAltitude, 0);
  EXPECT_LE(db.InertialApogeeTime, flight.files.truth.mainTimeS);
}

TEST(TessikImport, OddImagesNeverReadOutsideTheirData) {
  TessikCalTable table;
  table.ReadCalText("do/dg 8\n");
  Bytes endAtOnce(kTessikFileSize, 0);
  // Three degenerate images: the end marker as the first barometer byte, no end marker anywhere,
  // and the end marker as the pad reading.
  endAtOnce[33] = kTessikEndMarker;
  Bytes neverEnds(kTessikFileSize, 0x90);
  Bytes padIsEnd(kTessikFileSize, 0);
  padIsEnd[13] = kTessikEndMarker;
  for (const Bytes& dat : {endAtOnce, neverEnds, padIsEnd}) {
    RocketDB db;
    ASSERT_TRUE(ImportTessikFlight(dat, db, table).ok());
    // However the end is found, the derived series may exceed the 4080 samples by at most four
    // elements, and the raw sample count stays 4080.
    EXPECT_LE(db.Acceleration.size(), 4084u);
    EXPECT_EQ(db.SampleCount, 4080);
  }
}

// A long climb that coasts to a near stop and then hovers: the inertial
// altitude keeps rising by less than its stored value can show, so the
// apogee must be reported where the stored altitude first reaches it.
TEST(TessikImport, AnApogeeHeldOverStepsKeepsItsFirstTime) {
  Bytes dat(kTessikFileSize, 0);
  for (size_t at : {tessik::kPadBaro, tessik::kLaunchBaro})
    dat[at] = 100;
  // 1 G is 100.5 counts; the main event ends the climb at 251 s.
  const uint8_t ring[] = {100, 100, 101, 101};
  // The ring bytes average (100+100+101+101)/4 = 100.5, the 1 G named above.
  for (size_t k = 0; k < 4; ++k)
    dat[tessik::kPadRing + k] = dat[tessik::kLaunchAcc + k] = ring[k];
  // At 16 samples a second, 251 s is sample 4016, inside the hover.
  dat[tessik::kMainSeconds] = 251;
  // 700 climb samples at 255, then 1076 at 0, then the remainder alternating 77 and 124, whose
  // mean 100.5 is again 1 G.
  std::vector<uint8_t> acc(700, 255); // climb
  acc.resize(acc.size() + 1076, 0);   // coast
  while (acc.size() < kTessikSampleCount)
    acc.push_back(acc.size() % 2 == 0 ? 77 : 124); // hover at 0.06 ft/s
  for (size_t i = 0; i < kTessikSampleCount; ++i) {
    dat[kTessikFirstSample + 2 * i] = acc[i];
    dat[kTessikFirstSample + 2 * i + 1] = 100;
  }
  TessikCalTable table;
  table.ReadCalText("do/dg 8\n");
  RocketDB db;
  ASSERT_TRUE(ImportTessikFlight(dat, db, table).ok());
  const FloatSeries& altitude = db.InertialAltitude;
  // std::find gives the first element equal to the reported apogee altitude; the reported time
  // must be that element's, not a later one with the same stored value.
  const auto first = std::find(altitude.begin(), altitude.end(), db.InertialApogeeAltitude);
  ASSERT_NE(first, altitude.end());
  // Without events on the way each step is 1/16 s and element e is at e/16 s.
  EXPECT_EQ(db.InertialApogeeTime, static_cast<float>((first - altitude.begin()) * 0.0625));
}

TEST(TessikImport, ACalibrationWithoutGainIsReportedNotDividedBy) {
  GeneratedTessik flight = Generate();
  TessikCalTable uncalibrated;
  RocketDB db;
  ASSERT_TRUE(ImportTessikFlight(flight.files.dat, db, uncalibrated).ok());
  // An empty table has no gain: the import still succeeds but reports a problem and derives no
  // velocity.
  EXPECT_NE(db.InterpretProblem, "");
  EXPECT_TRUE(db.Velocity.empty());
}

TEST(TessikImport, ASavedFlightReopensToTheSameSamplesAndSaysWhatIsMissing) {
  GeneratedTessik flight = Generate();
  RocketDB db;
  ASSERT_TRUE(ImportTessikFlight(flight.files.dat, db, flight.table).ok());
  // A Tessik import is to be saved as file version 2.
  EXPECT_EQ(KdfVersionFor(db), 2);
  const float oneG = db.OneGCounts;
  // The second lost item below depends on OneGCounts having a fraction; the generator is expected
  // to give one.
  ASSERT_NE(oneG, std::round(oneG)) << "the generator's 1 G is not a whole count";
  // StoreImportCalibration lists, in this order, what the KDF file cannot keep of the import's
  // calibration.
  const std::vector<std::string> lost = StoreImportCalibration(db);
  EXPECT_EQ(lost, (std::vector<std::string>{
                      "the 1 G reading is not a whole count of 0 to 65535",
                      "the Tessik barometric calibration and event times have no place in the "
                      "file"}));
  // Round trip: serialize as version 2, parse back, and compare the raw series before
  // interpreting.
  const Bytes saved = SerializeKdf(db, 2);
  RocketDB again;
  ASSERT_EQ(ParseKdf(saved, again).error, "");
  EXPECT_EQ(again.AccHi, db.AccHi);
  EXPECT_EQ(again.BaroHi, db.BaroHi);
  EXPECT_EQ(again.AccBaroLo, db.AccBaroLo);
  EXPECT_EQ(again.State, db.State);
  again.Interpret();
  EXPECT_EQ(again.InterpretProblem, "");
  EXPECT_NE(again.InterpretNotice.find("Tessik"), std::string::npos);
  EXPECT_EQ(again.SamplePeriod, 0.0625f);
  EXPECT_EQ(again.BaroPadCounts, db.BaroPadCounts);
  EXPECT_EQ(again.AccGain, db.AccGain); // 8.25 is a whole number of 128ths
  // What the notice says besides the barometric model, as it happens.
  EXPECT_EQ(again.OneGCounts, std::round(oneG));
  EXPECT_NE(again.InterpretNotice.find("1 G reading only as a whole count"), std::string::npos);
  // Folding samples 1 to 15 into one removes 14 samples; at 0.0625 s each that is the 0.875 s the
  // notice names.
  EXPECT_EQ(again.AccHi.size(), db.AccHi.size() - 14);
  EXPECT_NE(again.InterpretNotice.find("folds accelerometer samples 1 to 15 into one"),
            std::string::npos);
  EXPECT_NE(again.InterpretNotice.find("14 samples (0.875 s) ahead"), std::string::npos);
}

} // namespace
} // namespace kavro
