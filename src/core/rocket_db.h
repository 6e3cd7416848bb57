#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kavro {

using StringList = std::vector<std::string>;
using IntSeries = std::vector<int32_t>;
using FloatSeries = std::vector<float>;

// A flag set on the serial thread and polled by the GUI thread. Unlike a bare
// atomic it moves with the record, so that a flight loaded into a new record
// can replace the one held.
class PolledFlag {
public:
  PolledFlag(bool value = false) : value_(value) {}
  PolledFlag(PolledFlag&& other) noexcept : value_(other.load()) {}
  PolledFlag& operator=(PolledFlag&& other) noexcept {
    store(other.load());
    return *this;
  }
  PolledFlag& operator=(bool value) {
    store(value);
    return *this;
  }
  operator bool() const { return load(); }
  bool load() const { return value_.load(); }
  void store(bool value) { value_.store(value); }
  bool exchange(bool value) { return value_.exchange(value); }

private:
  std::atomic<bool> value_;
};

// The older file a flight was imported from, if any.
enum class ImportFormat : uint8_t { None, OldCsv, Pre098, Tessik };

// The single in-memory record of one flight: raw samples as the altimeter
// recorded them, the configuration image and calibration that came with them,
// the series and events derived by Interpret, the user's flight information
// and the motor results. Fields keep the documented names so that the rest of
// the program reads like the record's description.
class RocketDB {
public:
  static constexpr int kConfigSize = 256;
  static constexpr int kMotorRowCount = 15; // entry 0 is never used
  static constexpr int kMaxSampleCount = 16384;

  RocketDB();
  RocketDB(const RocketDB&) = delete;
  RocketDB& operator=(const RocketDB&) = delete;
  // A flight read into a new record replaces the held one by a move.
  RocketDB(RocketDB&&) = default;
  RocketDB& operator=(RocketDB&&) = default;

  // Calibration and timing.
  float BaroPadCounts = 0;
  float OneGCounts = 0;
  float MinusOneGCounts = 0;
  float PlusOneGCounts = 0;
  float ZeroGCounts = 0;
  float AccGain = 0;
  float SamplePeriod = 0;

  // State of the record.
  uint8_t DataLoaded = 0;
  int32_t RawDataStamp = 0;
  int32_t SourceVersion = 0;

  // Altimeter identity.
  int32_t HardwareType = 0;
  int32_t FirmwareMajor = 0;
  int32_t FirmwareMinor = 0;
  int32_t AccSensorType = 0;
  int32_t BaroSensorType = 0;

  std::array<uint8_t, kConfigSize> ConfigImage{};

  // Altimeter notifications (set on the serial thread, polled by the GUI).
  std::string BuildDate;
  uint8_t OnPadIsZeroG = 0;
  PolledFlag VersionInfoReady;
  PolledFlag VersionInfoRequested;
  PolledFlag PyroStatusReady;
  PolledFlag PyroStatusRequested;
  int32_t PyroStatusA = 0;
  int32_t PyroStatusB = 0;

  // Interpretation results (cleared by ClearDerived).
  int32_t SampleCount = 0;
  int32_t MecoIndex = 0;
  int32_t ApogeeIndex = 0;
  int32_t ApogeeDetectIndex = 0;
  int32_t DrogueIndex = 0;
  int32_t MainIndex = 0;
  int32_t LandingIndex = 0;
  float DrogueDeployAltitude = 0;
  float MainDeployAltitude = 0;
  float DrogueDescentRate = 0;
  float MainDescentRate = 0;
  float MecoTime = 0;
  float MaxAccelG = 0;
  float MaxAccelGTime = 0;
  float MaxAccel = 0;
  float MaxAccelTime = 0;
  float MaxVelocity = 0;
  float MaxVelocityTime = 0;
  float MaxBaroAltitude = 0;
  float MaxBaroAltitudeTime = 0;
  float InertialApogeeAltitude = 0;
  float InertialApogeeTime = 0;
  // Why the derived series stayed empty on the last Interpret ("" when they
  // were computed), for the CLI and the windows to show.
  std::string InterpretProblem;
  // What the last Interpret could not do although it derived the series
  // ("" when nothing is missing), for example for a flight that came from a
  // Tessik altimeter.
  std::string InterpretNotice;
  // Barometer samples whose reading gave no altitude on the last Interpret;
  // each holds the altitude of the sample before it.
  int32_t HeldBaroSamples = 0;
  // Why the last Interpret could compute no barometric altitude at all (""
  // when it could); the inertial results stand, the barometric ones are 0.
  std::string BaroUnavailable;

