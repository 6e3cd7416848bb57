#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/rocket_db.h"
#include "core/status.h"
#include "link/altimeter_listener.h"
#include "link/altimeter_replies.h"
#include "link/byte_output.h"
#include "link/link_state.h"
#include "link/profile_codec.h"

namespace kavro {

// The program's model of the altimeter: the link state, one operation per
// command, and the receive engine ReceiveByte that the serial port thread
// calls for every byte. Commands and ReceiveByte share one lock, so a reply
// byte always meets a completely set state.
class TVORN2 {
public:
  static constexpr uint32_t kRed = 0x0000FF;
  static constexpr uint32_t kLime = 0x00FF00;
  static constexpr const char* kRefusalText =
      "The Altimeter is not in the correct state.\nPlease verify that it is turned on\nand not "
      "currently busy.";
  static constexpr const char* kRefusalCaption = "Altimeter comm problem";
  // The refusal on one line: the error of every command the link refused.
  static constexpr const char* kRefusalLine =
      "The Altimeter is not in the correct state. Please verify that it is turned on and not "
      "currently busy.";
  static constexpr int32_t kCalibrationFrames = 64;
  // The positions +1 g, 0 g and -1 g, in the order CalSums keeps them.
  static constexpr std::array<LinkState, 3> kCalibrationPositions = {
      LinkState::CalibratingPlusOneG, LinkState::CalibratingZeroG, LinkState::CalibratingMinusOneG};

  // The version and pyro replies are stored in replies.
  TVORN2(AltimeterReplies& replies, ByteOutput& port, AltimeterListener& listener);
  TVORN2(const TVORN2&) = delete;
  TVORN2& operator=(const TVORN2&) = delete;

  // The receive engine; returns the new link state.
  LinkState ReceiveByte(uint8_t byte);

  void LinkUp(int32_t flag);
  // The port thread ended: a download in progress fails, the link goes Idle.
  void LinkLost();
  // Gives up a download in progress (the CLI's silence limit); Idle after.
  void AbortDownload(const std::string& why);

  // Every command returns Ok when the engine took it and sent its bytes, or
  // fails with kRefusalLine when it sent nothing (the link was not in the
  // state the command needs, or an argument the altimeter cannot take). What
  // the command then did is reported to the listener.
  Status SendCommandByte(char command);
  Status SendClosingCommand(int32_t number);
  Status StartRadioTest();
  Status RequestPyroStatus();
  Status RequestVersion();
  Status StartDownload();
  Status BeginSensorStream();
  Status StopSensorStream();
  bool IsReady() const;

  Status ReadProfile(int32_t profileNumber);
  Status WriteProfile(int32_t profileNumber, const Profile& profile);
  void WriteMemoryByte(uint8_t address, uint8_t value);
  // Writes single bytes (address, value) in the order given, each confirmed
  // by its echo and answered "Y" or "N" (MemoryWriteAnswered); the prompt
  // after the last answer makes the link Ready again. Accepted in Ready for
  // 1 to kMaxMemoryBytes bytes.
  static constexpr int kMaxMemoryBytes = kProfileBytes;
  Status WriteMemoryBytes(std::span<const std::pair<uint8_t, uint8_t>> bytes);
  Status ReadTelemetryChannel();
  Status WriteTelemetryChannel(int32_t channel);
  Status ReadLatchTimes();
  Status WriteLatchTimes(const std::array<float, 4>& seconds);

  // One settings-memory byte, with the wire sequence of the telemetry
  // channel's read and write: "R" and the address, or "W", the address and
  // the value. Accepted in Ready for an address and a value of 0..255;
  // the byte read comes back through MemoryByteRead (or MemoryReadDisagreed),
  // the write's verdict through MemoryWriteAnswered, and then the closing
  // command with 1 is sent.
  Status PeekMemory(int32_t address);
  Status PokeMemory(int32_t address, int32_t value);

