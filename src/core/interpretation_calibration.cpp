/*
 * Fills in a flight's sample period, pad readings and accelerometer calibration from its
 * configuration image. One of three paths is chosen from the source file version or, for a
 * version-0 record, from the hardware type and firmware version. SettleCalibration writes the
 * settled values into the record, and the stored-values path leaves the record as loaded.
 * ReadStoredPadReadings reports the same stored readings without changing anything, and reports 0
 * as absent.
 */
#include <cmath>

#include "core/config_layout.h"
#include "core/interpretation_steps.h"

namespace kavro {
namespace {

enum class CalibrationPath { NewerFirmware, OlderFirmware, StoredValues };

using namespace config;

constexpr double kOneGSanityLimit = 1.2;

CalibrationPath PathFor(const RocketDB& db) {
  if (db.SourceVersion == 3)
    return CalibrationPath::NewerFirmware;
  if (db.SourceVersion == 2)
    return CalibrationPath::OlderFirmware;
  const bool knownHardware = db.HardwareType == 2 || db.HardwareType == 3;
  // A version-0 record from hardware type 2 or 3 with firmware 1.x takes its path from the minor
  // version. 1.40 and later read like version 3, and earlier ones like version 2.
  if (db.SourceVersion == 0 && knownHardware && db.FirmwareMajor == 1)
    return db.FirmwareMinor >= 40 ? CalibrationPath::NewerFirmware : CalibrationPath::OlderFirmware;
  return CalibrationPath::StoredValues;
}

// A rate byte of 0 would give an infinite period; the period is then 0, which
// the interpretation reports instead of dividing by it.
void SetPeriodFromRateByte(RocketDB& db, int position) {
  const int rate = db.GetConfigByte(position);
  db.SamplePeriod = rate == 0 ? 0.0f : static_cast<float>(1.0 / rate);
}

int FirstState(const RocketDB& db) {
  return db.State.empty() ? 0 : db.State.front();
}

// Newer firmware keeps two 1 G readings in eighths of a count; the first
// state byte says which one the flight used.
double NewerFirmwareOneG(const RocketDB& db) {
  return db.GetConfigWord((FirstState(db) & kSecondOneGStateBit) ? kSecondOneGWord : kOneGWord) /
         8.0;
}

std::optional<double> UnlessZero(double value) {
  return value != 0 ? std::optional<double>(value) : std::nullopt;
}

void SettleNewerFirmware(RocketDB& db) {
  SetPeriodFromRateByte(db, (FirstState(db) & kProfile2StateBit) ? kProfile2RateByte
                                                                 : kProfile1RateByte);
  // A 1 G reading already on the record is kept; the stored words apply only when it is 0.
  if (db.OneGCounts == 0) {
    db.OneGCounts = static_cast<float>(NewerFirmwareOneG(db));
    // A stale stored 1 G reading is worse than the pad sample itself.
    if (!db.AccHi.empty()) {
      const double firstSample = db.AccHi.front();
      // With a stored 1 G of 512.0 and a first sample of 514, the gap of 2 is at least 1.2, so 1 G
      // becomes 514.5.
      if (std::fabs(db.OneGCounts - firstSample) >= kOneGSanityLimit)
        db.OneGCounts = static_cast<float>(firstSample + 0.5);
    }
  }
  // On this path the pad reading is the first barometer sample, not a stored word.
  if (!db.BaroHi.empty())
    db.BaroPadCounts = static_cast<float>(db.BaroHi.front());
}

void SettleOlderFirmware(RocketDB& db) {
  const int profile = db.GetConfigByte(kProfileByte);
  if (profile == 1)
    SetPeriodFromRateByte(db, kProfile1RateByte);
  else if (profile == 2)
    SetPeriodFromRateByte(db, kProfile2RateByte);
  db.BaroPadCounts = static_cast<float>(db.GetConfigWord(kBaroPadWord));
  if (db.OneGCounts == 0)
    db.OneGCounts = static_cast<float>(db.GetConfigWord(kOneGWord));
}

void SettleAccelerometerCalibration(RocketDB& db) {
  db.MinusOneGCounts = static_cast<float>(db.GetConfigWord(kMinusOneGWord) / 64.0);
  db.PlusOneGCounts = static_cast<float>(db.GetConfigWord(kPlusOneGWord) / 64.0);
  db.ZeroGCounts = static_cast<float>(db.GetConfigWord(kZeroGWord));
  // The gain is half the span between the -1 G and +1 G readings, which are stored in 64ths. Words
  // 32000 and 34560 give 500 and 540, and so a gain of 20.
  if (db.AccGain == 0)
    db.AccGain =
        static_cast<float>((static_cast<double>(db.PlusOneGCounts) - db.MinusOneGCounts) * 0.5);
}

} // namespace

StoredPadReadings ReadStoredPadReadings(const RocketDB& db) {
  switch (PathFor(db)) {
  case CalibrationPath::NewerFirmware:
    // No pad reading is reported here, since this path takes it from the samples.
    return {UnlessZero(NewerFirmwareOneG(db)), std::nullopt};
  case CalibrationPath::OlderFirmware:
    return {UnlessZero(db.GetConfigWord(kOneGWord)), UnlessZero(db.GetConfigWord(kBaroPadWord))};
  case CalibrationPath::StoredValues:
    break;
  }
  return {UnlessZero(db.OneGCounts), UnlessZero(db.BaroPadCounts)};
}

void SettleCalibration(RocketDB& db) {
  switch (PathFor(db)) {
  case CalibrationPath::NewerFirmware:
    SettleNewerFirmware(db);
    SettleAccelerometerCalibration(db);
    break;
  case CalibrationPath::OlderFirmware:
    SettleOlderFirmware(db);
    SettleAccelerometerCalibration(db);
    break;
  case CalibrationPath::StoredValues:
    break;
  }
}

} // namespace kavro
