#include "sim/altimeter_configuration.h"

#include <cmath>

#include "core/config_layout.h"
#include "sim/sensor_model.h"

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
constexpr double kSeaLevelKpa = 101.325;

void SetWord(RocketDB& db, int position, double value) {
  const long word = std::lround(value);
  db.SetConfigByte(position, static_cast<uint8_t>(word & 0xFF));
  db.SetConfigByte(position + 1, static_cast<uint8_t>((word >> 8) & 0xFF));
}

// What the settings memory holds beyond the calibration, as the program's
// configuration window writes it: two profiles, the telemetry channel and
// the four latch times, two-byte values high byte first.
constexpr int kProfileLength = 15;
constexpr int kTelemetryChannelByte = 0x46;
constexpr int kLatchTimesByte = 0x48;
constexpr int kTelemetryChannel = 3;
constexpr int kLatchTimeUnits = 50; // 0.25 s in 5 ms units
constexpr int kApogeeTrigger = 2;
constexpr int kAltitudeDownTrigger = 3;

struct StoredProfile {
  int rate;
  int apogeeMode = kApogeeTrigger;
  double apogeeDelayS = 0;
  int apogeeAltitudeFt = 0;
  int mainMode = kAltitudeDownTrigger;
  double mainDelayS = 0;
  int mainAltitudeFt;
};

// The barometric reading the program stores beside a trigger altitude: the
// sensor's counts at that standard-atmosphere pressure altitude.
int StoredBaroCounts(int altitudeFt) {
  const double kpa = PressureAtAltitudeKpa(kSeaLevelKpa, altitudeFt);
  return static_cast<int>(std::trunc(BaroReadingForPressure(BaroSensor::B, kpa)));
}

void SetHighFirst(RocketDB& db, int position, int value) {
  db.SetConfigByte(position, static_cast<uint8_t>((value >> 8) & 0xFF));
  db.SetConfigByte(position + 1, static_cast<uint8_t>(value & 0xFF));
}

void WriteStoredProfile(const StoredProfile& p, int base, RocketDB& db) {
  // Profile 1 has no altitude for channel 1, and the program stores 0 counts
  // for it.
  const bool apogeeCounts = base == kProfile2RateByte;
  db.SetConfigByte(base, static_cast<uint8_t>(p.rate));
  db.SetConfigByte(base + 1, static_cast<uint8_t>(p.apogeeMode));
  SetHighFirst(db, base + 2, static_cast<int>(p.apogeeDelayS * 200));
  SetHighFirst(db, base + 4, p.apogeeAltitudeFt);
  SetHighFirst(db, base + 6, apogeeCounts ? StoredBaroCounts(p.apogeeAltitudeFt) : 0);
  db.SetConfigByte(base + 8, static_cast<uint8_t>(p.mainMode));
  SetHighFirst(db, base + 9, static_cast<int>(p.mainDelayS * 200));
  SetHighFirst(db, base + 11, p.mainAltitudeFt);
  SetHighFirst(db, base + 13, StoredBaroCounts(p.mainAltitudeFt));
}

// The profile in use flies the plan: drogue at apogee after its delay (the
// delay needs profile 2) and main on the way down at its altitude. The other
// holds the configuration window's defaults at a rate of its own, so that
// reading the wrong profile shows.
void WriteSettingsMemory(const FlightPlan& plan, RocketDB& db) {
  const int otherRate = plan.sampleRate == 100 ? 20 : 100;
  const int mainAltitude = static_cast<int>(std::lround(plan.mainAltitudeFt));
  StoredProfile one{otherRate, kApogeeTrigger, 0, 0, kAltitudeDownTrigger, 0, 800};
  StoredProfile two{otherRate, kApogeeTrigger, 0, 1000, kAltitudeDownTrigger, 0, 800};
  if (plan.profile == 1) {
    one.rate = plan.sampleRate;
    one.mainAltitudeFt = mainAltitude;
  } else {
    two.rate = plan.sampleRate;
    two.apogeeDelayS = plan.drogueDelayS;
    two.mainAltitudeFt = mainAltitude;
  }
  WriteStoredProfile(one, kProfile1RateByte, db);
  WriteStoredProfile(two, kProfile2RateByte, db);
  static_assert(kProfile2RateByte + kProfileLength < kTelemetryChannelByte);
  db.SetConfigByte(kTelemetryChannelByte, kTelemetryChannel);
  for (int latch = 0; latch < 4; ++latch)
    SetHighFirst(db, kLatchTimesByte + 2 * latch, kLatchTimeUnits);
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
  WriteSettingsMemory(plan, db);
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
  WriteSettingsMemory(plan, db);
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
