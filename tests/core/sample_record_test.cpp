/*
 * Checks how one four-byte sample record is split into the four raw channels and how a decoded
 * record is appended to a RocketDB.
 */
#include <gtest/gtest.h>

#include <array>

#include "core/sample_record.h"

namespace kavro {
namespace {

// AccHi is the first byte shifted left two bits plus middle-byte bits 7-6, BaroHi the third byte
// shifted plus bits 3-2: 0xFF gives 1020 + 3 = 1023 and 0x80 gives 512 + 3 = 515. AccBaroLo is the
// whole middle byte and State the fourth byte.
TEST(SampleRecord, UnpacksBothTenBitChannelsFromTheMiddleByte) {
  struct Case {
    std::array<uint8_t, 4> bytes;
    int32_t accHi, baroHi, accBaroLo, state;
  };
  const Case cases[] = {
      {{0xFF, 0xCC, 0x80, 0x05}, 1023, 515, 0xCC, 5},
      // Only bits 7-6 and 3-2 of the middle byte are channel bits; the flag
      // bits 5 and 1 stay in AccBaroLo alone.
      {{0x7D, 0x22, 0xE1, 0x84}, 500, 900, 0x22, 0x84},
      {{0x00, 0x00, 0x00, 0x00}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const SampleRecord sample = DecodeSampleRecord(c.bytes);
    EXPECT_EQ(sample.AccHi, c.accHi);
    EXPECT_EQ(sample.BaroHi, c.baroHi);
    EXPECT_EQ(sample.AccBaroLo, c.accBaroLo);
    EXPECT_EQ(sample.State, c.state);
  }
}

// Each call adds one element to every raw series in field order and sets RawDataStamp.
TEST(SampleRecord, AppendsOneElementToEachRawSeries) {
  RocketDB db;
  AppendSampleRecord(db, {.AccHi = 1, .BaroHi = 2, .AccBaroLo = 3, .State = 4});
  AppendSampleRecord(db, {.AccHi = 5, .BaroHi = 6, .AccBaroLo = 7, .State = 8});
  EXPECT_EQ(db.AccHi, (IntSeries{1, 5}));
  EXPECT_EQ(db.BaroHi, (IntSeries{2, 6}));
  EXPECT_EQ(db.AccBaroLo, (IntSeries{3, 7}));
  EXPECT_EQ(db.State, (IntSeries{4, 8}));
  EXPECT_NE(db.RawDataStamp, 0);
}

} // namespace
} // namespace kavro
