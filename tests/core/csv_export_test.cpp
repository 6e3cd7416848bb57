/*
 * Tests the two CSV writers against hand-built records. The raw export writes one line per AccHi
 * sample with the stored integers. The interpreted export writes the chosen columns, in the chosen
 * units, for the samples inside a time window. Numbers and times must round exactly as the C
 * library's printf rounds the same values, whatever the locale. Writing to a path replaces the
 * whole file and leaves no other files beside it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include "core/csv_export.h"
#include "sim/flight_generator.h"
#include "support/test_support.h"

namespace kavro {
namespace {

using Column = InterpretedExportOptions::Column;

// The four interpreted series in column order after MET.
struct Series {
  std::vector<float> acc, vel, ialt, palt;
};

// SampleCount follows the acceleration series, so acc sets the number of interpreted lines, and
// shorter series give empty fields.
void Fill(RocketDB& db, float period, const Series& series) {
  db.SamplePeriod = period;
  db.Acceleration = series.acc;
  db.Velocity = series.vel;
  db.InertialAltitude = series.ialt;
  db.BaroAltitude = series.palt;
  db.SampleCount = static_cast<int32_t>(series.acc.size());
}

// A flight of `count` samples whose every value is its sample index.
void FillCounting(RocketDB& db, float period, int count) {
  std::vector<float> values(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    values[static_cast<size_t>(i)] = static_cast<float>(i);
  Fill(db, period, {values, values, values, values});
}

// An end time of 1e6 s keeps every sample of these short flights inside the window.
InterpretedExportOptions OnlyColumn(Column column, int unit) {
  InterpretedExportOptions options;
  options.columns.fill(false);
  options.columns[column] = true;
  options.units[column] = unit;
  options.endTime = 1e6f;
  return options;
}

// Splits at each line feed, so the header is element 0 and sample k is element k + 1; the test
// fails if text follows the last line feed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "text does not end with a line feed";
  return lines;
}

// MET is the sample index times the period, to three decimals; 0xE4 is written as 228 and 0x80 as
// 128, in decimal.
TEST(RawCsv, WritesHeaderAndOneLinePerAccHiSample) {
  RocketDB db;
  db.SamplePeriod = 0.005f;
  db.AccHi = {512, 1023, 0};
  db.AccBaroLo = {0xE4, 0x20, 2};
  db.BaroHi = {700, 699, 698};
  db.State = {0x80, 1, 4};
  EXPECT_EQ(FormatRawCsv(db), "MET,Acc(HI),Acc/Baro(LO),Baro(HI),State\n"
                              "0.000,512,228,700,128\n"
                              "0.005,1023,32,699,1\n"
                              "0.010,0,2,698,4\n");
}

// The number of rows follows AccHi, not the longest series, and a record with no samples still
// gets its header.
TEST(RawCsv, ShorterSeriesGiveEmptyFieldsAndEmptyRecordGivesHeaderOnly) {
  RocketDB db;
  EXPECT_EQ(FormatRawCsv(db), "MET,Acc(HI),Acc/Baro(LO),Baro(HI),State\n");

  db.SamplePeriod = 0.1f;
  db.AccHi = {1, 2, 3};
  db.AccBaroLo = {4, 5};
  db.BaroHi = {6};
  EXPECT_EQ(FormatRawCsv(db), "MET,Acc(HI),Acc/Baro(LO),Baro(HI),State\n"
                              "0.000,1,4,6,\n"
                              "0.100,2,5,,\n"
                              "0.200,3,,,\n");
}

// The Acc column divides by 32.15 to give G, so 1.23 * 32.15 comes back as 1.23. The header names
// stay space-separated, with a trailing space.
TEST(InterpretedCsv, AllColumnsInDefaultUnits) {
  RocketDB db;
  Fill(db, 0.01f, {{1.23f * 32.15f, 32.15f}, {4.56f, -3.5f}, {7.89f, 0}, {10.11f, 1234.567f}});
  EXPECT_EQ(FormatInterpretedCsv(db, DefaultExportOptions(db)), "# MET Acc Vel iAlt pAlt \n"
                                                                "0.000,1.23,4.56,7.89,10.11\n"
                                                                "0.010,1.00,-3.50,0.00,1234.57\n");
}

// Unit 0 of Acc is G, unit 1 keeps ft/s/s and unit 2 multiplies by 0.3048 (32.15 * 0.3048 = 9.80).
// The other columns in unit 1 also multiply by 0.3048, except MET, which writes the sample index.
TEST(InterpretedCsv, EachColumnInEachUnit) {
  struct Case {
    Column column;
    int unit;
    float value;
    const char* header;
    const char* written;
  };
  const Case cases[] = {
      {Column::Met, 0, 0, "# MET \n", "0.070"},
      {Column::Met, 1, 0, "# MET \n", "7"},
      {Column::Acc, 0, 32.15f, "# Acc \n", "1.00"},
      {Column::Acc, 0, -64.3f, "# Acc \n", "-2.00"},
      {Column::Acc, 1, 32.15f, "# Acc \n", "32.15"},
      {Column::Acc, 2, 32.15f, "# Acc \n", "9.80"},
      {Column::Vel, 0, 100.004f, "# Vel \n", "100.00"},
      {Column::Vel, 1, 100, "# Vel \n", "30.48"},
      {Column::IAlt, 0, 2500.5f, "# iAlt \n", "2500.50"},
      {Column::IAlt, 1, 2500.5f, "# iAlt \n", "762.15"},
      {Column::PAlt, 0, -12.345f, "# pAlt \n", "-12.35"},
      {Column::PAlt, 1, 1000, "# pAlt \n", "304.80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << " unit " << c.unit);
    RocketDB db;
    std::vector<float> values(8, 0.0f);
    values[7] = c.value;
    Fill(db, 0.01f, {values, values, values, values});
    auto options = OnlyColumn(c.column, c.unit);
    // With a 0.01 s period, a start of 0.07 s keeps only sample 7, which holds the test value, so
    // there is exactly one data line.
    options.startTime = 0.07f;
    EXPECT_EQ(FormatInterpretedCsv(db, options), std::string(c.header) + c.written + "\n");
  }
}

// Formats a one-sample flight in G and returns its only data line.
std::string GsLine(float feetPerSecond2) {
  RocketDB db;
  Fill(db, 0.01f, {{feetPerSecond2}, {}, {}, {}});
  return Lines(FormatInterpretedCsv(db, OnlyColumn(Column::Acc, 0))).at(1);
}

TEST(InterpretedCsv, GsAreRoundedFromTheExactExtendedPrecisionValue) {
  // 3395.84375 ft/s/s is 105.625 G plus a few extended-precision units:
  // rounding through double would make it an exact tie and give 105.62.
  EXPECT_EQ(GsLine(3395.84375f), "105.63");
  EXPECT_EQ(GsLine(-4762.21875f), "-148.13");
  // A negative value that rounds to zero keeps its minus sign, as printf does.
  EXPECT_EQ(GsLine(-0.01f), "-0.00");
  EXPECT_EQ(GsLine(0.0f), "0.00");
  EXPECT_EQ(GsLine(-0.0f), "-0.00");

  EXPECT_EQ(GsLine(std::numeric_limits<float>::infinity()), "inf");
}

// The reference text from snprintf; 64 characters hold even %.2f of 3.4e38, which has 39 digits
// before the point.
std::string Printf(const char* format, auto value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Values near the rounding ties of every column, ordinary ones, and extremes.
std::vector<float> AwkwardValues() {
  std::vector<float> values;
  // Steps of an eighth put values on exact ties of the second decimal, such as 0.125. Scaled by
  // 32.15 they become ties of the G column, and divided by 0.3048 they become ties of the metric
  // columns.
  for (int eighths = -40000; eighths <= 40000; eighths += 7) {
    values.push_back(static_cast<float>(eighths / 8.0 * 32.15));
    values.push_back(static_cast<float>(eighths / 8.0));
    values.push_back(static_cast<float>(eighths / 8.0 / 0.3048));
  }
  // The sine of k times 10 to a power from -4 to 7 spreads the values over many magnitudes and
  // both signs.
  for (int k = 1; k < 20000; ++k)
    values.push_back(static_cast<float>(std::sin(k) * std::pow(10.0, k % 12 - 4)));
  for (float extreme : {3.0e38f, -3.4e38f, 1e20f, 1e-30f, -1e-45f, 0.005f, 0.015f, -0.0f})
    values.push_back(extreme);
  return values;
}

TEST(InterpretedCsv, NumbersRoundAsTheCLibraryRoundsTheSameValues) {
  const std::vector<float> values = AwkwardValues();
  RocketDB db;
  Fill(db, 0.01f, {values, values, values, values});
  struct Case {
    Column column;
    int unit;
    std::string (*expected)(float);
  };
  const Case cases[] = {
      {Column::Acc, 0,
       [](float v) { return Printf("%.2Lf", static_cast<double>(v) * 0.03110419906687403L); }},
      {Column::Acc, 1, [](float v) { return Printf("%.2f", static_cast<double>(v)); }},
      {Column::Acc, 2, [](float v) { return Printf("%.2f", static_cast<double>(v) * 0.3048); }},
      {Column::Vel, 0, [](float v) { return Printf("%.2f", static_cast<double>(v)); }},
      {Column::IAlt, 1, [](float v) { return Printf("%.2f", static_cast<double>(v) * 0.3048); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << " unit " << c.unit);
    const auto lines = Lines(FormatInterpretedCsv(db, OnlyColumn(c.column, c.unit)));
    // One header line plus one line for each value, since SampleCount follows the acc series.
    ASSERT_EQ(lines.size(), values.size() + 1);
    for (size_t i = 0; i < values.size(); ++i)
      ASSERT_EQ(lines[i + 1], c.expected(values[i])) << "for " << values[i];
  }
}

TEST(CsvExport, TimesRoundAsTheCLibraryRoundsThem) {
  // Periods that are exact in binary, such as 0.0625, and ones that are not, such as 0.01 and
  // 3.3e-3. The expected MET is i * period in double, printed with %.3f.
  for (float period : {0.0625f, 0.005f, 0.01f, 0.02f, 0.05f, 0.1f, 0.0005f, 3.3e-3f, 1e-7f}) {
    SCOPED_TRACE(period);
    RocketDB db;
    FillCounting(db, period, 16384);
    // The raw export needs AccHi as long as the flight, because its rows follow AccHi.
    db.AccHi = db.AccBaroLo = db.BaroHi = db.State = IntSeries(16384, 0);
    const auto raw = Lines(FormatRawCsv(db));
    const auto interpreted = Lines(FormatInterpretedCsv(db, OnlyColumn(Column::Met, 0)));
    ASSERT_EQ(raw.size(), 16385u);
    ASSERT_EQ(interpreted.size(), 16385u);
    for (size_t i = 0; i < 16384; ++i) {
      const std::string time = Printf("%.3f", static_cast<double>(i) * period);
      ASSERT_EQ(interpreted[i + 1], time);
      ASSERT_EQ(raw[i + 1], time + ",0,0,0,0");
    }
  }
}

// With no column the header is "# " and each sample still gets an empty line.
TEST(InterpretedCsv, NoColumnGivesOneEmptyLinePerSample) {
  RocketDB db;
  FillCounting(db, 0.5f, 3);
  auto options = DefaultExportOptions(db);
  options.columns.fill(false);
  EXPECT_EQ(FormatInterpretedCsv(db, options), "# \n\n\n\n");
}

TEST(InterpretedCsv, MissingElementsOfShorterSeriesGiveEmptyFields) {
  RocketDB db;
  Fill(db, 0.25f, {{32.15f, 32.15f, 32.15f}, {1, 2}, {5}, {7, 8, 9}});
  auto options = DefaultExportOptions(db);
  EXPECT_EQ(FormatInterpretedCsv(db, options), "# MET Acc Vel iAlt pAlt \n"
                                               "0.000,1.00,1.00,5.00,7.00\n"
                                               "0.250,1.00,2.00,,8.00\n"
                                               "0.500,1.00,,,9.00\n");
  options.columns[Column::PAlt] = false;
  options.units[Column::Met] = 1;
  options.delimiter = "\t";
  // In MET unit 1 the last sample is index 2, and the missing Vel and iAlt values leave two empty
  // fields after 1.00.
  EXPECT_EQ(Lines(FormatInterpretedCsv(db, options)).back(), "2\t1.00\t\t");
}

TEST(InterpretedCsv, DelimiterSeparatesFieldsButNotHeaderNames) {
  RocketDB db;
  // 64.3 ft/s/s is 2.00 G. The delimiter goes between fields, but the header always uses spaces.
  Fill(db, 0.5f, {{64.3f}, {-1}, {2}, {3}});
  auto options = DefaultExportOptions(db);
  options.columns[Column::Vel] = false;
  for (const char* delimiter : {"\t", " ", ";"}) {
    options.delimiter = delimiter;
    const std::string d = delimiter;
    EXPECT_EQ(FormatInterpretedCsv(db, options),
              "# MET Acc iAlt pAlt \n0.000" + d + "2.00" + d + "2.00" + d + "3.00\n");
  }
}

TEST(InterpretedCsv, DefaultOptionsCoverTheWholeFlight) {
  RocketDB db;
  FillCounting(db, 0.005f, 1000);
  const auto options = DefaultExportOptions(db);
  EXPECT_EQ(options.columns, (std::array<bool, 5>{true, true, true, true, true}));
  EXPECT_EQ(options.units, (std::array<int, 5>{0, 0, 0, 0, 0}));
  EXPECT_EQ(options.delimiter, ",");
  EXPECT_EQ(options.startTime, 0.0f);
  // The default end time is the sample count times the period: 1000 * 0.005 = 5 s.
  EXPECT_EQ(options.endTime, 1000.0f * 0.005f);

  const auto lines = Lines(FormatInterpretedCsv(db, options));
  ASSERT_EQ(lines.size(), 1001u);
  EXPECT_EQ(lines[1], "0.000,0.00,0.00,0.00,0.00");
  // The last sample, 999, is at 999 * 0.005 = 4.995 s, and 999 / 32.15 gives 31.07 G.
  EXPECT_EQ(lines[1000], "4.995,31.07,999.00,999.00,999.00");
}

// The cases show that the window runs from start / period to end / period, each rounded down to a
// sample index and kept within the flight. For example, 1.2499 / 0.0625 = 19.998 gives 19 at
// either end. A start after the end, or a NaN end, gives no lines; a NaN start counts as sample 0.
TEST(InterpretedCsv, TimeWindowChoosesTheSamples) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  struct Case {
    float start, end;
    int first, last; // -1: no data line
  };
  // 40 samples at 0.0625 s: the last is number 39 at 2.4375 s.
  const Case cases[] = {
      {0, 2.5f, 0, 39},        {1.25f, 2.5f, 20, 39},
      {1.2499f, 2.5f, 19, 39}, {0, 1.25f, 0, 20},
      {0, 1.2499f, 0, 19},     {0, 1000, 0, 39},
      {2.4375f, 3, 39, 39},    {2.5f, 3, -1, -1},
      {-5, 0.125f, 0, 2},      {1, 0.5f, -1, -1},
      {0, -1, -1, -1},         {-3e38f, 3e38f, 0, 39},
      {3e38f, 3e38f, -1, -1},  {kNaN, 0.0625f, 0, 1},
      {0, kNaN, -1, -1},       {-kInfinity, kInfinity, 0, 39},
  };
  RocketDB db;
  FillCounting(db, 0.0625f, 40);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.start << " to " << c.end);
    auto options = OnlyColumn(Column::Met, 1);
    options.startTime = c.start;
    options.endTime = c.end;
    std::string expected = "# MET \n";
    for (int i = c.first; c.first >= 0 && i <= c.last; ++i)
      expected += std::to_string(i) + "\n";
    EXPECT_EQ(FormatInterpretedCsv(db, options), expected);
  }

  auto options = DefaultExportOptions(db);
  options.startTime = 1.25f;
  // A start of 1.25 s begins at sample 20, where 20 / 32.15 gives 0.62 G.
  EXPECT_EQ(Lines(FormatInterpretedCsv(db, options)).at(1), "1.250,0.62,20.00,20.00,20.00");
}

TEST(InterpretedCsv, NoUsableSamplePeriodGivesHeaderOnly) {
  // A period that is zero, negative, NaN or infinite cannot place any sample in time, so only the
  // header is written, as it is for an empty record.
  for (float period : {0.0f, -0.01f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(period);
    RocketDB db;
    FillCounting(db, period, 5);
    auto options = DefaultExportOptions(db);
    options.endTime = 10;
    EXPECT_EQ(FormatInterpretedCsv(db, options), "# MET Acc Vel iAlt pAlt \n");
  }
  RocketDB empty;
  EXPECT_EQ(FormatInterpretedCsv(empty, DefaultExportOptions(empty)), "# MET Acc Vel iAlt pAlt \n");
}

TEST(CsvExport, GeneratedFlightExportsEverySample) {
  RocketDB db;
  sim::FlightPlan plan;
  plan.sampleCount = 3000;
  sim::GenerateFlight(plan, db);
  db.Interpret();
  ASSERT_GT(db.SampleCount, 0);

  const auto raw = Lines(FormatRawCsv(db));
  EXPECT_EQ(raw.size(), db.AccHi.size() + 1);
  EXPECT_EQ(raw[1].rfind("0.000,", 0), 0u);

  auto options = DefaultExportOptions(db);
  options.units[Column::Met] = 1;
  const auto interpreted = Lines(FormatInterpretedCsv(db, options));
  // Interpreted lines follow SampleCount, while raw lines follow AccHi; with MET in unit 1 the
  // last line starts with the last index.
  ASSERT_EQ(interpreted.size(), static_cast<size_t>(db.SampleCount) + 1);
  EXPECT_EQ(interpreted.back().substr(0, interpreted.back().find(',')),
            std::to_string(db.SampleCount - 1));
}

// Restores the process-wide C and C++ locales when the test ends.
class LocaleGuard {
public:
  // A default-constructed std::locale is a copy of the current global C++ locale, so both the C
  // and the C++ locales are saved here.
  LocaleGuard() : cLocale_(std::setlocale(LC_ALL, nullptr)), cppLocale_() {}
  ~LocaleGuard() {
    std::setlocale(LC_ALL, cLocale_.c_str());
    std::locale::global(cppLocale_);
  }

private:
  std::string cLocale_;
  std::locale cppLocale_;
};

TEST(CsvExport, OutputIsTheSameInADecimalCommaLocale) {
  RocketDB db;
  Fill(db, 0.005f, {{1234.5f, -2.25f}, {-0.5f, 1e6f}, {3.25f, 7}, {1.0f / 3, 9}});
  db.AccHi = {512, 1023};
  db.AccBaroLo = {3, 4};
  db.BaroHi = {100, 1000};
  db.State = {0, 4};
  auto options = DefaultExportOptions(db);
  auto imperial = options;
  imperial.units = {0, 1, 0, 0, 0};
  auto metric = options;
  metric.units = {1, 2, 1, 1, 1};
  auto formatAll = [&] {
    return FormatRawCsv(db) + FormatInterpretedCsv(db, options) +
           FormatInterpretedCsv(db, imperial) + FormatInterpretedCsv(db, metric);
  };

  LocaleGuard guard;
  std::setlocale(LC_ALL, "C");
  std::locale::global(std::locale::classic());
  const std::string inC = formatAll();
  // Confirms that the reference run used a decimal point, so the comparison below can catch a
  // decimal comma.
  ASSERT_NE(inC.find("0.005,"), std::string::npos);

  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
    GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  std::locale::global(std::locale("de_DE.UTF-8"));
  // Both the C and the C++ global locales are switched, so a formatter using either one would show
  // the comma.
  EXPECT_EQ(formatAll(), inC);
}

TEST(CsvExport, WritersReplaceTheTargetFile) {
  test::TempDir dir;
  RocketDB db;
  FillCounting(db, 0.1f, 3);
  db.AccHi = {1, 2};
  db.AccBaroLo = db.BaroHi = db.State = {0, 0};
  const std::string path = dir.file("flight.csv");
  // A longer file already at the path shows that the writers do not leave its tail behind.
  test::WriteText(path, "an older, longer export that must go away\n");

  ASSERT_EQ(WriteRawCsv(db, path).error, "");
  EXPECT_EQ(test::ReadText(path), FormatRawCsv(db));
  const auto options = DefaultExportOptions(db);
  ASSERT_EQ(WriteInterpretedCsv(db, options, path).error, "");
  EXPECT_EQ(test::ReadText(path), FormatInterpretedCsv(db, options));
  // Only the target is left in the folder after both writes.
  EXPECT_EQ(test::ListFolder(dir.path()), std::vector<std::string>{"flight.csv"});
}

TEST(CsvExport, UnwritableTargetIsReportedAndLeavesNothingBehind) {
  test::TempDir dir;
  RocketDB db;
  FillCounting(db, 0.1f, 3);
  db.AccHi = db.AccBaroLo = db.BaroHi = db.State = {1, 2, 3};
  const auto options = DefaultExportOptions(db);

  const std::string missingFolder = dir.file("missing/flight.csv");
  for (const Status& status :
       {WriteRawCsv(db, missingFolder), WriteInterpretedCsv(db, options, missingFolder)}) {
    // Both writers report the target path followed by ": cannot create: " when the folder does not
    // exist.
    EXPECT_EQ(status.error.rfind(missingFolder + ": cannot create: ", 0), 0u) << status.error;
  }

  // A folder where the file should go cannot be replaced; it keeps its
  // contents and no temporary file is left next to it.
  const std::string folder = dir.file("taken.csv");
  std::filesystem::create_directory(folder);
  test::WriteText(folder + "/inside", "kept");
  for (const Status& status : {WriteRawCsv(db, folder), WriteInterpretedCsv(db, options, folder)})
    EXPECT_EQ(status.error.rfind(folder + ": ", 0), 0u) << status.error;
  EXPECT_EQ(test::ListFolder(dir.path()), std::vector<std::string>{"taken.csv"});
  EXPECT_EQ(test::ReadText(folder + "/inside"), "kept");
}

} // namespace
} // namespace kavro
