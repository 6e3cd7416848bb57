/*
 * Resets the flight record and provides its raw-sample append path and configuration-image access.
 * Reset returns the stored fields to their defaults, with units at 1, launch temperature 75 and
 * launch pressure 30.22, then clears derived values through ClearDerived and ResetMotorResults.
 * Each append renews RawDataStamp, so that anything watching the stamp can see the raw data
 * changed. Appending to AccHi also drops the received copy kept by interpretation.
 */
#include "core/rocket_db.h"

#include <algorithm>
#include <atomic>
#include <ctime>

namespace kavro {

RocketDB::RocketDB() {
  Reset();
}

void RocketDB::Reset() {
  DataLoaded = 0;
  RawDataStamp = 0;
  SourceVersion = 0;
  BuildDate.clear();
  AccSensorType = 0;
  BaroSensorType = 0;

  HardwareType = 0;
  FirmwareMajor = 0;
  FirmwareMinor = 0;

  ConfigImage.fill(0);

  // ZeroGCounts is deliberately left as it was.
  BaroPadCounts = 0;
  OneGCounts = 0;
  MinusOneGCounts = 0;
  PlusOneGCounts = 0;
  AccGain = 0;
  SamplePeriod = 0;

  PyroStatusReady = false;
  VersionInfoReady = false;
  PyroStatusA = 0;
  PyroStatusB = 0;

  WeightUnits = 1;
  AuxUnits = 1;
  PropellantUnits = 1;

  RocketName.clear();
  LaunchLocation.clear();
  LaunchDate.clear();
  RocketLength = 0;
  RocketDiameter = 0;
  RocketWeight = 0;
  RocketDescription.clear();
  LaunchTemperature = 75.0f;
  // Row 0 is left untouched, matching the rows the file format stores.
  for (int row = 1; row < kMotorRowCount; ++row)
    MotorRows[row].clear();
  MotorTotalMass = 0;
  PropellantMass = 0;
  LaunchPressure = 30.22f;
  Comments.clear();

  AccHi.clear();
  BaroHi.clear();
  AccBaroLo.clear();
  State.clear();
  BaroSeries.clear();
  // With the copy gone, ReceivedAccHi returns AccHi itself.
  receivedAccHi_.reset();
  ImportedFrom = ImportFormat::None;

  ClearDerived();
  ResetMotorResults();
}

void RocketDB::ClearDerived() {
  SampleCount = 0;
  MecoIndex = 0;
  ApogeeIndex = 0;
  ApogeeDetectIndex = 0;
  DrogueIndex = 0;
  MainIndex = 0;
  LandingIndex = 0;
  DrogueDeployAltitude = 0;
  MainDeployAltitude = 0;
  DrogueDescentRate = 0;
  MainDescentRate = 0;
  MecoTime = 0;
  MaxAccelG = 0;
  MaxAccelGTime = 0;
  MaxAccel = 0;
  MaxAccelTime = 0;
  MaxVelocity = 0;
  MaxVelocityTime = 0;
  MaxBaroAltitude = 0;
  MaxBaroAltitudeTime = 0;
  InertialApogeeAltitude = 0;
  InertialApogeeTime = 0;
  InterpretProblem.clear();
  InterpretNotice.clear();
  HeldBaroSamples = 0;
  BaroUnavailable.clear();

  Acceleration.clear();
  Velocity.clear();
  InertialAltitude.clear();
  BaroAltitude.clear();
  BaroAltitudeSmoothed.clear();
  BaroSeries.clear();
  AccelerationSmoothed.clear();
  DragCoefficient.clear();
  MachNumber.clear();
  Thrust.clear();
}

void RocketDB::ResetMotorResults() {
  MotorDesignation.clear();
  TotalImpulse = 0;
  MaxThrust = 0;
  AverageThrust = 0;
  SpecificImpulse = 0;
  Thrust.clear();
}

void RocketDB::StampRawData() {
  // Wall-clock seconds, but never a stamp that an earlier fill already
  // carried: the data tables refill on a changed stamp, and two flights
  // loaded within the same second must still look different to them.
  static std::atomic<int32_t> lastIssued{0};
  const auto now = static_cast<int32_t>(std::time(nullptr));
  // A stamp that is already current is kept. For example, with RawDataStamp 1000 and the clock at
  // 1000, every append in that second leaves the stamp alone.
  if (RawDataStamp != 0 && RawDataStamp >= now)
    return;
  int32_t last = lastIssued.load();
  int32_t stamp = 0;
  do {
    // The stamp is the clock time or one past the last stamp issued, whichever is larger. With now
    // = 1000 and last = 1000 the stamp is 1001. A failed exchange reloads `last` and retries.
    stamp = std::max(now, last + 1);
  } while (!lastIssued.compare_exchange_weak(last, stamp));
  RawDataStamp = stamp;
}

int32_t RocketDB::AppendAccHi(int32_t value) {
  // New samples make any copy kept by an earlier Interpret stale.
  if (receivedAccHi_) {
    // The received values come back before the push, so the new sample extends what the altimeter
    // sent and not the folded series.
    AccHi = *receivedAccHi_;
    receivedAccHi_.reset();
  }
  AccHi.push_back(value);
  StampRawData();
  return static_cast<int32_t>(AccHi.size());
}

int32_t RocketDB::AppendBaroHi(int32_t value) {
  BaroHi.push_back(value);
  StampRawData();
  return static_cast<int32_t>(BaroHi.size());
}

int32_t RocketDB::AppendAccBaroLo(int32_t value) {
  AccBaroLo.push_back(value);
  StampRawData();
  return static_cast<int32_t>(AccBaroLo.size());
}

int32_t RocketDB::AppendState(int32_t value) {
  State.push_back(value);
  StampRawData();
  return static_cast<int32_t>(State.size());
}

int32_t RocketDB::SetConfigByte(int32_t position, uint8_t value) {
  // Out of range gives -1 and nothing is written. Otherwise the stored byte is returned.
  if (position < 0 || position >= kConfigSize)
    return -1;
  ConfigImage[static_cast<size_t>(position)] = value;
  return value;
}

int32_t RocketDB::GetConfigByte(int32_t position) const {
  if (position < 0 || position >= kConfigSize)
    return -1;
  return ConfigImage[static_cast<size_t>(position)];
}

int32_t RocketDB::GetConfigWord(int32_t position) const {
  // Two bytes, low byte first. For example, 0x34 then 0x12 gives 0x1234. Both positions must be in
  // range, and otherwise the result is 0, not -1.
  if (position < 0 || position + 1 >= kConfigSize)
    return 0;
  return GetConfigByte(position) | (GetConfigByte(position + 1) << 8);
}

const IntSeries& RocketDB::ReceivedAccHi() const {
  // Before any Interpret keeps a copy, this is AccHi itself.
  return receivedAccHi_ ? *receivedAccHi_ : AccHi;
}

std::unique_ptr<RocketDB> NewRecordAfterReset(const RocketDB* held) {
  // A fresh record with Reset defaults. Only OnPadIsZeroG, ZeroGCounts and TessikCalLoaded are
  // carried over from `held`, when one is given.
  auto record = std::make_unique<RocketDB>();
  if (held != nullptr) {
    record->OnPadIsZeroG = held->OnPadIsZeroG;
    record->ZeroGCounts = held->ZeroGCounts;
    record->TessikCalLoaded = held->TessikCalLoaded;
  }
  return record;
}

} // namespace kavro
