#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace kavro {

// The altimeter's answers to the version and pyro status requests, kept by
// the link apart from any flight record. The engine stores a reply inside
// its lock on the port thread and then sets its Ready flag; the receiving
// thread takes the flag (exchange) before it reads the fields. The
// Requested flags say that the user asked for the reply to be shown.
struct AltimeterReplies {
  // The version reply: the altimeter's identity and its build date.
  int32_t HardwareType = 0;
  int32_t FirmwareMajor = 0;
  int32_t FirmwareMinor = 0;
  int32_t AccSensorType = 0;
  int32_t BaroSensorType = 0;
  std::string BuildDate;
  std::atomic<bool> VersionInfoReady{false};
  std::atomic<bool> VersionInfoRequested{false};

  // The pyro reply: continuity and switches, decoded by DecodePyroStatus.
  int32_t PyroStatusA = 0;
  int32_t PyroStatusB = 0;
  std::atomic<bool> PyroStatusReady{false};
  std::atomic<bool> PyroStatusRequested{false};
};

} // namespace kavro
