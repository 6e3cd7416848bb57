#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/rocket_db.h"
#include "core/status.h"

namespace kavro::sim {

// What a download serves: the identity words, the configuration image and
// 16384 packed four-byte records.
struct FlightImage {
  uint16_t hardwareType = 2;
  uint16_t firmwareMajor = 1;
  uint16_t firmwareMinor = 7;
  uint16_t sensorCode = 0x21; // accelerometer type x 16 + baro type
  std::array<uint8_t, RocketDB::kConfigSize> config{};
  std::vector<uint8_t> records;
};

// Packs a record's raw samples as the altimeter stores them; samples beyond
// the record's end are erased memory (0xFF).
FlightImage PackFlight(const RocketDB& db);

// Ways for the emulated altimeter to misbehave; -1 switches a fault off.
struct EmulatorFaults {
  int corruptEchoAddress = -1;  // a write here is echoed with a wrong address
  int disagreeReadAddress = -1; // a read here gives two different copies
  long stallAfterBytes = -1;    // nothing more is sent after this many bytes
  int hangUpAfterRecords = -1;  // the line is closed after this many download records
  // A device that is not the altimeter: a text line every 50 ms, from the
  // start, never a prompt and no answer to anything.
  bool babble = false;
  // A CR is answered with a prompt; any other command only sets a zero byte
  // trickling out every 50 ms, for ever, and no reply ever ends.
  bool trickle = false;
};

// Which way up the emulated altimeter lies; the accelerometer reads
// accordingly, so that a calibration can be played through.
enum class Orientation { PlusOneG, ZeroG, MinusOneG };

struct EmulatorOptions {
  std::string linkPath; // a symbolic link to the pseudo-terminal; none when empty
  FlightImage flight;
  bool pace = false; // 3840 bytes a second, as the real line carries them
  int noiseBeforeX = 0;
  EmulatorFaults faults;
  std::array<uint8_t, 3> pyroReply = {0x40, 0x04, 0x00};
  std::string firstVersionLine = "VORN2 flight computer";
  std::string buildDate = "Dec 12 2026";
  uint16_t sensorBaro = 943;
  uint16_t sensorAcc = 500; // until the altimeter is turned to an orientation
  // The accelerometer reading at +1 g, 0 g and -1 g.
  std::array<uint16_t, 3> orientationAcc = {600, 512, 424};
};

// The altimeter's side of the serial protocol on a pseudo-terminal: it
// answers the program's commands from its settings memory and flight image,
// and logs every byte it receives. The settings memory starts as the served
// flight's configuration image holds it, or erased (0xFF) for a flight
// without one.
class AltimeterEmulator {
public:
  static constexpr int kBytesPerSecond = 3840;
  // Between two lines of babble or two trickled bytes.
  static constexpr std::chrono::milliseconds kDripInterval{50};

  explicit AltimeterEmulator(EmulatorOptions options);
  ~AltimeterEmulator();
  AltimeterEmulator(const AltimeterEmulator&) = delete;
  AltimeterEmulator& operator=(const AltimeterEmulator&) = delete;

  // Opens the pseudo-terminal, links it and starts answering. A link is
  // announced in the emulator registry while the emulator runs, so that the
  // port list finds it.
  Status Start();
  // Stops answering, withdraws the link and closes the line (the far side
  // sees a hang-up).
  void Stop();

  // The path to connect to: the link when there is one, else the device.
  std::string PortPath() const;
  const std::string& DevicePath() const { return devicePath_; }
  // Why the link could not be announced; empty when it was or there is none.
  const std::string& RegistryError() const { return registryError_; }

  std::vector<uint8_t> Received() const;
  uint64_t ReceivedCount() const { return receivedCount_.load(); }
  uint64_t SentCount() const { return sentCount_.load(); }
  bool HungUp() const { return hungUp_.load(); }
  // The records sent by the download in progress or the last one.
  int RecordsSent() const { return recordsSent_.load(); }

  // Turns the altimeter: the sensor frames sent from now on carry the
  // orientation's accelerometer reading.
  void SetOrientation(Orientation orientation);
  uint16_t AccReading() const { return accReading_.load(); }
  // Lets the sensor stream send `frames` more frames and then hold, so that
  // a test or script decides exactly which frames the program sees; -1 lets
  // the stream run freely again (the start).
  void AllowFrames(long frames);
  long FramesAllowed() const { return framesAllowed_.load(); }

  std::array<uint8_t, 256> Memory() const;
  void SetMemory(uint8_t address, uint8_t value);

private:
  void Run();
  void Handle(uint8_t byte);
  bool SendBytes(const uint8_t* bytes, size_t count);
  bool SendBytes(const std::vector<uint8_t>& bytes) {
    return SendBytes(bytes.data(), bytes.size());
  }
  bool SendByte(uint8_t byte) { return SendBytes(&byte, 1); }
  bool WaitForStop(int milliseconds);
  void ServeDownload();
  void ServeVersion();
  void StreamSensors();
  // Sends the next line of babble or trickled byte when it is due; returns
  // the milliseconds until the one after (-1: none is coming).
  int Drip();
  void HangUp();
  int QueuedForFarSide() const;

  EmulatorOptions options_;
  int master_ = -1;
  int slave_ = -1;
  int stopFd_ = -1;
  std::string devicePath_;
  std::string registryEntry_;
  std::string registryError_;
  std::thread thread_;
  std::atomic<bool> hungUp_{false};
  std::atomic<uint64_t> receivedCount_{0};
  std::atomic<uint64_t> sentCount_{0};
  std::atomic<int> recordsSent_{0};
  std::atomic<uint16_t> accReading_;
  std::atomic<long> framesAllowed_{-1};
  mutable std::mutex mutex_;
  std::vector<uint8_t> received_;
  std::array<uint8_t, 256> memory_;

  // Command parser state.
  enum class Mode { Command, WriteAddress, WriteValue, WriteAnswer, ReadAddress, CloseDigit };
  Mode mode_ = Mode::Command;
  uint8_t address_ = 0;
  uint8_t previousValue_ = 0;
  bool streaming_ = false;
  bool trickling_ = false;
  int64_t nextDripNs_ = 0;
  int dripCount_ = 0;
  // Pacing: when the current paced run of bytes started.
  int64_t pacedStartNs_ = 0;
  uint64_t pacedBytes_ = 0;
  bool replyContinues_ = false; // the bytes sent next belong to the reply under way
};

} // namespace kavro::sim
