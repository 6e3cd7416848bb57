/*
 * Checks the Tessik calibration table: its default entries, how calibration text is read line by
 * line into entries, how SettlePressureSensor derives the pressure model from the transducer and
 * offset, the barometric altitude formula, and the first-problem message. It then checks importing
 * a calibration file into a table and record, including the loaded flag that survives Reset, and
 * the exact texts of the import messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/legacy_import.h"
#include "core/legacy_import_messages.h"
#include "core/tessik_calibration.h"
#include "core/tessik_import.h"
#include "support/test_support.h"

namespace kavro {
namespace {

// Short name for the index of the "do/dg" entry.
constexpr size_t kDoDg = kTessikGainPerG;

TEST(TessikCalTable, StartsWithTheDocumentedEntries) {
  TessikCalTable table;
  ASSERT_EQ(table.Entries.size(), 18u);
  EXPECT_EQ(table.Entries[0].keyword, "actalt");
  EXPECT_EQ(table.Entries[kDoDg].keyword, "do/dg");
  EXPECT_EQ(table.Entries[kDoDg].description, "Slope of Tessik Output per G");
  EXPECT_EQ(table.Entries[17].keyword, "xducer");
  for (size_t i = 0; i < table.Entries.size(); ++i) {
    // Pressure gain 1 and transducer 4100 are the only nonzero defaults.
    const double expected = i == kTessikPressureGain ? 1.0 : i == kTessikTransducer ? 4100 : 0;
    EXPECT_EQ(table.Entries[i].value, expected) << table.Entries[i].keyword;
  }
  EXPECT_EQ(table.PressureSensor, 0);
}

struct CalLineCase {
  std::string line;
  double doDg; // "do/dg" afterwards; it starts at 7
};

TEST(TessikCalTable, ReadsEachLineByItsKeywordAndLeadingNumber) {
  // Keywords match without case, text from '#' on is dropped, and the leading numeric part of the
  // next token is read; a keyword without a number keeps the value, while a non-numeric token sets
  // 0.
  const CalLineCase cases[] = {
      {"DO/DG 12.5 # the accelerometer gain", 12.5},
      {"do/dg", 7},                           // keyword alone
      {"# do/dg 3", 7},                       // comment line
      {"do/dg # 3", 7},                       // the comment leaves one token
      {"offset 3", 7},                        // not a keyword
      {"do/dg 3.25abc", 3.25},                // leading numeric part
      {"do/dg abc", 0},                       // no number
      {"  do/dg\t-2e1   9 10", -20},          // blanks, tabs, tokens beyond three
      {"do/dg +4.5\r", 4.5},                  // a CR LF line end
      {std::string(250, ' ') + "do/dg 9", 7}, // a line is read 255 characters at a time
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TessikCalTable table;
    table.SetValue(kTessikGainPerG, 7);
    table.ReadCalText(c.line + "\n");
    EXPECT_EQ(table.Value(kTessikGainPerG), c.doDg);
  }
}

TEST(TessikCalTable, ReadsEveryLineOfAFile) {
  TessikCalTable table;
  // A last line without a newline is still read, and blank or CR LF lines do no harm.
  table.ReadCalText("xducer 5100\nactbp 97.5\r\n\navgbp 200\ny[0] 31.75");
  EXPECT_EQ(table.Value(kTessikTransducer), 5100);
  EXPECT_EQ(table.Value(kTessikActualPressure), 97.5);
  EXPECT_EQ(table.Value(kTessikAveragePressure), 200);
  EXPECT_EQ(table.Entries[15].value, 31.75);
}

TEST(TessikCalTable, PressureSensorChoosesGainAndOffsetWhenNoOffsetIsGiven) {
  TessikCalTable table;
  // Transducer 5100 with offset 0 selects sensor 0 and its fixed gain, overriding gainbp 3; the
  // offset is the pad pressure less gain times average reading, 97.5 - 0.1354567027 × 200 ≈
  // 70.409.
  table.ReadCalText("xducer 5100\noffbp 0\nactbp 97.5\navgbp 200\ngainbp 3\n");
  table.SettlePressureSensor();
  EXPECT_EQ(table.PressureSensor, 0);
  EXPECT_EQ(table.Value(kTessikPressureGain), 0.1354567027);
  EXPECT_DOUBLE_EQ(table.Value(kTessikPressureOffset), 97.5 - 0.1354567027 * 200);

  // Transducer 4100 selects sensor 1; actbp and avgbp stay from the earlier read, since each
  // ReadCalText only changes the keywords it meets.
  table.ReadCalText("xducer 4100\noffbp 0\n");
  table.SettlePressureSensor();
  EXPECT_EQ(table.PressureSensor, 1);
  EXPECT_EQ(table.Value(kTessikPressureGain), 0.1113501786);

  // Another transducer keeps the sensor; a given offset keeps gain and offset.
  table.ReadCalText("xducer 6000\noffbp 12\ngainbp 0.5\n");
  table.SettlePressureSensor();
  EXPECT_EQ(table.PressureSensor, 1);
  EXPECT_EQ(table.Value(kTessikPressureGain), 0.5);
  EXPECT_EQ(table.Value(kTessikPressureOffset), 12);
}

TEST(TessikCalTable, BarometricAltitudeFollowsTheTessikModel) {
  TessikCalTable table;
  table.ReadCalText("gainbp 0.5\noffbp 0\n");
  // Equal readings give 0 feet.
  EXPECT_EQ(TessikBaroAltitude(table, 200, 200), 0);
  // Half the pressure of the reference.
  EXPECT_NEAR(TessikBaroAltitude(table, 100, 200),
              145348.83720930232 * (1 - std::pow(0.5, 0.19027323236167135)), 1e-9);
  // A zero reading gives an infinite altitude rather than an error.
  EXPECT_TRUE(std::isinf(TessikBaroAltitude(table, 0, 200)));
  // With offset -150 the pressure 0.5 × 100 - 150 is -100.
  table.ReadCalText("offbp -150\n");
  EXPECT_TRUE(std::isinf(TessikBaroAltitude(table, 100, 200))); // no pressure
}

TEST(TessikCalTable, NamesTheFirstValueThatCannotBeUsed) {
  // good gives no offset, so the pad-pressure model applies and needs actbp and avgbp above 0;
  // each case appends one bad line, which overrides the earlier value.
  const std::string good = "actbp 97.5\navgbp 200\ndo/dg 8.25\nxducer 5100\n";
  const struct {
    std::string text;
    std::string problem;
  } cases[] = {
      {good, ""},
      {good + "actbp abc\n", "actbp (Actual Barometric Pressure) is 0, and the pressure model "
                             "needs the pad's pressure and reading above 0"},
      {good + "avgbp -3\n", "avgbp (Tessik Pressure Avg) is -3, and the pressure model needs the "
                            "pad's pressure and reading above 0"},
      {good + "do/dg 0\n", "do/dg (Slope of Tessik Output per G) is 0, and the accelerometer needs "
                           "a gain other than 0"},
      {good + "offbp 12\ngainbp 0\n", "gainbp (Barometric Pressure Gain Factor) is 0, and the "
                                      "pressure model needs a gain above 0"},
      {good + "offbp 1e999\n", "offbp (Barometric Pressure Offset) is inf, and the pressure "
                               "model needs a finite offset"},
      // The file's own model needs no pad pressure.
      {good + "actbp 0\noffbp 12\ngainbp 0.5\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TessikCalTable table;
    table.ReadCalText(c.text);
    // The message names keyword, description and value as printed: "abc" reads as 0 and 1e999 as
    // inf.
    EXPECT_EQ(TessikCalibrationProblem(table), c.problem);
    // Completed for a flight, a derived model still names what it came from.
    table.SettlePressureSensor();
    EXPECT_EQ(TessikCalibrationProblem(table), c.problem);
  }
}

TEST(TessikCalImport, IsKeptAcrossLaterImports) {
  test::TempDir dir;
  test::WriteText(dir.file("a.cal"), "do/dg 8.25\n");
  RocketDB db;
  TessikCalTable table;
  // A fresh record has no calibration loaded.
  EXPECT_TRUE(NeedsTessikCalibration(db));
  ASSERT_TRUE(ImportTessikCalFile(dir.file("a.cal"), table, db).ok());
  EXPECT_EQ(db.TessikCalLoaded, 1);

  // Another flight opened in between resets the record but not the flag.
  ASSERT_TRUE(ImportOldCsv(std::vector<uint8_t>{'1', ',', '2', '\n'}, db).ok());
  db.Reset();
  // Reset keeps TessikCalLoaded, and the table lives outside the record, so its gain is untouched.
  EXPECT_FALSE(NeedsTessikCalibration(db));
  EXPECT_EQ(table.Value(kTessikGainPerG), 8.25);
}

// Even a file that cannot be opened resets the record, and the loaded flag stays 0.
TEST(TessikCalImport, AFileThatCannotBeOpenedResetsTheRecord) {
  test::TempDir dir;
  RocketDB db;
  TessikCalTable table;
  db.DataLoaded = 1;
  db.AppendAccHi(3);
  Status status = ImportTessikCalFile(dir.file("missing.cal"), table, db);
  EXPECT_EQ(status.error, "Cannot open file: " + dir.file("missing.cal"));
  EXPECT_EQ(db.DataLoaded, 0);
  EXPECT_TRUE(db.AccHi.empty());
  EXPECT_EQ(db.TessikCalLoaded, 0);
}

// Texts are compared character for character, line breaks included; the accel gain prints with
// four decimals.
TEST(ImportMessages, CarryTheirExactTexts) {
  EXPECT_EQ(TessikFileSizeMessage(8195).text,
            "I do not unnderstand a data file with 8195 bytes!\nI was expecting 8196 bytes.\n");
  EXPECT_EQ(TessikFileSizeMessage(8195).caption, "Error.");
  EXPECT_EQ(TessikCalLoadedMessage(8.25).text, "Tessik calibration loaded.  Accel gain is 8.2500");
  EXPECT_EQ(TessikCalLoadedMessage(8.25).caption, "File loaded.");
  EXPECT_EQ(TessikNeedsCalMessage().caption, "Tessik File Loaded.");
  EXPECT_EQ(CannotOpenFileMessage("x.dat").text, "Cannot open file: x.dat");
}

} // namespace
} // namespace kavro
