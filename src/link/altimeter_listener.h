#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/downloaded_flight.h"
#include "link/link_state.h"
#include "link/profile_codec.h"
#include "link/sensor_conversion.h"

namespace kavro {

// Every effect of the altimeter engine on the world outside it. The engine
// calls these on whichever thread fed it the byte or ran the command, inside
// its lock and in the order of the protocol; an implementation queues them
// to its own thread and never calls back into the engine from here.
class AltimeterListener {
public:
  virtual ~AltimeterListener() = default;

  // Index 0 connection text, 1 link text, 2 state display ("%d-%d").
  virtual void StatusTextChanged(int /*index*/, const std::string& /*text*/) {}
  // 0x00BBGGRR: red while busy, lime when ready.
  virtual void ReadyLightChanged(uint32_t /*color*/) {}
  virtual void LinkStateChanged(LinkState /*state*/) {}
  // The serial port closed (the far side hung up, the device failed, or the
  // link was disconnected); the engine has already been told (LinkLost).
  virtual void PortClosed() {}
  // A command that shows the refusal message itself was refused.
  virtual void RefusalShown() {}

  virtual void SensorWindowShown(bool /*shown*/) {}
  virtual void BaroValue(const BaroReading& /*reading*/) {}
  virtual void AccValue(int32_t /*counts*/) {}

  // The version or pyro reply was stored in AltimeterReplies and its flag set.
  virtual void VersionReplyStored() {}
  virtual void PyroReplyStored() {}

  virtual void DownloadStarted() {}
  // Record index received (the bar's position) and the record total.
  virtual void DownloadProgress(int32_t /*position*/, int32_t /*maximum*/) {}
  // The whole flight; the receiver builds a record of it with
  // BuildDownloadedRecord.
  virtual void DownloadFinished(std::unique_ptr<DownloadedFlight> /*flight*/) {}
  // The download ended early; the flight record was not touched.
  virtual void DownloadFailed(const std::string& /*why*/) {}

  // A settings-memory write's echo was answered "Y" (matched) or "N".
  virtual void MemoryWriteAnswered(uint8_t /*address*/, bool /*matched*/) {}
  // The two copies the altimeter sent of a settings-memory byte differed:
  // the byte was not read, and the field it feeds keeps its old value.
  virtual void MemoryReadDisagreed(uint8_t /*address*/, uint8_t /*first*/, uint8_t /*second*/) {}
  // A peeked settings-memory byte arrived, its two copies agreeing.
  virtual void MemoryByteRead(uint8_t /*address*/, uint8_t /*value*/) {}
  virtual void ProfileRead(int32_t /*profileNumber*/, const Profile& /*profile*/) {}
  virtual void TelemetryChannelRead(int32_t /*channel*/) {}
  virtual void LatchTimesRead(const std::array<float, 4>& /*seconds*/) {}
};

} // namespace kavro
