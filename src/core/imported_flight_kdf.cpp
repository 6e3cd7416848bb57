#include "core/imported_flight_kdf.h"

#include <cmath>
#include <vector>

#include "core/config_layout.h"

namespace kavro {
namespace {

using namespace config;

constexpr double kMaxWord = 65535;
constexpr double kSixtyFourths = 64;

// The nearest 16-bit count, or -1 when the value has none.
long WordFor(double value) {
  const double rounded = std::round(value);
  if (!(rounded >= 0 && rounded <= kMaxWord))
    return -1;
  return static_cast<long>(rounded);
}

void SetWord(RocketDB& db, int position, long word) {
  const auto value = static_cast<uint32_t>(word < 0 ? 0 : word);
  db.SetConfigByte(position, static_cast<uint8_t>(value & 0xFF));
  db.SetConfigByte(position + 1, static_cast<uint8_t>(value >> 8));
}

// Stores a value as whole counts; false when it is not one.
bool StoreCounts(RocketDB& db, int position, float value) {
  const long word = WordFor(value);
  SetWord(db, position, word);
  return word >= 0 && static_cast<float>(word) == value;
}

// The gain a file reads back from a pair of -1 G and +1 G words.
float GainFromWords(long minusWord, long plusWord) {
  const float minus = static_cast<float>(minusWord / kSixtyFourths);
  const float plus = static_cast<float>(plusWord / kSixtyFourths);
  return static_cast<float>((static_cast<double>(plus) - minus) * 0.5);
}

// Chooses -1 G and +1 G words that give back the gain: the record's own
// readings when they do, else the 1 G reading plus and minus the gain, else
// a pair that starts at 0. True when the gain comes back exactly.
bool StoreGain(RocketDB& db) {
  const double gain = db.AccGain;
  const double oneG = db.OneGCounts;
  const std::vector<std::pair<double, double>> candidates{
      {db.MinusOneGCounts, db.PlusOneGCounts},
      {oneG - gain, oneG + gain},
      {gain < 0 ? -2 * gain : 0.0, gain < 0 ? 0.0 : 2 * gain},
  };
  long minusWord = -1;
  long plusWord = -1;
  for (const auto& [minus, plus] : candidates) {
    minusWord = WordFor(minus * kSixtyFourths);
    plusWord = WordFor(plus * kSixtyFourths);
    if (minusWord >= 0 && plusWord >= 0 && GainFromWords(minusWord, plusWord) == db.AccGain)
      break;
  }
  SetWord(db, kMinusOneGWord, minusWord);
  SetWord(db, kPlusOneGWord, plusWord);
  return minusWord >= 0 && plusWord >= 0 && GainFromWords(minusWord, plusWord) == db.AccGain;
}

// The profile-1 rate byte; false when the period is not the reciprocal of a
// whole rate of 1 to 255 per second (a period of 0 stays 0).
bool StoreSamplePeriod(RocketDB& db) {
  const double period = db.SamplePeriod;
  if (period == 0)
    return true;
  const double rate = period > 0 ? std::round(1 / period) : 0;
  if (!(rate >= 1 && rate <= 255))
    return false;
  db.SetConfigByte(kProfileByte, 1);
  db.SetConfigByte(kProfile1RateByte, static_cast<uint8_t>(rate));
  db.SetConfigByte(kProfile2RateByte, static_cast<uint8_t>(rate));
  return static_cast<float>(1.0 / rate) == db.SamplePeriod;
}

} // namespace

std::vector<std::string> StoreImportCalibration(RocketDB& db) {
  db.ConfigImage.fill(0);
  std::vector<std::string> lost;
  if (!StoreSamplePeriod(db))
    lost.emplace_back("the sample period is not 1/N s for a whole N of 1 to 255");
  if (!StoreCounts(db, kBaroPadWord, db.BaroPadCounts))
    lost.emplace_back("the barometric pad reading is not a whole count of 0 to 65535");
  if (!StoreCounts(db, kOneGWord, db.OneGCounts))
    lost.emplace_back("the 1 G reading is not a whole count of 0 to 65535");
  if (!StoreGain(db))
    lost.emplace_back("the gain is not a multiple of 1/128 count per G");
  StoreCounts(db, kZeroGWord, db.ZeroGCounts);
  if (db.ImportedFrom == ImportFormat::Tessik) {
    db.HardwareType = kTessikHardwareType;
    lost.emplace_back(
        "the Tessik barometric calibration and event times have no place in the file");
  }
  return lost;
}

std::string TessikFlightNotice(const RocketDB& db) {
  if (db.HardwareType != kTessikHardwareType && db.ImportedFrom != ImportFormat::Tessik)
    return "";
  // The Tessik records at 16 samples a second and has no start-up burst, but
  // at that period the interpretation folds accelerometer samples 1 to 15
  // into one as it would a burst.
  return "recorded by a Tessik altimeter: this interpretation reads its barometric counts with the "
         "VORN sensor formula and its samples carry no deployment flags, so the barometric "
         "altitudes, deployment events and descent rates are not the Tessik's; it also folds "
         "accelerometer samples 1 to 15 into one as if they were a start-up burst, so the "
         "inertial series run 14 samples (0.875 s) ahead of the barometric ones; and a saved "
         "file keeps the 1 G reading only as a whole count; import the .dat file with its .cal "
         "file for those";
}

} // namespace kavro
