/*
 * Feeds each byte from the altimeter, under mutex_, into a state machine held in linkState_ and
 * linkSubState_. ReceiveByte refreshes the status texts and the light, and handles the connection
 * states itself: a '>' prompt makes Connecting or Ready answer with a CR and go to Waiting, and
 * makes Waiting go to Ready. Every other state is passed to a handler: sensor and calibration
 * frames, the version reply, a flight download, or the memory reads and writes. The handlers share
 * accumulator_ to hold the high byte of a 16-bit value. Finished replies go to Waiting or Idle and
 * pass their results to listener_.
 */
#include <fmt/format.h>

#include "link/vorn2.h"

namespace kavro {
namespace {

// Longest text lines of the version reply: the buffers hold 100 and 104
// characters including the terminator; the rest of a longer line is dropped.
constexpr size_t kVersionLineLimit[2] = {99, 103};

} // namespace

LinkState TVORN2::ReceiveByte(uint8_t byte) {
  Lock lock(mutex_);
  // The state display changes only with the state, so it is formatted only then.
  if (linkState_ != displayedState_ || linkSubState_ != displayedSubState_) {
    displayedState_ = linkState_;
    displayedSubState_ = linkSubState_;
    // The second status text reads as the state's number and substate joined by a dash.
    SetStatusTextLocked(2, fmt::format("{}-{}", StateNumber(linkState_), linkSubState_));
  }
  // Set before the switch, so a byte that makes the link Ready turns the light lime within the
  // same call.
  if (linkState_ != LinkState::Ready) {
    SetLight(kRed);
    SetStatusTextLocked(1, "Altimeter Busy");
  }
  switch (linkState_) {
  case LinkState::Connecting:
    linkSubState_ = 0;
    SetStatusTextLocked(1, "No Com w/ Altimeter");
    if (byte == '>') {
      Send('\r');
      linkState_ = LinkState::Waiting;
    }
    break;
  case LinkState::Waiting:
    linkSubState_ = 0;
    if (byte == '>') {
      linkState_ = LinkState::Ready;
      SetLight(kLime);
      SetStatusTextLocked(1, "Altimeter Ready");
    }
    break;
  case LinkState::Ready:
    linkSubState_ = 0;
    if (byte == '>') {
      Send('\r');
      linkState_ = LinkState::Waiting;
    }
    break;
  case LinkState::StreamingSensors:
  case LinkState::CalibratingPlusOneG:
  case LinkState::CalibratingZeroG:
  case LinkState::CalibratingMinusOneG:
    ReceiveFrame(byte);
    break;
  case LinkState::ReadingPyroStatus:
    // The third byte ends the pyro reply whatever its value; substate 0 ignores every byte.
    if (linkSubState_ == 1) {
      replies_.PyroStatusA = byte;
      linkSubState_ = 2;
    } else if (linkSubState_ == 2) {
      replies_.PyroStatusB = byte;
      linkSubState_ = 3;
    } else if (linkSubState_ == 3) {
      replies_.PyroStatusReady = true;
      listener_.PyroReplyStored();
      linkSubState_ = 0;
      linkState_ = LinkState::Waiting;
    }
    break;
  case LinkState::ReadingVersion:
    ReceiveVersion(byte);
    break;
  case LinkState::Downloading:
    ReceiveDownload(byte);
    break;
  // Any byte ends a radio test.
  case LinkState::RadioTesting:
    linkState_ = LinkState::Waiting;
    break;
  case LinkState::WritingProfile:
  case LinkState::WritingTelemetryChannel:
  case LinkState::PokingMemory:
  case LinkState::WritingLatchTimes:
  case LinkState::WritingMemoryBytes:
    ReceiveWrite(byte);
    break;
  case LinkState::ReadingProfile:
  case LinkState::ReadingTelemetryChannel:
  case LinkState::PeekingMemory:
  case LinkState::ReadingLatchTimes:
    ReceiveRead(byte);
    break;
  // Idle, which ends calibration, drops every byte.
  case LinkState::Idle:
    break;
  }
  // Called for every byte, whether or not the state changed.
  NotifyStateChange();
  return linkState_;
}

void TVORN2::StoreIdentityWord(int index, uint16_t word, int32_t& hardware, int32_t& major,
                               int32_t& minor, int32_t& acc, int32_t& baro) {
  switch (index) {
  case 0:
    hardware = word;
    break;
  case 1:
    major = word;
    break;
  case 2:
    minor = word;
    break;
  default:
    // The fourth word carries both sensor types in its low byte: 0x0023 gives acc 2 and baro 3.
    acc = (word >> 4) & 0x0F;
    baro = word & 0x0F;
    break;
  }
}

// Substates 1 to 8: four words, high byte first; 9 and 10: the two lines.
void TVORN2::ReceiveVersion(uint8_t byte) {
  if (linkSubState_ >= 1 && linkSubState_ <= 8) {
    // An odd substate is a high byte. Substate 2 stores word 0 and substate 8 stores word 3, then
    // the count moves on to 9.
    if (linkSubState_ % 2 == 1) {
      accumulator_ = static_cast<uint16_t>(byte << 8);
    } else {
      StoreIdentityWord(linkSubState_ / 2 - 1, static_cast<uint16_t>(accumulator_ | byte),
                        replies_.HardwareType, replies_.FirmwareMajor, replies_.FirmwareMinor,
                        replies_.AccSensorType, replies_.BaroSensorType);
    }
    ++linkSubState_;
    return;
  }
  if (linkSubState_ != 9 && linkSubState_ != 10)
    return;
  const size_t line = static_cast<size_t>(linkSubState_ - 9);
  // CRs are dropped, and each line ends on its LF.
  if (byte == '\r')
    return;
  if (byte != '\n') {
    if (versionLine_[line].size() < kVersionLineLimit[line])
      versionLine_[line].push_back(static_cast<char>(byte));
    return;
  }
  if (line == 0) {
    linkSubState_ = 10;
    return;
  }
  // Only the second line becomes BuildDate; the first is kept in versionLine_[0] but not copied.
  replies_.BuildDate = versionLine_[1];
  replies_.VersionInfoReady = true;
  listener_.VersionReplyStored();
  linkSubState_ = 0;
  linkState_ = LinkState::Waiting;
}

// Six-byte frames "B" hi lo "A" hi lo, for the live sensors and calibration.
void TVORN2::ReceiveFrame(uint8_t byte) {
  // Substates 1 and 4 drop bytes until the 'B' or 'A' marker, which lets a stream that started
  // mid-frame fall back into step.
  switch (linkSubState_) {
  case 1:
    if (byte == 'B')
      linkSubState_ = 2;
    break;
  case 2:
  case 5:
    accumulator_ = static_cast<uint16_t>(byte << 8);
    ++linkSubState_;
    break;
  case 3: {
    const uint16_t baro = static_cast<uint16_t>(accumulator_ + byte);
    // The baro value is used only while streaming; calibration keeps only the acceleration.
    if (linkState_ == LinkState::StreamingSensors)
      listener_.BaroValue(ConvertBaroCounts(baro));
    linkSubState_ = 4;
    break;
  }
  case 4:
    if (byte == 'A')
      linkSubState_ = 5;
    break;
  case 6: {
    const int32_t acc = static_cast<uint16_t>(accumulator_ + byte);
    linkSubState_ = 1;
    ++waitNumber_; // each frame is a reply of its own
    if (linkState_ == LinkState::StreamingSensors) {
      listener_.AccValue(acc);
      break;
    }
    // The slot is the offset of the calibration state's number from CalibratingPlusOneG's number.
    CalSums[static_cast<size_t>(StateNumber(linkState_) -
                                StateNumber(LinkState::CalibratingPlusOneG))] += acc;
    // After kCalibrationFrames frames the link goes Idle, which ignores further bytes.
    if (++CalSampleCount >= kCalibrationFrames)
      linkState_ = LinkState::Idle;
    break;
  }
  default:
    break;
  }
}

// Substate 0 waits for "X"; 1 the identity words; 2 the configuration image;
// 3 the bytes up to the CR; 4 the records.
void TVORN2::ReceiveDownload(uint8_t byte) {
  // With no download_ held, every byte is dropped.
  if (!download_)
    return;
  DownloadedFlight& flight = *download_;
  switch (linkSubState_) {
  case 0:
    if (byte == 'X') {
      linkSubState_ = 1;
      byteIndex_ = 0;
    }
    break;
  case 1:
    // Eight bytes make four identity words, so byteIndex_ / 2 runs from 0 to 3.
    if (byteIndex_ % 2 == 0)
      accumulator_ = static_cast<uint16_t>(byte << 8);
    else
      StoreIdentityWord(byteIndex_ / 2, static_cast<uint16_t>(accumulator_ | byte),
                        flight.HardwareType, flight.FirmwareMajor, flight.FirmwareMinor,
                        flight.AccSensorType, flight.BaroSensorType);
    if (++byteIndex_ == 8) {
      linkSubState_ = 2;
      byteIndex_ = 0;
    }
    break;
  case 2:
    flight.ConfigImage[static_cast<size_t>(byteIndex_)] = byte;
    if (++byteIndex_ == RocketDB::kConfigSize)
      linkSubState_ = 3;
    break;
  case 3:
    // The record count is read again on every byte until the CR arrives.
    recordTotal_ = RocketDB::MaxSampleCount();
    if (byte == '\r') {
      listener_.DownloadProgress(0, recordTotal_);
      linkSubState_ = 4;
      byteIndex_ = 0;
    }
    break;
  case 4:
    record_[static_cast<size_t>(byteIndex_)] = byte;
    if (++byteIndex_ < 4)
      break;
    byteIndex_ = 0;
    // Each four-byte record is appended whole to the flight's records.
    flight.records.insert(flight.records.end(), record_.begin(), record_.end());
    listener_.DownloadProgress(recordIndex_, recordTotal_);
    // After recordTotal_ records the link waits for the prompt, and ownership of the flight passes
    // to the listener.
    if (++recordIndex_ >= recordTotal_) {
      linkState_ = LinkState::Waiting;
      listener_.DownloadFinished(std::move(download_));
    }
    break;
  default:
    break;
  }
}

} // namespace kavro