  // Flight information.
  std::string RocketName;
  std::string LaunchLocation;
  std::string LaunchDate;
  float RocketLength = 0;
  float RocketDiameter = 0;
  float RocketWeight = 0;
  float LaunchTemperature = 0;
  float MotorTotalMass = 0;
  float PropellantMass = 0;
  float LaunchPressure = 0;
  StringList RocketDescription;
  std::array<StringList, kMotorRowCount> MotorRows;
  StringList Comments;
  int32_t WeightUnits = 1;
  int32_t AuxUnits = 1;
  int32_t PropellantUnits = 1;

  // Motor analysis results.
  std::string MotorDesignation;
  float TotalImpulse = 0;
  float MaxThrust = 0;
  float AverageThrust = 0;
  float SpecificImpulse = 0;

  // Tessik import.
  uint8_t TessikCalLoaded = 0;
  std::array<uint8_t, 8196> TessikImage{};
  // Set by the legacy importers; decides how a save carries the calibration.
  ImportFormat ImportedFrom = ImportFormat::None;

  // Raw series.
  IntSeries AccHi;
  IntSeries BaroHi;
  IntSeries AccBaroLo;
  IntSeries State;

  // Derived series.
  FloatSeries BaroSeries;
  FloatSeries Acceleration;
  FloatSeries Velocity;
  FloatSeries InertialAltitude;
  FloatSeries BaroAltitude;
  FloatSeries BaroAltitudeSmoothed;
  FloatSeries AccelerationSmoothed;
  FloatSeries DragCoefficient;
  FloatSeries MachNumber;
  FloatSeries Thrust;

  void Reset();
  void ClearDerived();
  void ResetMotorResults();

  int32_t AppendAccHi(int32_t value);
  int32_t AppendBaroHi(int32_t value);
  int32_t AppendAccBaroLo(int32_t value);
  int32_t AppendState(int32_t value);

  int32_t SetConfigByte(int32_t position, uint8_t value);
  int32_t GetConfigByte(int32_t position) const;
  static int32_t MaxSampleCount() { return kMaxSampleCount; }

  // Little-endian 16-bit word of the configuration image at position, 0 when
  // the word lies outside the image.
  int32_t GetConfigWord(int32_t position) const;

  // Derives every series and result from the raw samples; returns true.
  // The first run after samples arrive keeps AccHi as received; every run
  // folds and de-spikes from that copy, so runs never compound.
  bool Interpret();

  // AccHi as it was received, before any interpretation folded it.
  const IntSeries& ReceivedAccHi() const;

  // Documented file operations; see kdf_file.h for the versions that report
  // why a file was refused.
  bool LoadFile(const std::string& fileName);
  int32_t SaveFile(const std::string& fileName);

  // Series accessors for the views and exports.
  const IntSeries& GetAccHi() const { return AccHi; }
  const IntSeries& GetBaroHi() const { return BaroHi; }
  const IntSeries& GetAccBaroLo() const { return AccBaroLo; }
  const IntSeries& GetState() const { return State; }
  const FloatSeries& GetAcceleration() const { return Acceleration; }
  const FloatSeries& GetVelocity() const { return Velocity; }
  const FloatSeries& GetInertialAltitude() const { return InertialAltitude; }
  const FloatSeries& GetBaroAltitude() const { return BaroAltitude; }
  const FloatSeries& GetBaroAltitudeSmoothed() const { return BaroAltitudeSmoothed; }
  const FloatSeries& GetDragCoefficient() const { return DragCoefficient; }
  const FloatSeries& GetMachNumber() const { return MachNumber; }
  const FloatSeries& GetThrust() const { return Thrust; }

private:
  friend bool InterpretFlight(RocketDB& db);
  void StampRawData();
  // AccHi as received, kept by the first Interpret after samples arrive.
  std::optional<IntSeries> receivedAccHi_;
};

// A new record that starts with what Reset keeps of the held one
// (OnPadIsZeroG, ZeroGCounts, TessikCalLoaded), so that filling it gives the
// same flight as resetting and refilling the held record. held may be null.
std::unique_ptr<RocketDB> NewRecordAfterReset(const RocketDB* held);

} // namespace kavro
