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
void WriteProfileRates(const FlightSpec& spec, RocketDB& db) {
  const int otherRate = spec.sampleRate == 100 ? 20 : 100;
  const int profileOne = spec.profile == 1 ? spec.sampleRate : otherRate;
  const int profileTwo = spec.profile == 2 ? spec.sampleRate : otherRate;
  db.SetConfigByte(kProfile1RateByte, static_cast<uint8_t>(profileOne));
  db.SetConfigByte(kProfile2RateByte, static_cast<uint8_t>(profileTwo));
}

// The -1 G, 0 G and +1 G calibration readings, centred on the pad reading
// one gain apart.
void WriteAccelerometerCalibration(const FlightSpec& spec, RocketDB& db) {
  SetWord(db, kMinusOneGWord, (spec.oneGCounts - spec.accGainCountsPerG) * 64);
  SetWord(db, kZeroGWord, spec.oneGCounts);
  SetWord(db, kPlusOneGWord, (spec.oneGCounts + spec.accGainCountsPerG) * 64);
}

void WriteNewerFirmware(const FlightSpec& spec, RocketDB& db) {
  db.HardwareType = kHardwareType;
  db.FirmwareMajor = 1;
  db.FirmwareMinor = kNewerFirmwareMinor;
  db.AccSensorType = kAccSensorType;
  db.BaroSensorType = kBaroSensorType;
  WriteProfileRates(spec, db);
  // The reading not chosen is a count off so that choosing wrongly shows.
  const double inUse = spec.oneGCounts * 8;
  const double stale = (spec.oneGCounts + 1) * 8;
  SetWord(db, kOneGWord, spec.useSecondOneG ? stale : inUse);
  SetWord(db, kSecondOneGWord, spec.useSecondOneG ? inUse : stale);
  WriteAccelerometerCalibration(spec, db);
}

void WriteOlderFirmware(const FlightSpec& spec, double padBaroCounts, RocketDB& db) {
  db.HardwareType = kHardwareType;
  db.FirmwareMajor = 1;
  db.FirmwareMinor = kOlderFirmwareMinor;
  db.AccSensorType = kAccSensorType;
  db.BaroSensorType = kBaroSensorType;
  db.SetConfigByte(kProfileByte, static_cast<uint8_t>(spec.profile));
  WriteProfileRates(spec, db);
  SetWord(db, kBaroPadWord, padBaroCounts);
  SetWord(db, kOneGWord, spec.oneGCounts);
  WriteAccelerometerCalibration(spec, db);
}

// Version-1 files carry the calibration itself instead of a configuration
// image, and loading one marks both sensors as type 1.
void WriteVersionOneCalibration(const FlightSpec& spec, double padBaroCounts, RocketDB& db) {
  db.AccSensorType = 1;
  db.BaroSensorType = 1;
  db.BaroPadCounts = static_cast<float>(padBaroCounts);
  db.OneGCounts = static_cast<float>(spec.oneGCounts);
  db.MinusOneGCounts = static_cast<float>(spec.oneGCounts - spec.accGainCountsPerG);
  db.PlusOneGCounts = static_cast<float>(spec.oneGCounts + spec.accGainCountsPerG);
  db.AccGain = static_cast<float>(spec.accGainCountsPerG);
  db.SamplePeriod = static_cast<float>(1.0 / spec.sampleRate);
}

} // namespace

BaroSensor SensorForFileVersion(int fileVersion) {
  return fileVersion == 1 ? BaroSensor::A : BaroSensor::B;
}

int FirstStateBits(const FlightSpec& spec) {
  if (spec.fileVersion != 0 && spec.fileVersion != 3)
    return 0;
  return (spec.profile == 2 ? kProfile2StateBit : 0) |
         (spec.useSecondOneG ? kSecondOneGStateBit : 0);
}

void WriteAltimeterConfiguration(const FlightSpec& spec, double padBaroCounts, RocketDB& db) {
  switch (spec.fileVersion) {
  case 1:
    WriteVersionOneCalibration(spec, padBaroCounts, db);
    break;
  case 2:
    WriteOlderFirmware(spec, padBaroCounts, db);
    break;
  default:
    WriteNewerFirmware(spec, db);
    break;
  }
}

} // namespace kavro::sim
