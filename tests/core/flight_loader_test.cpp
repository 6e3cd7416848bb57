/*
 * Checks that loading a flight picks the right reader, gives the same record as that reader
 * followed by Interpret, and reports refused files with a reason, the format tried and no record.
 * It also checks which fields a new record takes over from the held one, and that the held record
 * stays as it was. A Tessik flight uses the calibration table it is given and updates it for later
 * flights.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/flight_loader.h"
#include "core/kdf_file.h"
#include "core/legacy_import.h"
#include "core/tessik_import.h"
#include "sim/flight_generator.h"
#include "sim/legacy_flight_files.h"

namespace kavro {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// The generator is seeded, so equal arguments give equal bytes.
Bytes GeneratedKdf(int version, uint64_t seed = 2) {
  sim::FlightPlan plan;
  plan.seed = seed;
  plan.fileVersion = version;
  plan.sampleCount = 4000;
  RocketDB db;
  sim::GenerateFlight(plan, db);
  return SerializeKdf(db, version);
}

sim::TessikFlightFiles GeneratedTessik() {
  sim::FlightPlan plan;
  plan.seed = 11;
  return sim::GenerateTessikFlight(plan);
}

// What the summary shows of an interpreted flight, to compare two loads.
auto Summary(const RocketDB& db) {
  return std::make_tuple(db.DataLoaded, db.SourceVersion, db.SampleCount, db.MaxAccelG,
                         db.MaxAccelGTime, db.MaxVelocity, db.MaxBaroAltitude,
                         db.InertialApogeeAltitude, db.DrogueIndex, db.MainIndex,
                         db.InterpretProblem, db.AccHi, db.BaroHi, db.ImportedFrom);
}

TEST(FlightLoader, DetectsTheFormatByContentThenName) {
  const Bytes kdf = GeneratedKdf(3);
  // A file of exactly the pre-0.98 size whose first line is "1,2" and whose remaining bytes are
  // line feeds.
  Bytes oldCsvOfPre098Size(kPre098FileSize, '\n');
  for (size_t i = 0; i < 3; ++i)
    oldCsvOfPre098Size[i] = static_cast<uint8_t>("1,2"[i]);
  struct Case {
    const char* what;
    Bytes bytes;
    std::string fileName;
    FlightFormat expected;
  };
  // In these cases, KDF magic comes first. Next comes Tessik, by a .dat name or by the Tessik
  // size, then a .csv name, then a first line of exactly two numbers, then the pre-0.98 size
  // together with a .kdf name. Anything else goes to the KDF reader, which then gives the refusal
  // reason.
  const std::vector<Case> cases{
      {"magic wins over a .dat name", kdf, "flight.dat", FlightFormat::Kdf},
      {"a .dat name, any size", Bytes(100, 0), "FLIGHT.DAT", FlightFormat::Tessik},
      {"the Tessik size, no name", Bytes(kTessikFileSize, 0), "", FlightFormat::Tessik},
      {"a .csv name, any content", Text("hello"), "old.Csv", FlightFormat::OldCsv},
      {"an old CSV first line", Text("902, 500\r\n1f4,8,386,1\n"), "", FlightFormat::OldCsv},
      {"three numbers are no old CSV head", Text("902,500,1\n"), "", FlightFormat::Kdf},
      {"the pre-0.98 size", Bytes(kPre098FileSize, 0), "flight.kdf", FlightFormat::Pre098},
      {"anything else", Text("hello"), "", FlightFormat::Kdf},
      {"nothing at all", Bytes(), "", FlightFormat::Kdf},
      // Which test is asked first decides a file that two would claim.
      {"magic wins over a .csv name", kdf, "flight.csv", FlightFormat::Kdf},
      {"the Tessik size wins over a .csv name", Bytes(kTessikFileSize, '1'), "flight.csv",
       FlightFormat::Tessik},
      {"a .dat name wins over an old CSV first line", Text("902,500\n"), "flight.dat",
       FlightFormat::Tessik},
      {"a .csv name wins over the pre-0.98 size", Bytes(kPre098FileSize, 0), "flight.csv",
       FlightFormat::OldCsv},
      {"an old CSV first line wins over the pre-0.98 size", oldCsvOfPre098Size, "",
       FlightFormat::OldCsv},
      {"an old CSV first line wins over a .kdf name", Text("902,500\n"), "flight.KDF",
       FlightFormat::OldCsv},
      {"a .kdf name alone makes no pre-0.98 file", Bytes(100, 0), "flight.kdf", FlightFormat::Kdf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DetectFlightFormat(c.bytes, c.fileName), c.expected);
  }
}

TEST(FlightLoader, FormatNamesGoBothWays) {
  for (FlightFormat format : {FlightFormat::Auto, FlightFormat::Kdf, FlightFormat::OldCsv,
                              FlightFormat::Pre098, FlightFormat::Tessik})
    EXPECT_EQ(FlightFormatFromName(FlightFormatName(format)), format);
  EXPECT_EQ(FlightFormatName(FlightFormat::OldCsv), "csv-old");
  // Names are matched exactly: neither a shorter form nor another case is accepted.
  EXPECT_EQ(FlightFormatFromName("csv"), std::nullopt);
  EXPECT_EQ(FlightFormatFromName("KDF"), std::nullopt);
}

TEST(FlightLoader, EachFormatLoadsAsItsOwnReaderAndInterpretationGiveIt) {
  for (int version : {1, 2, 3}) {
    SCOPED_TRACE(version);
    const Bytes bytes = GeneratedKdf(version);
    RocketDB expected;
    ASSERT_EQ(ParseKdf(bytes, expected).error, "");
    expected.Interpret();
    // Auto on KDF bytes must give the same summary as ParseKdf followed by Interpret, with no
    // warnings.
    const FlightLoad load = LoadFlight(bytes, FlightFormat::Auto, {});
    ASSERT_TRUE(load.ok()) << load.error;
    EXPECT_EQ(load.format, FlightFormat::Kdf);
    EXPECT_EQ(load.error, "");
    EXPECT_TRUE(load.warnings.empty());
    EXPECT_EQ(Summary(*load.record), Summary(expected));
  }

  sim::FlightPlan plan;
  plan.seed = 4;
  struct Older {
    FlightFormat format;
    Bytes bytes;
    ParseResult (*import)(std::span<const uint8_t>, RocketDB&);
  };
  for (const Older& older :
       {Older{FlightFormat::OldCsv, sim::GenerateOldCsvFlight(plan).bytes, ImportOldCsv},
        Older{FlightFormat::Pre098, sim::GeneratePre098Flight(plan).bytes, ImportPre098}}) {
    SCOPED_TRACE(FlightFormatName(older.format));
    RocketDB expected;
    ASSERT_TRUE(older.import(older.bytes, expected).ok());
    expected.Interpret();
    // Older formats are asked for by name here, since their content alone could be claimed by
    // another test.
    const FlightLoad load = LoadFlight(older.bytes, older.format, {});
    ASSERT_TRUE(load.ok()) << load.error;
    EXPECT_EQ(load.format, older.format);
    EXPECT_EQ(Summary(*load.record), Summary(expected));
    EXPECT_EQ(load.record->InterpretProblem, "");
  }
}

TEST(FlightLoader, AnOldCsvThatStopsParsingLoadsWithTheLineInAWarning) {
  // The third line has two fields where the second line has four. The load still succeeds with the
  // lines read before it, and the line number is given in the only warning.
  const FlightLoad load =
      LoadFlight(Text("902,500\n1f4,8,386,1\n1f4,8\n"), FlightFormat::Auto, {}, "bad.csv");
  ASSERT_TRUE(load.ok()) << load.error;
  EXPECT_EQ(load.format, FlightFormat::OldCsv);
  ASSERT_EQ(load.warnings.size(), 1u);
  EXPECT_EQ(load.warnings[0].rfind("line 3: ", 0), 0u) << load.warnings[0];
}

TEST(FlightLoader, RefusedFilesGiveAReasonAndNoRecord) {
  const Bytes kdf = GeneratedKdf(3);
  Bytes unknownVersion = kdf;
  // Changing byte 13 makes the file claim version 7, as the expected message shows.
  unknownVersion[13] = 7;
  struct Case {
    const char* what;
    Bytes bytes;
    FlightFormat format;
    FlightFormat readAs;
    std::string errorStart;
  };
  // readAs is the format reported even on failure; Auto with content no test claims is tried as
  // KDF.
  const std::vector<Case> cases{
      {"a truncated flight data file", Bytes(kdf.begin(), kdf.begin() + 2000), FlightFormat::Kdf,
       FlightFormat::Kdf, "truncated: "},
      {"an unknown version", unknownVersion, FlightFormat::Auto, FlightFormat::Kdf,
       "version 7 is not a flight file version"},
      {"no magic", Text("hello"), FlightFormat::Auto, FlightFormat::Kdf, "not a flight data file"},
      {"an empty file", Bytes(), FlightFormat::Kdf, FlightFormat::Kdf, "the file is empty"},
      {"a too short Tessik file", Bytes(kTessikFileSize - 1, 0), FlightFormat::Tessik,
       FlightFormat::Tessik, "I do not unnderstand a data file with 8195 bytes!"},
      {"a bad first CSV line", Text("pad,1G\n1f4,8,386,1\n"), FlightFormat::OldCsv,
       FlightFormat::OldCsv, "line 1: expected the pad and 1 G readings"},
      {"a short pre-0.98 file", Bytes(100, 0), FlightFormat::Pre098, FlightFormat::Pre098,
       "a pre-0.98 data file holds "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FlightLoad load = LoadFlight(c.bytes, c.format, {});
    EXPECT_FALSE(load.ok());
    EXPECT_EQ(load.record, nullptr);
    EXPECT_EQ(load.format, c.readAs);
    EXPECT_EQ(load.error.rfind(c.errorStart, 0), 0u) << load.error;
  }
}

// The new record takes OnPadIsZeroG, ZeroGCounts and TessikCalLoaded from the held one. RocketName
// and LaunchTemperature return to a new record's values, "" and 75.
TEST(FlightLoader, TheNewRecordKeepsWhatResetKeepsAndTheHeldOneIsUntouched) {
  sim::FlightPlan plan;
  const Bytes csv = sim::GenerateOldCsvFlight(plan).bytes;
  RocketDB held;
  held.OnPadIsZeroG = 1;
  held.ZeroGCounts = 512.5f;
  held.TessikCalLoaded = 1;
  held.RocketName = "held";
  held.LaunchTemperature = 40;
  held.DataLoaded = 1;

  const FlightLoad load = LoadFlight(csv, FlightFormat::OldCsv, {.held = &held});
  ASSERT_TRUE(load.ok()) << load.error;
  const RocketDB& record = *load.record;
  EXPECT_EQ(record.OnPadIsZeroG, 1);
  EXPECT_EQ(record.ZeroGCounts, 512.5f);
  EXPECT_EQ(record.TessikCalLoaded, 1);
  EXPECT_EQ(record.RocketName, "");
  EXPECT_EQ(record.LaunchTemperature, 75.0f);

  // A refused file leaves the held record as it was, too.
  EXPECT_FALSE(LoadFlight(Text("pad\n"), FlightFormat::OldCsv, {.held = &held}).ok());
  EXPECT_EQ(held.RocketName, "held");
  EXPECT_EQ(held.LaunchTemperature, 40.0f);
  EXPECT_EQ(held.DataLoaded, 1);
  // The held record has no samples, so it was never filled: the load worked on a new record.
  EXPECT_TRUE(held.AccHi.empty());

  // Without a held record the kept fields start as a new record has them.
  const FlightLoad fresh = LoadFlight(csv, FlightFormat::OldCsv, {});
  ASSERT_TRUE(fresh.ok());
  EXPECT_EQ(fresh.record->OnPadIsZeroG, 0);
  EXPECT_EQ(fresh.record->ZeroGCounts, 0.0f);
  EXPECT_EQ(fresh.record->TessikCalLoaded, 0);
}

TEST(FlightLoader, ATessikFlightUsesTheTableItIsGiven) {
  const sim::TessikFlightFiles files = GeneratedTessik();
  TessikCalTable reference;
  reference.ReadCalText(files.cal);
  RocketDB expected;
  // The reference is a direct import with a table read from the same calibration text.
  ASSERT_TRUE(ImportTessikFlight(files.dat, expected, reference).ok());

  TessikCalTable table;
  table.ReadCalText(files.cal);
  const FlightLoad load = LoadFlight(files.dat, FlightFormat::Auto, {.tessik = &table});
  ASSERT_TRUE(load.ok()) << load.error;
  EXPECT_EQ(load.format, FlightFormat::Tessik);
  EXPECT_EQ(load.record->InterpretProblem, "");
  EXPECT_EQ(Summary(*load.record), Summary(expected));
  // The import settles the table it was given, for the flights after it.
  EXPECT_EQ(table.Value(kTessikPressureOffset), reference.Value(kTessikPressureOffset));
  EXPECT_EQ(table.Value(kTessikPressureGain), reference.Value(kTessikPressureGain));

  // Without a table the flight loads with the initial values, which hold no
  // accelerometer gain: the record says why nothing was derived.
  const FlightLoad uncalibrated = LoadFlight(files.dat, FlightFormat::Tessik, {});
  ASSERT_TRUE(uncalibrated.ok()) << uncalibrated.error;
  EXPECT_EQ(uncalibrated.record->DataLoaded, 1);
  EXPECT_NE(uncalibrated.record->InterpretProblem, "");
  EXPECT_TRUE(uncalibrated.record->Velocity.empty());
}

} // namespace
} // namespace kavro