  // One step of the calibration: the sensor frames, then each position.
  void CalibrationStep();
  // Gives up a calibration that cannot finish (its port closed): the next
  // CalibrationStep is a first step again, and a summing state ends in Idle.
  void CancelCalibration();
  // Hooks the altimeter has no wire format for: they send nothing and
  // fail, so no caller takes them for a success.
  Status FillRams();
  Status UploadFirmwareImage(const std::string& path);

  void SetStatusText(int index, const std::string& text);

  // Snapshots for the windows and tests.
  LinkState GetLinkState() const;
  int32_t GetLinkSubState() const;
  // What the link is waiting for, for a watch on its deadlines.
  LinkWait CurrentWait() const;
  std::string GetStatusText(int index) const;
  uint32_t GetReadyLightColor() const;
  Profile GetProfileIn() const;
  Profile GetProfileOut() const;
  std::array<float, 4> GetLatchTimes() const;
  uint8_t GetMemAddress() const;

  // Calibration, shared with the task timer.
  std::atomic<bool> CalibrationActive{false};
  std::atomic<int32_t> CalSampleCount{0};
  std::array<std::atomic<int32_t>, 3> CalSums{};

private:
  using Lock = std::lock_guard<std::mutex>;

  void Send(const uint8_t* bytes, int32_t length);
  void Send(uint8_t byte) { Send(&byte, 1); }
  void SetLight(uint32_t color);
  void SetStatusTextLocked(int index, std::string_view text);
  void NotifyStateChange();
  Status Refuse(bool showMessage);
  void FailDownload(const std::string& why);
  void SendClosingCommandLocked(int32_t number);

  void ReceiveVersion(uint8_t byte);
  void ReceiveFrame(uint8_t byte);
  void ReceiveDownload(uint8_t byte);
  void ReceiveWrite(uint8_t byte);
  void ReceiveRead(uint8_t byte);
  void StoreReadByte(uint8_t value);
  void StoreIdentityWord(int index, uint16_t word, int32_t& hardware, int32_t& major,
                         int32_t& minor, int32_t& acc, int32_t& baro);

  AltimeterReplies& replies_;
  ByteOutput& port_;
  AltimeterListener& listener_;
  mutable std::mutex mutex_;

  LinkState linkState_ = LinkState::Idle;
  int32_t linkSubState_ = 0;
  Profile ProfileOut;
  Profile ProfileIn;
  std::array<float, 4> LatchTimes{};
  uint8_t MemAddress = 0;
  int32_t ProfileNumber = 0;
  uint32_t ReadyLightColor = kRed;
  std::array<std::string, 3> StatusTexts;

  // Receive scratch, kept between bytes.
  // Nothing is displayed or announced before the first byte or command.
  std::optional<LinkState> displayedState_;
  int32_t displayedSubState_ = 0;
  LinkState notifiedState_ = LinkState::Idle;
  bool afterLinkUp_ = false;
  uint64_t waitNumber_ = 0;
  std::string versionLine_[2];
  uint16_t accumulator_ = 0;
  uint8_t firstCopy_ = 0;
  uint8_t secondCopy_ = 0;
  uint8_t echoedAddress_ = 0;
  uint8_t echoedValue_ = 0;
  int32_t byteIndex_ = 0; // within the current reply part
  std::array<uint8_t, 4> record_{};
  int32_t recordIndex_ = 0;
  int32_t recordTotal_ = 0;
  std::unique_ptr<DownloadedFlight> download_;
  // The settings-memory transaction in progress.
  std::array<int32_t, kProfileBytes> writeQuantities_{};
  std::array<uint8_t, kProfileBytes> writeAddresses_{}; // of WritingMemoryBytes
  int32_t transferIndex_ = 0;
  int32_t transferCount_ = 0;
  std::array<uint8_t, 17> readAddresses_{};
  int32_t calibrationStep_ = 0;
};

} // namespace kavro
