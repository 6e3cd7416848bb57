#include "sim/altimeter_configuration.h"

#include <cmath>

#include "core/config_layout.h"

namespace kavro::sim {
namespace {

using namespace config;

// Firmware 1.40 moved the calibration to fractional words and the profile
// choice into the state byte.
constexpr int kNewerFirmwareMinor = 42;
constexpr int kOlderFirmwareMinor = 32;
constexpr int kHardwareType = 2;
constexpr int kAccSensorType = 2;
constexpr int kBaroSensorType = 1;

void SetWord(RocketDB& db, int position, double value) {
  const long word = std::lround(value);
  db.SetConfigByte(position, static_cast<uint8_t>(word & 0xFF));
  db.SetConfigByte(position + 1, static_cast<uint8_t>((word >> 8) & 0xFF));
}

// Both profiles hold a valid rate; the one not in use differs from the one
// in use so that reading the wrong profile shows.
void WriteProfileRates(const FlightPlan& plan, RocketDB& db) {
  const int otherRate = plan.sampleRate == 100 ? 20 : 100;
  const int profileOne = plan.profile == 1 ? plan.sampleRate : otherRate;
  const int profileTwo = plan.profile == 2 ? plan.sampleRate : otherRate;
  db.SetConfigByte(kProfile1RateByte, static_cast<uint8_t>(profileOne));
  db.SetConfigByte(kProfile2RateByte, static_cast<uint8_t>(profileTwo));
}

// The -1 G, 0 G and +1 G calibration readings, centred on the pad reading
// one gain apart.
void WriteAccelerometerCalibration(const FlightPlan& plan, RocketDB& db) {
  SetWord(db, kMinusOneGWord, (plan.oneGCounts - plan.accGainCountsPerG) * 64);
  SetWord(db, kZeroGWord, plan.oneGCounts);
  SetWord(db, kPlusOneGWord, (plan.oneGCounts + plan.accGainCountsPerG) * 64);
}

void WriteNewerFirmware(const FlightPlan& plan, RocketDB& db) {
  db.HardwareType = kHardwareType;
  db.FirmwareMajor = 1;
  db.FirmwareMinor = kNewerFirmwareMinor;
  db.AccSensorType = kAccSensorType;
  db.BaroSensorType = kBaroSensorType;
  WriteProfileRates(plan, db);
  // The reading not chosen is a count off so that choosing wrongly shows.
  const double inUse = plan.oneGCounts * 8;
  const double stale = (plan.oneGCounts + 1) * 8;
  SetWord(db, kOneGWord, plan.useSecondOneG ? stale : inUse);
  SetWord(db, kSecondOneGWord, plan.useSecondOneG ? inUse : stale);
  WriteAccelerometerCalibration(plan, db);
}

void WriteOlderFirmware(const FlightPlan& plan, double padBaroCounts, RocketDB& db) {
  db.HardwareType = kHardwareType;
  db.FirmwareMajor = 1;
  db.FirmwareMinor = kOlderFirmwareMinor;
  db.AccSensorType = kAccSensorType;
  db.BaroSensorType = kBaroSensorType;
  db.SetConfigByte(kProfileByte, static_cast<uint8_t>(plan.profile));
  WriteProfileRates(plan, db);
  SetWord(db, kBaroPadWord, padBaroCounts);
  SetWord(db, kOneGWord, plan.oneGCounts);
  WriteAccelerometerCalibration(plan, db);
}

// Version-1 files carry the calibration itself instead of a configuration
// image, and loading one marks both sensors as type 1.
void WriteVersionOneCalibration(const FlightPlan& plan, double padBaroCounts, RocketDB& db) {
  db.AccSensorType = 1;
  db.BaroSensorType = 1;
  db.BaroPadCounts = static_cast<float>(padBaroCounts);
  db.OneGCounts = static_cast<float>(plan.oneGCounts);
  db.MinusOneGCounts = static_cast<float>(plan.oneGCounts - plan.accGainCountsPerG);
  db.PlusOneGCounts = static_cast<float>(plan.oneGCounts + plan.accGainCountsPerG);
  db.AccGain = static_cast<float>(plan.accGainCountsPerG);
  db.SamplePeriod = static_cast<float>(1.0 / plan.sampleRate);
}

} // namespace

BaroSensor SensorForFileVersion(int fileVersion) {
  return fileVersion == 1 ? BaroSensor::A : BaroSensor::B;
}

int FirstStateBits(const FlightPlan& plan) {
  if (plan.fileVersion != 0 && plan.fileVersion != 3)
    return 0;
  return (plan.profile == 2 ? kProfile2StateBit : 0) |
         (plan.useSecondOneG ? kSecondOneGStateBit : 0);
}

void WriteAltimeterConfiguration(const FlightPlan& plan, double padBaroCounts, RocketDB& db) {
  switch (plan.fileVersion) {
  case 1:
    WriteVersionOneCalibration(plan, padBaroCounts, db);
    break;
  case 2:
    WriteOlderFirmware(plan, padBaroCounts, db);
    break;
  default:
    WriteNewerFirmware(plan, db);
    break;
  }
}

} // namespace kavro::sim
