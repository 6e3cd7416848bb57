/*
 * Checks RocketDB, the record of one flight: what Reset clears and what it keeps, how move
 * assignment and NewRecordAfterReset carry state between records, the 0 to 255 range of
 * configuration positions, the fixed sample limit, and what the Append methods return.
 */
#include <gtest/gtest.h>

#include "core/rocket_db.h"

namespace kavro {
namespace {

// Every field changed here is set away from its default first, so the checks tell apart what Reset
// restores from what it keeps.
TEST(RocketDB, ResetGivesTheDocumentedEmptyState) {
  RocketDB db;
  db.AppendAccHi(1);
  db.AppendState(2);
  db.LaunchTemperature = 10;
  db.WeightUnits = 0;
  db.ZeroGCounts = 7;
  db.OnPadIsZeroG = 1;
  db.VersionInfoRequested = true;
  db.Acceleration.push_back(1);
  db.MotorRows[3].push_back("x");
  db.Reset();

  EXPECT_FLOAT_EQ(db.LaunchTemperature, 75.0f);
  EXPECT_FLOAT_EQ(db.LaunchPressure, 30.22f);
  EXPECT_EQ(db.WeightUnits, 1);
  EXPECT_EQ(db.AuxUnits, 1);
  EXPECT_EQ(db.PropellantUnits, 1);
  EXPECT_TRUE(db.AccHi.empty());
  EXPECT_TRUE(db.State.empty());
  EXPECT_TRUE(db.Acceleration.empty());
  EXPECT_TRUE(db.MotorRows[3].empty());
  // Reset also empties the raw series, derived series and motor rows and sets RawDataStamp back to
  // 0.
  EXPECT_FALSE(db.DataLoaded);
  EXPECT_EQ(db.RawDataStamp, 0);
  // Left alone by Reset.
  EXPECT_FLOAT_EQ(db.ZeroGCounts, 7);
  EXPECT_EQ(db.OnPadIsZeroG, 1);
  EXPECT_TRUE(db.VersionInfoRequested);
}

// Move assignment replaces every field, flags included: held's true VersionInfoReady gives way to
// loaded's false, and the received samples Interpret set apart come along.
TEST(RocketDB, AMovedRecordTakesTheFlightWithItsFlagsAndReceivedSamples) {
  RocketDB loaded;
  loaded.AppendAccHi(3);
  loaded.AppendAccHi(4);
  loaded.Interpret(); // keeps the received AccHi apart
  loaded.RocketName = "new";
  loaded.PyroStatusReady = true;
  const IntSeries received = loaded.ReceivedAccHi();
  RocketDB held;
  held.RocketName = "old";
  held.VersionInfoReady = true;
  held = std::move(loaded);
  EXPECT_EQ(held.RocketName, "new");
  EXPECT_EQ(held.ReceivedAccHi(), received);
  EXPECT_TRUE(held.PyroStatusReady);
  EXPECT_FALSE(held.VersionInfoReady);
}

// NewRecordAfterReset carries OnPadIsZeroG, ZeroGCounts and TessikCalLoaded from the held record
// but not its name or samples; with no held record OnPadIsZeroG keeps its default of 0.
TEST(RocketDB, ANewRecordAfterResetKeepsWhatResetKeeps) {
  RocketDB held;
  held.OnPadIsZeroG = 1;
  held.ZeroGCounts = 7;
  held.TessikCalLoaded = 1;
  held.RocketName = "held";
  held.AppendAccHi(1);
  const auto fresh = NewRecordAfterReset(&held);
  EXPECT_EQ(fresh->OnPadIsZeroG, 1);
  EXPECT_EQ(fresh->ZeroGCounts, 7.0f);
  EXPECT_EQ(fresh->TessikCalLoaded, 1);
  EXPECT_EQ(fresh->RocketName, "");
  EXPECT_TRUE(fresh->AccHi.empty());
  EXPECT_EQ(NewRecordAfterReset(nullptr)->OnPadIsZeroG, 0);
}

// Both ends of 0 to 255 are accepted; SetConfigByte returns the stored value, and both calls
// return -1 just outside either end.
TEST(RocketDB, ConfigPositionsOutside0To255AreRefused) {
  RocketDB db;
  EXPECT_EQ(db.SetConfigByte(255, 9), 9);
  EXPECT_EQ(db.GetConfigByte(255), 9);
  EXPECT_EQ(db.SetConfigByte(256, 1), -1);
  EXPECT_EQ(db.SetConfigByte(-1, 1), -1);
  EXPECT_EQ(db.GetConfigByte(256), -1);
  EXPECT_EQ(db.GetConfigByte(-1), -1);
}

// The limit is 16384 for every type, including the unknown 99.
TEST(RocketDB, MaxSampleCountIgnoresHardwareType) {
  RocketDB db;
  for (int type : {0, 1, 2, 3, 99}) {
    db.HardwareType = type;
    EXPECT_EQ(db.MaxSampleCount(), 16384);
  }
}

// Each Append returns the new length of its own series, so the second AccHi call returns 2 while
// the first BaroHi call returns 1.
TEST(RocketDB, EachAppendGrowsOnlyItsOwnSeriesAndStampsTime) {
  RocketDB db;
  EXPECT_EQ(db.AppendAccHi(1), 1);
  EXPECT_EQ(db.AppendAccHi(2), 2);
  EXPECT_EQ(db.AppendBaroHi(3), 1);
  EXPECT_EQ(db.AppendAccBaroLo(4), 1);
  EXPECT_EQ(db.AppendState(5), 1);
  EXPECT_EQ(db.AccHi.size(), 2u);
  EXPECT_EQ(db.BaroHi.size(), 1u);
  EXPECT_NE(db.RawDataStamp, 0);
}

} // namespace
} // namespace kavro
