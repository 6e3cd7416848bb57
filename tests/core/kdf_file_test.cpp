/*
 * Tests the flight data file format and its file handling. SerializeKdf and ParseKdf are checked
 * against byte images built field by field, and SaveKdfFile with LoadKdfFile against round trips
 * for versions 1 to 3. Loading must refuse bad magic, truncation and bad counts and leave the
 * record empty; an unknown version is accepted but loads nothing. Image writes little-endian words
 * and length-prefixed texts in layout order, and FillSmallFlight with SmallFlightTail gives a
 * record whose whole image can be spelled out. The save tests cover WriteFileAtomically and
 * CheckWritable: permissions from the umask, writing through symbolic links, and keeping an
 * existing file when a write fails, which a forked child with a file-size limit provokes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/file_io.h"
#include "core/kdf_file.h"
#include "core/rocket_db.h"
#include "support/test_support.h"

namespace kavro {
namespace {

using Bytes = std::vector<uint8_t>;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Offsets in a version-2/3 image: head 17, identity 16, configuration 256.
constexpr size_t kV23CountsAt = 289;
// The counts block holds four 32-bit counts, 16 bytes, so the samples start 16 bytes after it: 289
// + 16 = 305, and 49 + 16 = 65 for version 1.
constexpr size_t kV23SamplesAt = 305;
// Offsets in a version-1 image: head 17, calibration 16, timing 16.
constexpr size_t kV1CountsAt = 49;
constexpr size_t kV1SamplesAt = 65;

// Builds expected images field by field, as the layout lists them.
class Image {
public:
  Image& U8(std::initializer_list<uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes);
    return *this;
  }
  // Writes the word least significant byte first: 0x35 becomes 35 00 00 00.
  Image& I32(uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8)
      bytes_.push_back(static_cast<uint8_t>(word >> shift));
    return *this;
  }
  Image& Zeros(size_t count) {
    bytes_.insert(bytes_.end(), count, 0);
    return *this;
  }
  // A text is its 32-bit byte count followed by the bytes, with no terminator, so an empty text is
  // four zero bytes.
  Image& Text(const std::string& text) {
    I32(static_cast<uint32_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  // The head is 17 bytes: the length 9, the nine magic characters, then a 32-bit version word
  // whose lowest byte holds the version.
  Image& Head(uint8_t version) {
    const std::string magic = "Kavro.kdf";
    I32(9);
    bytes_.insert(bytes_.end(), magic.begin(), magic.end());
    return U8({version, 0, 0, 0});
  }
  Bytes bytes() const { return bytes_; }

private:
  Bytes bytes_;
};

// Overwrites four bytes in place with a little-endian word; at + 4 must not pass the end of bytes.
void PutI32(Bytes& bytes, size_t at, uint32_t word) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(word >> (8 * i));
}

// Appends to all four raw series at once so that they stay the same length.
void AddSample(RocketDB& db, int32_t accHi, int32_t accBaroLo, int32_t baroHi, int32_t state) {
  db.AppendAccHi(accHi);
  db.AppendBaroHi(baroHi);
  db.AppendAccBaroLo(accBaroLo);
  db.AppendState(state);
}

// Two samples and a little of everything, small enough to spell out its image.
void FillSmallFlight(RocketDB& db) {
  // Reset first, so no field set by an earlier test leaks into the image.
  db.Reset();
  db.HardwareType = 2;
  db.FirmwareMajor = 1;
  db.FirmwareMinor = 42;
  db.AccSensorType = 3;
  db.BaroSensorType = 5;
  db.SetConfigByte(0, 0x11);
  db.SetConfigByte(255, 0x22);
  db.BaroPadCounts = 600;
  db.OneGCounts = 512.5f;
  db.MinusOneGCounts = 400.25f;
  db.PlusOneGCounts = 600.75f;
  db.AccGain = 50;
  db.SamplePeriod = 0.01f;
  db.WeightUnits = 0;
  db.AuxUnits = 1;
  db.PropellantUnits = 0;
  db.RocketLength = 48.5f;
  db.RocketDiameter = 2.6f;
  db.RocketWeight = 1.25f;
  db.MotorTotalMass = 0.5f;
  db.PropellantMass = 0.25f;
  db.RocketName = "Ro";
  db.LaunchDate = "d";
  db.RocketDescription = {"a", "b"};
  // Rows 1 and 14 are the first and last rows SmallFlightTail writes; rows 2 to 13 stay empty.
  db.MotorRows[1] = {"H128", "1"};
  db.MotorRows[14] = {"", "y"};
}

// The bytes after the samples for FillSmallFlight's record: the units words, the float fields as
// 32-bit patterns, then the texts. Each string list is written with CR LF after every line, so
// {"a", "b"} becomes "a\r\nb\r\n" and {"", "y"} becomes "\r\ny\r\n".
Image SmallFlightTail() {
  Image tail;
  tail.I32(0).I32(1).I32(0).I32(0);
  tail.I32(0x42420000).I32(0x40266666).I32(0x3fa00000).I32(0x42960000);
  tail.I32(0x3f000000).I32(0x3e800000).I32(0x41f1c28f).I32(0);
  tail.Text("Ro").Text("").Text("d").Text("a\r\nb\r\n").Text("");
  tail.Text("H128\r\n1\r\n");
  for (int row = 2; row <= 13; ++row)
    tail.Text("");
  tail.Text("\r\ny\r\n");
  return tail;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// size must not exceed bytes.size().
Bytes Prefix(const Bytes& bytes, size_t size) {
  return Bytes(bytes.begin(), bytes.begin() + size);
}

// What a refused load must leave: every series and text empty, version and hardware 0, and the
// launch pressure back at its 30.22 default.
void ExpectEmpty(const RocketDB& db) {
  EXPECT_FALSE(db.DataLoaded);
  EXPECT_EQ(db.SourceVersion, 0);
  EXPECT_TRUE(db.AccHi.empty());
  EXPECT_TRUE(db.BaroHi.empty());
  EXPECT_TRUE(db.AccBaroLo.empty());
  EXPECT_TRUE(db.State.empty());
  EXPECT_EQ(db.HardwareType, 0);
  EXPECT_EQ(db.GetConfigByte(0), 0);
  EXPECT_TRUE(db.RocketName.empty());
  EXPECT_TRUE(db.RocketDescription.empty());
  EXPECT_TRUE(db.MotorRows[1].empty());
  EXPECT_FLOAT_EQ(db.LaunchPressure, 30.22f);
}

TEST(KdfLayout, Version3ImageIsByteExact) {
  RocketDB db;
  FillSmallFlight(db);
  AddSample(db, 1000, 0xC4, 512, 0x80);
  AddSample(db, -2, 0x25, 70000, 4); // 70000 keeps only its low 16 bits

  Image expected;
  // Hardware 2 and firmware 1.42, then one word with the accelerometer type 3 and the barometer
  // type 5 as its two nibbles.
  expected.Head(3).I32(2).I32(1).I32(42).I32(0x35);
  // The 256 configuration bytes, with only the first and the last set.
  expected.U8({0x11}).Zeros(254).U8({0x22});
  // One count per series, all 2 here.
  expected.I32(2).I32(2).I32(2).I32(2);
  // A version-2/3 sample is four 16-bit little-endian values in the order AccHi, AccBaroLo,
  // BaroHi, State: 1000 is E8 03, -2 is FE FF, and 70000 keeps 0x1170.
  expected.U8({0xE8, 0x03, 0xC4, 0x00, 0x00, 0x02, 0x80, 0x00});
  expected.U8({0xFE, 0xFF, 0x25, 0x00, 0x70, 0x11, 0x04, 0x00});
  Bytes image = Concat(expected.bytes(), SmallFlightTail().bytes());
  EXPECT_EQ(SerializeKdf(db, 3), image);

  RocketDB loaded;
  bool accepted = false;
  ParseResult result = ParseKdf(image, loaded, &accepted);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(result.error, "");
  EXPECT_TRUE(loaded.DataLoaded);
  EXPECT_EQ(loaded.SourceVersion, 3);
  EXPECT_EQ(loaded.AccSensorType, 3);
  EXPECT_EQ(loaded.BaroSensorType, 5);
  EXPECT_EQ(loaded.FirmwareMinor, 42);
  EXPECT_EQ(loaded.ConfigImage, db.ConfigImage);
  EXPECT_EQ(loaded.AccHi, (IntSeries{1000, -2}));
  EXPECT_EQ(loaded.BaroHi, (IntSeries{512, 0x1170}));
  EXPECT_EQ(loaded.AccBaroLo, (IntSeries{0xC4, 0x25}));
  EXPECT_EQ(loaded.State, (IntSeries{0x80, 4}));
  EXPECT_EQ(loaded.RocketDescription, (StringList{"a", "b"}));
  EXPECT_TRUE(loaded.Comments.empty());
  EXPECT_EQ(loaded.MotorRows[1], (StringList{"H128", "1"}));
  EXPECT_EQ(loaded.MotorRows[14], (StringList{"", "y"}));
  // The calibration is not part of a version-3 file.
  EXPECT_EQ(loaded.OneGCounts, 0.0f);
}

// Version 1 writes calibration and timing floats in place of the identity and configuration, and
// packs each sample into four bytes: AccHi's top eight bits, the AccBaroLo byte, BaroHi's top
// eight bits and the state.
TEST(KdfLayout, Version1ImagePacksFourBytesPerSample) {
  RocketDB db;
  db.BaroPadCounts = 600;
  db.OneGCounts = 512.5f;
  db.MinusOneGCounts = 400.25f;
  db.PlusOneGCounts = 600.75f;
  db.AccGain = 50;
  db.SamplePeriod = 0.01f;
  db.HardwareType = 3; // not stored in version 1
  // AccHi 1023 and BaroHi 766 carry their low bits (3 and 2) in the middle
  // byte, next to the drogue flag 0x20.
  AddSample(db, 1023, 0xE8, 766, 5);
  AddSample(db, 4, 0x04, 1, 0);

  Image expected;
  expected.Head(1).I32(0x44160000).I32(0x44002000).I32(0x43c82000).I32(0x44163000);
  expected.I32(0x42480000).I32(0x3c23d70a).I32(0).I32(0);
  expected.I32(2).I32(2).I32(2).I32(2);
  // The second sample packs 4 as top byte 1 with low bits 0, and 1 as top byte 0 with low bits 1,
  // carried by 0x04.
  expected.U8({0xFF, 0xE8, 0xBF, 0x05, 0x01, 0x04, 0x00, 0x00});
  // The tail of a fresh record: units 1, 75 °F, 30.22 inHg, every text empty.
  expected.I32(1).I32(1).I32(1).I32(0);
  expected.I32(0).I32(0).I32(0).I32(0x42960000);
  expected.I32(0).I32(0).I32(0x41f1c28f).I32(0);
  for (int text = 0; text < 19; ++text)
    expected.I32(0);
  Bytes image = SerializeKdf(db, 1);
  EXPECT_EQ(image, expected.bytes());

  RocketDB loaded;
  // Version 1 stores neither sensor types nor hardware, so loading sets both sensor types to 1 and
  // the hardware to 0.
  ASSERT_TRUE(ParseKdf(image, loaded).ok());
  EXPECT_EQ(loaded.SourceVersion, 1);
  EXPECT_EQ(loaded.AccHi, (IntSeries{1023, 4}));
  EXPECT_EQ(loaded.AccBaroLo, (IntSeries{0xE8, 0x04}));
  EXPECT_EQ(loaded.BaroHi, (IntSeries{766, 1}));
  EXPECT_EQ(loaded.State, (IntSeries{5, 0}));
  EXPECT_EQ(loaded.AccSensorType, 1);
  EXPECT_EQ(loaded.BaroSensorType, 1);
  EXPECT_EQ(loaded.HardwareType, 0);
  EXPECT_FLOAT_EQ(loaded.MinusOneGCounts, 400.25f);
  EXPECT_FLOAT_EQ(loaded.SamplePeriod, 0.01f);
}

// Each series writes its own count, but the sample block runs for AccHi's length and fills missing
// values with zeros: BaroHi has one value, so the second sample's BaroHi is 0.
TEST(KdfLayout, SeriesShorterThanAccHiAreWrittenAsZeros) {
  RocketDB db;
  db.AppendAccHi(7);
  db.AppendAccHi(8);
  db.AppendBaroHi(9);
  Bytes image = SerializeKdf(db, 2);
  Bytes counts(image.begin() + kV23CountsAt, image.begin() + kV23SamplesAt);
  EXPECT_EQ(counts, (Image().I32(2).I32(0).I32(1).I32(0).bytes()));
  Bytes samples(image.begin() + kV23SamplesAt, image.begin() + kV23SamplesAt + 16);
  EXPECT_EQ(samples, (Bytes{7, 0, 0, 0, 9, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0}));
}

// A flight long enough to look like one, with every stored field set.
void FillFlight(RocketDB& db, int32_t sourceVersion) {
  FillSmallFlight(db);
  db.SourceVersion = sourceVersion;
  db.LaunchLocation = "Black Rock";
  db.Comments = {"windy", "", "second line"};
  for (int row = 1; row < RocketDB::kMotorRowCount; ++row)
    db.MotorRows[row] = {"row " + std::to_string(row), "x"};
  for (int i = 0; i < 300; ++i) {
    int32_t acc = (i * 37 + 500) % 1024;
    int32_t baro = 1023 - (i * 13) % 1024;
    int32_t flags = (i >= 200 ? 0x20 : 0) | (i >= 250 ? 0x02 : 0);
    // AccBaroLo carries the low bits the way version 1 packs them, so 10-bit readings survive a
    // version-1 round trip; State[0] is 0xC0 and later states cycle from 0 to 6.
    AddSample(db, acc, (acc & 3) << 6 | (baro & 3) << 2 | flags, baro, i == 0 ? 0xC0 : i % 7);
  }
}

// Runs the round trip once for each file version 1, 2 and 3.
class KdfRoundTrip : public ::testing::TestWithParam<int32_t> {};

// A save, a load and a second save must give byte-identical files; fields that a version does not
// store are compared only for the versions that do.
TEST_P(KdfRoundTrip, SaveLoadSaveKeepsFieldsAndBytes) {
  const int32_t version = GetParam();
  test::TempDir dir;
  RocketDB db;
  FillFlight(db, version);
  int32_t written = 0;
  ASSERT_TRUE(SaveKdfFile(dir.file("a.kdf"), db, &written).ok());
  EXPECT_EQ(written, version);

  RocketDB loaded;
  bool accepted = false;
  ParseResult result = LoadKdfFile(dir.file("a.kdf"), loaded, &accepted);
  ASSERT_TRUE(accepted) << result.error;
  EXPECT_EQ(result.error, "");
  EXPECT_TRUE(loaded.DataLoaded);
  EXPECT_EQ(loaded.SourceVersion, version);
  EXPECT_EQ(loaded.AccHi, db.AccHi);
  EXPECT_EQ(loaded.BaroHi, db.BaroHi);
  EXPECT_EQ(loaded.AccBaroLo, db.AccBaroLo);
  EXPECT_EQ(loaded.State, db.State);
  EXPECT_EQ(loaded.WeightUnits, db.WeightUnits);
  EXPECT_EQ(loaded.AuxUnits, db.AuxUnits);
  EXPECT_EQ(loaded.PropellantUnits, db.PropellantUnits);
  EXPECT_EQ(loaded.RocketDiameter, db.RocketDiameter);
  EXPECT_EQ(loaded.LaunchTemperature, db.LaunchTemperature);
  EXPECT_EQ(loaded.MotorTotalMass, db.MotorTotalMass);
  EXPECT_EQ(loaded.LaunchPressure, db.LaunchPressure);
  EXPECT_EQ(loaded.RocketName, db.RocketName);
  EXPECT_EQ(loaded.LaunchLocation, db.LaunchLocation);
  EXPECT_EQ(loaded.LaunchDate, db.LaunchDate);
  EXPECT_EQ(loaded.RocketDescription, db.RocketDescription);
  EXPECT_EQ(loaded.Comments, db.Comments);
  EXPECT_EQ(loaded.MotorRows, db.MotorRows);
  if (version == 1) {
    EXPECT_EQ(loaded.BaroPadCounts, db.BaroPadCounts);
    EXPECT_EQ(loaded.PlusOneGCounts, db.PlusOneGCounts);
    EXPECT_EQ(loaded.AccGain, db.AccGain);
    EXPECT_EQ(loaded.SamplePeriod, db.SamplePeriod);
    EXPECT_EQ(loaded.AccSensorType, 1);
  } else {
    EXPECT_EQ(loaded.HardwareType, db.HardwareType);
    EXPECT_EQ(loaded.FirmwareMajor, db.FirmwareMajor);
    EXPECT_EQ(loaded.ConfigImage, db.ConfigImage);
    EXPECT_EQ(loaded.AccSensorType, 3);
    EXPECT_EQ(loaded.BaroSensorType, 5);
  }

  ASSERT_TRUE(SaveKdfFile(dir.file("b.kdf"), loaded, &written).ok());
  EXPECT_EQ(written, version);
  EXPECT_EQ(test::ReadBytes(dir.file("b.kdf")), test::ReadBytes(dir.file("a.kdf")));
}

INSTANTIATE_TEST_SUITE_P(Versions, KdfRoundTrip, ::testing::Values(1, 2, 3));

// A downloaded record, SourceVersion 0, is saved as version 3 and counts as version 3 from then
// on. Byte 13 is the version's low byte in the head, and the second save replaces the file without
// leaving a temporary one beside it.
TEST(KdfSave, DownloadedFlightIsWrittenAsVersion3FromThenOn) {
  test::TempDir dir;
  RocketDB db;
  FillFlight(db, 0);
  EXPECT_EQ(db.SaveFile(dir.file("a.kdf")), 3);
  EXPECT_EQ(db.SourceVersion, 3);
  EXPECT_EQ(test::ReadBytes(dir.file("a.kdf"))[13], 3);
  EXPECT_EQ(db.SaveFile(dir.file("a.kdf")), 3);
  EXPECT_EQ(test::ListFolder(dir.path()), (std::vector<std::string>{"a.kdf"}));
}

// Interpret folds AccHi in place, yet the image is written from the received samples, so it is the
// same before and after, and a reloaded copy folds to the same AccHi.
TEST(KdfSave, SavingAfterInterpretWritesTheSamplesAsReceived) {
  RocketDB db;
  db.SourceVersion = 1;
  db.OneGCounts = 500;
  db.AccGain = 50;
  db.SamplePeriod = 0.01f; // folds the start-up burst of a 40-sample flight
  for (int i = 0; i < 40; ++i)
    AddSample(db, 500 + (i % 5) * 4, 0, 700 - i, 0);
  const IntSeries received = db.AccHi;
  Bytes before = SerializeKdf(db, 1);

  db.Interpret();
  EXPECT_EQ(db.ReceivedAccHi(), received);
  EXPECT_EQ(SerializeKdf(db, 1), before);

  // Reloading the saved file and interpreting again gives the same result as
  // the first run, however often the flight goes through a save.
  RocketDB again;
  ASSERT_TRUE(ParseKdf(before, again).ok());
  EXPECT_EQ(again.AccHi, received);
  again.Interpret();
  EXPECT_EQ(again.AccHi, db.AccHi);
}

// Lengths from 9 to 200 must match the bytes that follow the magic: 15 = 9 + 6 and 200 = 9 + 191.
// Larger or negative lengths are still accepted with six padding bytes, and lengths under 9 are
// refused.
TEST(KdfLoad, MagicLengthIsTrustedUpTo200) {
  RocketDB source;
  FillSmallFlight(source);
  AddSample(source, 1, 2, 3, 4);
  const Bytes image = SerializeKdf(source, 3);
  struct Case {
    int32_t length;
    size_t padding; // bytes after the nine magic characters
    bool accepted;
  };
  for (Case c : {Case{1000, 6, true}, Case{-1, 6, true}, Case{201, 6, true}, Case{15, 6, true},
                 Case{200, 191, true}, Case{9, 0, true}, Case{8, 0, false}, Case{0, 0, false}}) {
    SCOPED_TRACE(c.length);
    Bytes patched = image;
    PutI32(patched, 0, static_cast<uint32_t>(c.length));
    // Under 9 the magic is cut to that many characters so the length word stays true to what
    // follows.
    if (c.length >= 0 && c.length < 9)
      patched.erase(patched.begin() + 4 + c.length, patched.begin() + 13);
    patched.insert(patched.begin() + 13, c.padding, '#');
    RocketDB db;
    bool accepted = !c.accepted;
    ParseKdf(patched, db, &accepted);
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(db.AccHi, c.accepted ? source.AccHi : IntSeries{});
  }
}

TEST(KdfLoad, WrongMagicLeavesTheRecordEmpty) {
  const Bytes image = Image().Head(3).Zeros(400).bytes();
  // Offsets 4, 8 and 12 are the first, fifth and last magic characters, all letters; flipping 0x20
  // changes their case.
  for (size_t at : {4u, 8u, 12u}) {
    Bytes patched = image;
    patched[at] ^= 0x20;
    RocketDB db;
    // The record holds a flight first, so the test shows that a refusal clears it.
    FillFlight(db, 2);
    bool accepted = true;
    ParseResult result = ParseKdf(patched, db, &accepted);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(result.error, "not a flight data file (no \"Kavro.kdf\" magic)");
    ExpectEmpty(db);
  }
}

// An unknown version gets past the head, so accepted is true, but the record is cleared except for
// SourceVersion and the error names the version.
TEST(KdfLoad, UnknownVersionIsAcceptedButLoadsNothing) {
  RocketDB db;
  FillFlight(db, 2);
  bool accepted = false;
  ParseResult result = ParseKdf(Image().Head(7).Zeros(400).bytes(), db, &accepted);
  EXPECT_TRUE(accepted);
  EXPECT_THAT(result.error, HasSubstr("version 7"));
  EXPECT_FALSE(db.DataLoaded);
  EXPECT_EQ(db.SourceVersion, 7);
  EXPECT_TRUE(db.AccHi.empty());
  EXPECT_TRUE(db.RocketName.empty());
}

TEST(KdfLoad, OnlyTheLowestVersionByteCounts) {
  RocketDB source;
  FillSmallFlight(source);
  Bytes image = SerializeKdf(source, 2);
  // Byte 14 is the second byte of the version word; the load still reads version 2 from the lowest
  // byte.
  image[14] = 1; // version word 0x102
  RocketDB db;
  EXPECT_TRUE(ParseKdf(image, db).ok());
  EXPECT_TRUE(db.DataLoaded);
  EXPECT_EQ(db.SourceVersion, 2);
  EXPECT_EQ(db.RocketName, "Ro");
}

// Only the first count, AccHi's, sets how many samples are read; the second and fourth may be
// negative or huge.
TEST(KdfLoad, SecondToFourthCountsAreIgnored) {
  RocketDB source;
  FillSmallFlight(source);
  AddSample(source, 1, 2, 3, 4);
  Bytes image = SerializeKdf(source, 3);
  PutI32(image, kV23CountsAt + 4, 0xFFFFFFFB);
  PutI32(image, kV23CountsAt + 12, 0x7FFFFFFF);
  RocketDB db;
  EXPECT_TRUE(ParseKdf(image, db).ok());
  EXPECT_EQ(db.State, (IntSeries{4}));
}

// Every prefix of both layouts, from empty to one byte short, must be refused with a one-line
// error, and the parse before it ensures the record held a flight.
TEST(KdfLoad, EveryTruncationIsRefusedWithTheRecordEmpty) {
  RocketDB source;
  FillSmallFlight(source);
  AddSample(source, 1000, 0xC4, 512, 0x80);
  AddSample(source, 20, 0x25, 300, 4);
  for (int32_t version : {1, 3}) {
    const Bytes image = SerializeKdf(source, version);
    for (size_t size = 0; size < image.size(); ++size) {
      SCOPED_TRACE(::testing::Message() << "version " << version << ", " << size << " bytes");
      RocketDB db;
      ASSERT_TRUE(ParseKdf(image, db).ok());
      bool accepted = true;
      ParseResult result = ParseKdf(Prefix(image, size), db, &accepted);
      EXPECT_FALSE(accepted);
      EXPECT_NE(result.error, "");
      EXPECT_EQ(result.error.find('\n'), std::string::npos);
      ExpectEmpty(db);
    }
  }
}

TEST(KdfLoad, BadCountsAreReportedBeforeAnythingIsRead) {
  RocketDB source;
  FillSmallFlight(source);
  AddSample(source, 1, 2, 3, 4);
  const Bytes v3 = SerializeKdf(source, 3);
  const Bytes v1 = SerializeKdf(source, 1);
  // RocketName's length word follows the one 8-byte sample and the 48 bytes of units words and
  // floats.
  const size_t nameAt = kV23SamplesAt + 8 + 48;

  // The image with a count replaced and cut (or padded with zeros) to keep
  // keepAfter bytes after that count.
  auto withCount = [](Bytes image, size_t at, uint32_t count, size_t keepAfter) {
    PutI32(image, at, count);
    image.resize(at + 4 + keepAfter);
    return image;
  };
  struct Case {
    const char* name;
    Bytes image;
    std::string error;
  };
  // Each count is checked against the bytes left before anything is read, so an oversized count
  // reports the sizes and a negative one names its block.
  const Case cases[] = {
      {"samples cut short", withCount(v3, kV23CountsAt, 16384, 12 + 4000),
       "truncated: 8 × 16384 sample bytes announced, 4000 present"},
      {"version-1 samples cut short", withCount(v1, kV1CountsAt, 16384, 12 + 4000),
       "truncated: 4 × 16384 sample bytes announced, 4000 present"},
      {"huge sample count", withCount(v3, kV23CountsAt, 0x7FFFFFFF, v3.size() - kV23CountsAt - 4),
       "truncated: 8 × 2147483647 sample bytes announced, " +
           std::to_string(v3.size() - kV23SamplesAt) + " present"},
      {"negative sample count", withCount(v3, kV23CountsAt, 0xFFFFFFFB, 100),
       "bad count -5 in the sample counts block"},
      {"text cut short", withCount(v3, nameAt, 500, 12),
       "truncated: text of 500 bytes announced, 12 present"},
      {"huge text count", withCount(v3, nameAt, 0x7FFFFFFF, 20),
       "truncated: text of 2147483647 bytes announced, 20 present"},
      {"negative text count", withCount(v3, nameAt, 0xFFFFFFFB, 20),
       "bad count -5 in text RocketName"},
      {"units block cut short", Prefix(v3, kV23SamplesAt + 8 + 7),
       "truncated: units block needs 16 bytes, 7 present"},
      {"empty", {}, "the file is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RocketDB db;
    FillFlight(db, 3);
    bool accepted = true;
    ParseResult result = ParseKdf(c.image, db, &accepted);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(result.error, c.error);
    ExpectEmpty(db);
  }
}

// LoadKdfFile puts the path in front of every error, refuses folders, pipes, devices and files
// over kMaxReadFileBytes, and, like RocketDB::LoadFile, leaves the record empty.
TEST(KdfLoadFile, FileProblemsNameThePath) {
  test::TempDir dir;
  RocketDB source;
  FillSmallFlight(source);
  Bytes cut = SerializeKdf(source, 3);
  cut.resize(kV23SamplesAt + 7);
  test::WriteBytes(dir.file("cut.kdf"), cut);
  test::WriteBytes(dir.file("empty.kdf"), {});
  std::filesystem::create_directory(dir.file("folder.kdf"));
  // Nobody writes to the pipe: reading it must not wait for a writer.
  ASSERT_EQ(::mkfifo(dir.file("pipe.kdf").c_str(), 0600), 0);
  // Sparse, so it takes no room on disk; the size alone refuses it.
  test::WriteBytes(dir.file("huge.kdf"), {});
  // One byte over the limit.
  std::filesystem::resize_file(dir.file("huge.kdf"), kMaxReadFileBytes + 1);

  struct Case {
    std::string path;
    std::string error; // after "PATH: "; empty when only the prefix is known
  };
  const Case cases[] = {
      {dir.file("cut.kdf"), "truncated: units block needs 16 bytes, 7 present"},
      {dir.file("empty.kdf"), "the file is empty"},
      {dir.file("missing.kdf"), ""},
      {dir.file("folder.kdf"), "is a folder, not a file"},
      {dir.file("pipe.kdf"), "is a device or pipe, not a file"},
      {"/dev/zero", "is a device or pipe, not a file"},
      {dir.file("huge.kdf"), "is larger than the 64 MiB this program reads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    RocketDB db;
    FillFlight(db, 2);
    bool accepted = true;
    ParseResult result = LoadKdfFile(c.path, db, &accepted);
    EXPECT_FALSE(accepted);
    if (c.error.empty())
      EXPECT_THAT(result.error, StartsWith(c.path + ": "));
    else
      EXPECT_EQ(result.error, c.path + ": " + c.error);
    ExpectEmpty(db);
    FillFlight(db, 2);
    EXPECT_FALSE(db.LoadFile(c.path));
    ExpectEmpty(db);
  }
}

// The file gets mode 0666 less the umask: 022 gives 0644 and 077 gives 0600.
TEST(KdfSave, ASavedFileTakesTheUsualPermissions) {
  test::TempDir dir;
  const std::string path = dir.file("flight.kdf");
  for (mode_t mask : {mode_t{022}, mode_t{077}}) {
    // umask applies to the whole process, so it is restored straight after the write.
    const mode_t before = ::umask(mask);
    const Status written = WriteFileAtomically(path, std::vector<uint8_t>{1, 2, 3});
    ::umask(before);
    ASSERT_TRUE(written.ok()) << written.error;
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
  }
}

// A path that is a symbolic link is written through to its target, as an
// editor does: the link stays a link. Relative links, chains and a link to a
// file not there yet all land where the link points.
TEST(KdfSave, ASymbolicLinkIsWrittenThroughAndStays) {
  namespace fs = std::filesystem;
  test::TempDir dir;
  fs::create_directory(dir.file("flights"));
  test::WriteText(dir.file("flights/real.kdf"), "old");
  fs::create_symlink("flights/real.kdf", dir.file("relative.kdf"));
  fs::create_symlink(dir.file("relative.kdf"), dir.file("chain.kdf"));
  fs::create_symlink(dir.file("flights/new.kdf"), dir.file("dangling.kdf"));
  const std::pair<const char*, const char*> cases[] = {{"relative.kdf", "flights/real.kdf"},
                                                       {"chain.kdf", "flights/real.kdf"},
                                                       {"dangling.kdf", "flights/new.kdf"}};
  for (const auto& [link, target] : cases) {
    // CheckWritable follows the link as well, so even the dangling link passes.
    EXPECT_TRUE(CheckWritable(dir.file(link)).ok()) << link;
    const Status written = WriteFileAtomically(dir.file(link), std::string_view(link));
    ASSERT_TRUE(written.ok()) << written.error;
    EXPECT_TRUE(fs::is_symlink(dir.file(link))) << link;
    EXPECT_EQ(test::ReadText(dir.file(target)), link);
  }
  // Two entries: real.kdf and the new.kdf created through the dangling link.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("flights")), fs::directory_iterator()),
            2); // no temporary file left beside the targets
}

TEST(KdfSave, AFolderThatCannotTakeTheFileIsFoundBeforeWriting) {
  test::TempDir dir;
  const Status missing = CheckWritable(dir.file("no/such/folder/a.kdf"));
  // The error starts with the path and a fixed cause; rfind from position 0 tests only the prefix.
  EXPECT_EQ(missing.error.rfind(dir.file("no/such/folder/a.kdf") + ": cannot be written: ", 0), 0u)
      << missing.error;
  EXPECT_TRUE(CheckWritable(dir.file("a.kdf")).ok());
  // A check on a writable path creates no file.
  EXPECT_FALSE(std::filesystem::exists(dir.file("a.kdf")));
}

// A failed save returns an error naming the path and leaves SourceVersion, the version output and
// everything on disk as they were.
TEST(KdfSave, FailedSaveKeepsWhatWasThereAndLeavesNoTemporaryFile) {
  test::TempDir dir;
  RocketDB db;
  FillFlight(db, 0);

  Status missingFolder = SaveKdfFile(dir.file("no/such/folder/a.kdf"), db);
  EXPECT_FALSE(missingFolder.ok());
  EXPECT_EQ(db.SourceVersion, 0);

  // A folder in the target's place cannot be replaced by the new file.
  std::filesystem::create_directory(dir.file("a.kdf"));
  test::WriteText(dir.file("a.kdf/keep.txt"), "kept");
  int32_t version = -1;
  Status occupied = SaveKdfFile(dir.file("a.kdf"), db, &version);
  EXPECT_FALSE(occupied.ok());
  EXPECT_THAT(occupied.error, HasSubstr(dir.file("a.kdf")));
  EXPECT_EQ(version, -1);
  EXPECT_EQ(db.SourceVersion, 0);
  EXPECT_EQ(test::ReadText(dir.file("a.kdf/keep.txt")), "kept");
  EXPECT_EQ(test::ListFolder(dir.path()), (std::vector<std::string>{"a.kdf"}));
  EXPECT_EQ(test::ListFolder(dir.file("a.kdf")), (std::vector<std::string>{"keep.txt"}));
}

TEST(KdfSave, AWriteFailingPartWayOverAnExistingFileKeepsItByteForByte) {
  test::TempDir dir;
  const std::string path = dir.file("a.kdf");
  RocketDB old;
  FillSmallFlight(old);
  ASSERT_TRUE(SaveKdfFile(path, old).ok());
  const Bytes before = test::ReadBytes(path);
  RocketDB db;
  FillFlight(db, 3);
  ASSERT_GT(SerializeKdf(db, 3).size(), 2000u);

  // The child may write no file beyond 1000 bytes, so the new image fails
  // part-way through; the limit holds for root as well.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which would end the child; with the signal ignored
    // the write fails with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const Status saved = SaveKdfFile(path, db);
    const std::string report = saved.ok() ? "saved" : saved.error;
    // The child reports through the pipe and leaves with _exit, which skips the exit handlers and
    // stream flushing inherited from the test process.
    const bool sent =
        ::write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(fds[1]);
  std::string report;
  char buffer[256];
  // Reading stops at end of file once the child's write end closes, since the parent has closed
  // its own write end.
  for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<size_t>(got));
  ::close(fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The child must have sent its whole report, or the report read here would be cut short.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_THAT(report, StartsWith(path + ": cannot write: "));
  // The old file must be byte-identical, and only it may remain in the folder.
  EXPECT_EQ(test::ReadBytes(path), before);
  EXPECT_EQ(test::ListFolder(dir.path()), (std::vector<std::string>{"a.kdf"}));
}

} // namespace
} // namespace kavro
