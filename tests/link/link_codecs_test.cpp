/*
 * Tests the link's pure codecs without a port or engine: altitude to barometric counts, profile
 * fields from text, delay steps and 5 ms counts, status and version texts, calibration results and
 * refusal messages, settings-byte names and the firmware header. Each test compares exact numbers
 * or strings, so any change in wording, rounding or byte order fails here. The Header helper
 * builds a firmware header image in memory for the two firmware tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "link/altimeter_texts.h"
#include "link/calibration.h"
#include "link/firmware_header.h"
#include "link/profile_codec.h"
#include "link/settings_byte_names.h"
#include "support/test_support.h"

namespace kavro {
namespace {

TEST(ProfileCodec, BaroCountsFallWithAltitude) {
  // Sea level gives 943 counts and 500 ft gives 923, so counts shrink as altitude grows.
  EXPECT_EQ(BaroCountsForAltitude(0), 943);
  EXPECT_EQ(BaroCountsForAltitude(500), 923);
  EXPECT_LT(BaroCountsForAltitude(10000), BaroCountsForAltitude(5000));
}

TEST(ProfileCodec, EveryAltitudeHasCountsButAProfileHoldsOnlySome) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    int32_t feet;
    int32_t counts;
    bool fits;
  };
  // Far below sea level the counts stop at the integer's end; 145366 ft is the
  // last altitude with any pressure left.
  const Case cases[] = {
      {kMin, kMax, false},   {-1, 943, false},      {0, 943, true},
      {45268, 0, true},      {45269, -1, false},    {65535, -108, false},
      {145366, -155, false}, {145367, -155, false}, {kMax, -155, false},
  };
  // Both functions are checked at the same altitude; in the table an altitude fits just where
  // neither it nor its counts are negative, so -1 ft (943 counts) and 45269 ft (-1 counts) both
  // fail.
  for (const Case& c : cases) {
    EXPECT_EQ(BaroCountsForAltitude(c.feet), c.counts) << c.feet;
    EXPECT_EQ(ProfileAltitudeFits(c.feet), c.fits) << c.feet;
  }
  // The constant itself fits and one foot above it does not, pinning it to the edge of the range.
  EXPECT_TRUE(ProfileAltitudeFits(kHighestProfileAltitudeFeet));
  EXPECT_FALSE(ProfileAltitudeFits(kHighestProfileAltitudeFeet + 1));
}

TEST(ProfileCodec, FieldsBecomeTheProfileRecord) {
  Profile2Fields fields;
  fields.apogeeDelay = " 1.5s";
  fields.apogeeAltitude = "abc"; // no number reads as 0
  fields.mainAltitude = "-20x";
  fields.rateIndex = 4;
  // The texts are read by their leading number: " 1.5s" gives 1.5 and "-20x" gives -20, while
  // "abc" gives 0, whose counts are the sea-level 943; rate index 4 gives a sample rate of 10.
  Profile p = ProfileFromFields(fields);
  EXPECT_EQ(p.SampleRate, 10);
  EXPECT_EQ(p.ApogeeMode, kApogee);
  EXPECT_FLOAT_EQ(p.ApogeeDelay, 1.5f);
  EXPECT_EQ(p.ApogeeAltitude, 0);
  EXPECT_EQ(p.ApogeeBaroCounts, 943);
  EXPECT_EQ(p.MainMode, kAltitudeDown);
  EXPECT_EQ(p.MainAltitude, -20);
  auto q = ProfileWireQuantities(p);
  EXPECT_EQ(q[2], 1); // 300 = 0x012C
  // 44 is 0x2C, the low byte that follows the high byte 1.
  EXPECT_EQ(q[3], 44);
  EXPECT_EQ(q[12], -20); // the low part keeps the sign and is answered "N"
}

TEST(ProfileCodec, DelaySpinButtonsStepAndClamp) {
  const std::tuple<const char*, bool, const char*> cases[] = {
      {"0.0", true, "0.1"},     {"0.2", true, "0.3"},    {"799.95", true, "800.0"},
      {"0.05", false, "0.0"},   {"12.6", false, "12.5"}, {"junk", true, "0.1"},
      {"799.9", true, "800.0"}, {"1e1", false, "9.9"},
  };
  // Steps move by 0.1 and stop at 0.0 and 800.0, so "0.05" down gives "0.0" and "799.95" up gives
  // "800.0"; "junk" reads as 0 and steps up to "0.1", and "1e1" reads as 10 and steps down to
  // "9.9".
  for (const auto& [text, up, expected] : cases)
    EXPECT_EQ(up ? DelayStepUp(text) : DelayStepDown(text), expected) << text;
  // Unlike the step results, which keep one decimal, a whole value prints with no decimal point.
  EXPECT_EQ(RealToText(0), "0");
  EXPECT_EQ(RealToText(12.5), "12.5");
}

TEST(ProfileCodec, RatesAndLatchTimes) {
  EXPECT_EQ(SampleRateIndex(50), 2);
  EXPECT_EQ(SampleRateIndex(75), -1);
  EXPECT_STREQ(kRecordingTimeTexts[4], "(1638 Seconds)");
  EXPECT_FLOAT_EQ(LatchTimeFromCount(0xFFFF), 0.25f);
  EXPECT_FLOAT_EQ(LatchTimeFromCount(200), 1.0f);
  // A count is seconds over 0.005: 0.25 s gives 50, and -0.0149 s gives -2.98, which becomes -2
  // (toward zero).
  EXPECT_EQ(FiveMsCount(0.25), 50);
  EXPECT_EQ(FiveMsCount(-0.0149), -2);
  // Values past the int32 range saturate at its ends, and NaN gives 0.
  EXPECT_EQ(FiveMsCount(1e300), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(FiveMsCount(-HUGE_VAL), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(FiveMsCount(std::nan("")), 0);
  // Fitting counts run from 0 to 65535: 327.675 s is 65535 counts and fits, 327.68 s would be
  // 65536, and -0.005 s would be -1.
  for (double fits : {0.0, 0.004, 327.675})
    EXPECT_TRUE(FiveMsCountFits(fits)) << fits;
  for (double doesNot : {-0.005, 327.68, HUGE_VAL, std::nan("")})
    EXPECT_FALSE(FiveMsCountFits(doesNot)) << doesNot;
}

TEST(AltimeterTexts, PyroStatusDecodesAsTheStatusWindowShowsIt) {
  // The two calls swap which switch is on and which pyro is GOOD, so a mixed-up bit fails one of
  // them.
  PyroStatusTexts t = DecodePyroStatus(0x40, 0x04);
  EXPECT_EQ(t.switch1, "Off");
  EXPECT_EQ(t.switch2, "On");
  EXPECT_EQ(t.apogeePyro, "GOOD");
  EXPECT_EQ(t.mainPyro, "OPEN");
  t = DecodePyroStatus(0x80, 0x02);
  EXPECT_EQ(t.switch1, "On");
  EXPECT_EQ(t.switch2, "Off");
  EXPECT_EQ(t.apogeePyro, "OPEN");
  EXPECT_EQ(t.mainPyro, "GOOD");
}

TEST(AltimeterTexts, VersionMessage) {
  AltimeterReplies db;
  db.HardwareType = 2;
  db.FirmwareMajor = 1;
  db.FirmwareMinor = 5;
  db.AccSensorType = 2;
  db.BaroSensorType = 1;
  db.BuildDate = "Dec  3 2008";
  EXPECT_EQ(VersionInfoText(db), "HW Type:  2\nFW Version:  1.5\nAcc Sensor Type:  2\nBaro Sensor "
                                 "Type:  1\n\nBuild Date:  Dec  3 2008\n");
}

TEST(Calibration, ResultsOfTheExampleSums) {
  // The sums are passed as +1g, 0g, -1g: 64*424 = 27136 is -1g, 64*512 = 32768 is 0g and 64*600 =
  // 38400 is +1g; each step is 5632, and 5632 / 64 = 88.00.
  CalibrationResults r = ComputeCalibration(64 * 600, 64 * 512, 64 * 424);
  EXPECT_EQ(r.text, "-1g=27136    5632\n 0g=32768    5632    88.00\n+1g=38400             88.00");
  using B = std::pair<uint8_t, uint8_t>;
  // Each sum goes out low byte first, so 27136 = 0x6A00 gives 0x14 = 0x00 and 0x15 = 0x6A.
  EXPECT_EQ(r.bytes, (std::array<B, 6>{B{0x14, 0x00}, B{0x15, 0x6A}, B{0x18, 0x00}, B{0x19, 0x96},
                                       B{0x16, 0x00}, B{0x17, 0x80}}));
}

TEST(Calibration, RefusedBytesAreNamedByAddressAndPosition) {
  EXPECT_EQ(
      CalibrationRefusedText({0x19}),
      "The altimeter refused the calibration byte at 0x19 (+1g calibration sum, high byte).\nThe "
      "calibration is not completely stored: calibrate again.");
  // Several refused bytes keep the given order, joined by commas and a final "and", and the text
  // switches from "byte" to "bytes".
  EXPECT_EQ(CalibrationRefusedText({0x14, 0x18, 0x17}),
            "The altimeter refused the calibration bytes at 0x14 (-1g calibration sum, low byte), "
            "0x18 (+1g calibration sum, low "
            "byte) and 0x17 (0g calibration sum, high byte).\nThe calibration is not completely "
            "stored: calibrate "
            "again.");
}

// Builds a 40-byte image filled with 0xEE, so any field read from a wrong offset shows up as 0xEE
// bytes rather than zeros.
std::vector<uint8_t> Header(uint16_t marker, uint16_t checksum, int32_t major, int32_t minor,
                            int32_t hardware, int32_t sensor) {
  std::vector<uint8_t> b(40, 0xEE);
  // Writes the low n bytes of v least significant first, so marker 0x0101 lands as 01 01 at
  // offsets 0 and 1.
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i)
      b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(0, marker, 2);
  put(4, checksum, 2);
  put(16, static_cast<uint32_t>(major), 4);
  put(20, static_cast<uint32_t>(minor), 4);
  put(24, static_cast<uint32_t>(hardware), 4);
  put(28, static_cast<uint32_t>(sensor), 4);
  return b;
}

TEST(SettingsByteNames, EveryRegionOfTheSettingsMemoryIsNamed) {
  const std::pair<uint8_t, const char*> cases[] = {
      {0x20, "sample rate"},
      {0x22, "channel 1 delay, high byte"},
      {0x3E, "channel 2 barometric counts, low byte"},
      {'F', "telemetry channel"},
      {'H', "profile 1 channel 1 latch time, high byte"},
      {'O', "profile 2 channel 2 latch time, low byte"},
      {0x14, "-1g calibration sum, low byte"},
      {0x19, "+1g calibration sum, high byte"},
      {0x13, "settings byte"},
      {0x2F, "settings byte"},
  };
  // The character addresses are plain byte values ('F' is 0x46), and addresses outside every named
  // region, such as 0x13 and 0x2F, fall back to "settings byte".
  for (const auto& [address, name] : cases)
    EXPECT_EQ(SettingsByteName(address), name) << int(address);
}

TEST(FirmwareHeader, ChecksAndTextsOfTheExamples) {
  test::TempDir dir;
  test::WriteBytes(dir.file("fw.kfw"), Header(1, 0x3C4D, 1, 7, 2, 0x21));
  FirmwareHeader h;
  ASSERT_TRUE(ReadFirmwareHeader(dir.file("fw.kfw"), h).ok());
  AltimeterReplies db;
  db.HardwareType = 2;
  db.AccSensorType = 2;
  db.BaroSensorType = 1;
  EXPECT_FALSE(FirmwareIncompatibility(h, db));
  // The sensor value 0x21 shows as 33 after the hardware type, and the checksum prints in
  // lowercase hex.
  EXPECT_EQ(FirmwareConfirmationText(h),
            "This option will load firmware into your VORN\nunit. It must NOT be "
            "interrupted.\nNew FW version:1.7 for 2.33\nChecksum = 0x3c4d\n\nDo you wish to "
            "proceed?");
  db.HardwareType = 3;
  EXPECT_EQ(FirmwareIncompatibility(h, db).value_or(""),
            "The selected firmware file is for hardware type 2.33\nYou have 3.33.\n\nIt is "
            "incompatible.");

  // 31 bytes is one short of the 32-byte header; the error names the path and both sizes.
  test::WriteBytes(dir.file("short.kfw"), std::vector<uint8_t>(31, 1));
  Status shortFile = ReadFirmwareHeader(dir.file("short.kfw"), h);
  EXPECT_EQ(shortFile.error,
            dir.file("short.kfw") + ": 31 bytes is too short for a firmware header of 32 bytes");
  EXPECT_FALSE(ReadFirmwareHeader(dir.file("absent.kfw"), h).ok());
}

TEST(FirmwareHeader, OnlyAMarkerOf1IsTheFileFormat) {
  AltimeterReplies db; // the altimeter the files are built for
  db.HardwareType = 2;
  db.AccSensorType = 2;
  db.BaroSensorType = 1;
  // The marker is the whole first word: 0x0101 is not 1.
  for (uint16_t marker : {0x0000, 0x0002, 0x0101, 0x0100, 0xFFFF}) {
    FirmwareHeader h;
    // Parsing succeeds whatever the marker, and compatibility does not look at it; only
    // FirmwareFormatProblem rejects it, and 0x0100 and 0x0101 show that the high byte counts too.
    ASSERT_TRUE(ParseFirmwareHeader(Header(marker, 0x3C4D, 1, 7, 2, 0x21), h).ok());
    EXPECT_EQ(h.marker, marker);
    EXPECT_FALSE(FirmwareIncompatibility(h, db)) << marker;
    EXPECT_EQ(FirmwareFormatProblem(h).value_or(""), "File is not in valid .kfw format") << marker;
  }
  FirmwareHeader h;
  ASSERT_TRUE(ParseFirmwareHeader(Header(1, 0x3C4D, 1, 7, 2, 0x21), h).ok());
  EXPECT_EQ(h.marker, 1);
  EXPECT_FALSE(FirmwareFormatProblem(h));
}

} // namespace
} // namespace kavro
