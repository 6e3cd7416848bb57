/*
 * Checks the two legacy flight importers, the old hexadecimal CSV and the fixed-size pre-0.98
 * binary file, against hand-built inputs and generated flights. Each successful import fills a
 * RocketDB with 16384 samples per raw series, padding a short flight by repeating its last sample.
 * A refused input leaves the record with nothing loaded, even when it held a flight before. The
 * last test interprets each generated flight, saves it as a KDF file, reloads it and requires the
 * reloaded record to give the same samples, calibration and summary.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/kdf_file.h"
#include "core/legacy_import.h"
#include "sim/legacy_flight_files.h"
#include "support/test_support.h"

namespace kavro {
namespace {

using Bytes = std::vector<uint8_t>;

// Gives the importers their byte input, one byte per character of the string.
Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// The readings line is decimal, while sample fields are hexadecimal and may carry leading blanks,
// a 0x prefix or a plus sign; the blank line is skipped without a warning. The three gains the
// file does not hold come out as 15 and the period as 0.005 s.
TEST(OldCsvImport, FillsSixteenThousandSamplesRepeatingTheLastOne) {
  RocketDB db;
  ParseResult result = ImportOldCsv(Text("902,500\n1f4,c8,386,1\n\n 0x1F5,+4c,387,2\n"), db);
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_TRUE(result.warnings.empty());
  EXPECT_EQ(db.DataLoaded, 1);
  EXPECT_EQ(db.BaroPadCounts, 902);
  EXPECT_EQ(db.OneGCounts, 500);
  EXPECT_EQ(db.MinusOneGCounts, 15);
  EXPECT_EQ(db.PlusOneGCounts, 15);
  EXPECT_EQ(db.AccGain, 15);
  EXPECT_EQ(db.SamplePeriod, 0.005f);
  // Two sample lines are read, so the other 16382 entries copy the second one, 0x1f5 with state 2.
  ASSERT_EQ(db.AccHi.size(), 16384u);
  ASSERT_EQ(db.State.size(), 16384u);
  EXPECT_EQ(db.AccHi[0], 0x1f4);
  EXPECT_EQ(db.AccBaroLo[0], 0xc8);
  EXPECT_EQ(db.BaroHi[0], 0x386);
  EXPECT_EQ(db.AccHi[1], 0x1f5);
  EXPECT_EQ(db.AccHi.back(), 0x1f5);
  EXPECT_EQ(db.State.back(), 2);
}

// Three fields, semicolons and non-hex text each stop the samples, while the "99" line after them
// is never read.
TEST(OldCsvImport, ALineThatDoesNotParseEndsTheSamplesAndIsNamed) {
  const std::string lines[] = {"1f4,8,386", "1f4;8;386;1", "zz,1,2,3", "1f4, 8,386,1x"};
  for (const auto& bad : lines) {
    SCOPED_TRACE(bad);
    RocketDB db;
    ParseResult result =
        ImportOldCsv(Text("902,500\n10,0,20,1\n11,0,21,1\n" + bad + "\n" + "99,0,99,9\n"), db);
    ASSERT_TRUE(result.ok());
    if (bad == "1f4, 8,386,1x") { // blanks before a field and trailing text are fine
      EXPECT_TRUE(result.warnings.empty());
      continue;
    }
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_EQ(result.warnings[0].rfind("line 4: ", 0), 0u) << result.warnings[0];
    EXPECT_EQ(db.AccHi.size(), 16384u);
    EXPECT_EQ(db.AccHi[1], 0x11);
    EXPECT_EQ(db.AccHi.back(), 0x11);
    EXPECT_EQ(db.BaroHi.back(), 0x21);
  }
}

TEST(OldCsvImport, RefusesAFileWithoutTheReadingsLine) {
  // Refused: no text, a non-numeric readings line, a blank before the comma, and a number too
  // large to read.
  for (const char* text : {"", "pad,1G\n1,2,3,4\n", "1 ,2\n", "99999999999,1\n"}) {
    RocketDB db;
    ParseResult result = ImportOldCsv(Text(text), db);
    EXPECT_FALSE(result.ok()) << text;
    EXPECT_EQ(db.DataLoaded, 0);
    EXPECT_TRUE(db.AccHi.empty());
  }
}

// Writes the float's bit pattern at byte offset at, lowest byte first, which is the layout the
// pre-0.98 importer reads.
void PutFloat(Bytes& out, size_t at, float value) {
  const auto word = std::bit_cast<uint32_t>(value);
  for (int k = 0; k < 4; ++k)
    out[at + k] = static_cast<uint8_t>(word >> (8 * k));
}

// The all-zero file of the right size loads first, so the refusal that follows is seen to clear a
// record that held a flight.
TEST(Pre098Import, RefusesAShortFileLeavingNothingLoaded) {
  RocketDB db;
  ASSERT_TRUE(ImportPre098(Bytes(kPre098FileSize, 0), db).ok());
  ParseResult result = ImportPre098(Bytes(kPre098FileSize - 1, 0), db);
  // 262176 = 32 + 16384 × 16.
  EXPECT_EQ(result.error, "a pre-0.98 data file holds 262176 bytes (a 32-byte head and 16384 "
                          "samples of 16 bytes); this one has 262175");
  EXPECT_EQ(db.DataLoaded, 0);
  EXPECT_TRUE(db.AccHi.empty());
}

// The head holds six floats at bytes 0 to 20; each 16-byte sample holds four floats read as AccHi,
// AccBaroLo, BaroHi and State.
TEST(Pre098Import, TruncatesSampleFloatsAndZeroesWhatNoIntegerHolds) {
  Bytes file(kPre098FileSize, 0);
  const float fields[] = {900.5f, 500.25f, 482, 518, 18, 0.01f};
  for (size_t k = 0; k < 6; ++k)
    PutFloat(file, 4 * k, fields[k]);
  // Traced: 2.9 and -2.9 truncate toward zero to 2 and -2; NaN, 3e9 and -3e9 have no int32 value
  // and become 0; -2147483648 is exactly the int32 minimum and is kept; 1023.99 gives 1023 and 0.5
  // gives 0.
  const float samples[] = {2.9f,     -2.9f, std::numeric_limits<float>::quiet_NaN(),
                           3e9f,     -3e9f, -2147483648.0f,
                           1023.99f, 0.5f};
  for (size_t k = 0; k < 8; ++k)
    PutFloat(file, kPre098HeadSize + 4 * k, samples[k]);
  RocketDB db;
  ASSERT_TRUE(ImportPre098(file, db).ok());
  // Head fields keep their fractions; only sample values are truncated.
  EXPECT_EQ(db.BaroPadCounts, 900.5f);
  EXPECT_EQ(db.OneGCounts, 500.25f);
  EXPECT_EQ(db.MinusOneGCounts, 482);
  EXPECT_EQ(db.PlusOneGCounts, 518);
  EXPECT_EQ(db.AccGain, 18);
  EXPECT_EQ(db.SamplePeriod, 0.01f);
  ASSERT_EQ(db.AccHi.size(), 16384u);
  EXPECT_EQ((IntSeries{db.AccHi[0], db.AccBaroLo[0], db.BaroHi[0], db.State[0]}),
            (IntSeries{2, -2, 0, 0}));
  EXPECT_EQ((IntSeries{db.AccHi[1], db.AccBaroLo[1], db.BaroHi[1], db.State[1]}),
            (IntSeries{0, -2147483647 - 1, 1023, 0}));
}

// The summary a person sees, which a saved import must give again.
std::vector<double> Summary(const RocketDB& db) {
  // Indexes are widened to double so one vector comparison covers all fifteen values.
  return {db.MaxBaroAltitude,    db.MaxBaroAltitudeTime,
          db.MaxVelocity,        db.MaxVelocityTime,
          db.MaxAccel,           db.MaxAccelTime,
          db.MaxAccelG,          db.InertialApogeeAltitude,
          db.InertialApogeeTime, double(db.DrogueIndex),
          double(db.MainIndex),  db.DrogueDescentRate,
          db.MainDescentRate,    double(db.MecoIndex),
          double(db.ApogeeIndex)};
}

// Pairs a generated file with the importer that reads it; import has the signature both
// ImportOldCsv and ImportPre098 share.
struct LegacyCase {
  const char* name;
  sim::LegacyFlightFile file;
  ParseResult (*import)(std::span<const uint8_t>, RocketDB&);
};

TEST(LegacyImport, GeneratedFlightsInterpretAndSaveToReopenTheSame) {
  sim::FlightPlan plan;
  plan.seed = 5;
  // Same seed at 50 samples per second, so the pre-0.98 path is also checked with a non-default
  // sample period.
  sim::FlightPlan slow = plan;
  slow.sampleRate = 50;
  const LegacyCase cases[] = {
      {"old CSV", sim::GenerateOldCsvFlight(plan), ImportOldCsv},
      {"pre-0.98", sim::GeneratePre098Flight(plan), ImportPre098},
      {"pre-0.98 at 50/s", sim::GeneratePre098Flight(slow), ImportPre098},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RocketDB db;
    ASSERT_TRUE(c.import(c.file.bytes, db).ok());
    db.Interpret();
    ASSERT_EQ(db.InterpretProblem, "");
    // Event indexes must match exactly, while apogee may differ by 5%, e.g. ±500 ft for a 10000 ft
    // truth.
    EXPECT_EQ(db.DrogueIndex, c.file.truth.drogueSample);
    EXPECT_EQ(db.MainIndex, c.file.truth.mainSample);
    EXPECT_NEAR(db.MaxBaroAltitude, c.file.truth.apogeeAltitudeFt,
                c.file.truth.apogeeAltitudeFt * 0.05);

    int32_t version = 0;
    ASSERT_TRUE(SaveKdfFile(dir.file("saved.kdf"), db, &version).ok());
    EXPECT_EQ(version, 2);
    RocketDB again;
    ASSERT_EQ(LoadKdfFile(dir.file("saved.kdf"), again).error, "");
    // After Interpret the samples as imported are kept apart and returned by ReceivedAccHi; those
    // are what the saved file holds.
    EXPECT_EQ(again.AccHi, db.ReceivedAccHi());
    EXPECT_EQ(again.BaroHi, db.BaroHi);
    EXPECT_EQ(again.AccBaroLo, db.AccBaroLo);
    EXPECT_EQ(again.State, db.State);
    again.Interpret();
    // The reloaded flight must interpret without any notice.
    EXPECT_EQ(again.InterpretNotice, "");
    EXPECT_EQ(again.SamplePeriod, db.SamplePeriod);
    EXPECT_EQ(again.OneGCounts, db.OneGCounts);
    EXPECT_EQ(again.AccGain, db.AccGain);
    EXPECT_EQ(again.BaroPadCounts, db.BaroPadCounts);
    EXPECT_EQ(Summary(again), Summary(db));

    // The record saved is now a version-2 flight; it interprets the same.
    db.ClearDerived();
    // ClearDerived empties Interpret's results, so this second Interpret recomputes the summary
    // instead of reusing it.
    db.Interpret();
    EXPECT_EQ(Summary(db), Summary(again));
  }
}

} // namespace
} // namespace kavro
