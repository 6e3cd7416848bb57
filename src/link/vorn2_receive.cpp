#include <fmt/format.h>

#include "link/vorn2.h"

namespace kavro {
namespace {

// Longest text lines of the version reply: the buffers hold 100 and 104
// characters including the terminator; the rest of a longer line is dropped.
constexpr size_t kVersionLineLimit[2] = {99, 103};

} // namespace

int32_t TVORN2::ReceiveByte(uint8_t byte) {
  Lock lock(mutex_);
  // The state display changes only with the state, so it is formatted only then.
  if (LinkState != displayedState_ || LinkSubState != displayedSubState_) {
    displayedState_ = LinkState;
    displayedSubState_ = LinkSubState;
    SetStatusTextLocked(2, fmt::format("{}-{}", LinkState, LinkSubState));
  }
  if (LinkState != 2) {
    SetLight(kRed);
    SetStatusTextLocked(1, "Altimeter Busy");
  }
  switch (LinkState) {
  case 0:
    LinkSubState = 0;
    SetStatusTextLocked(1, "No Com w/ Altimeter");
    if (byte == '>') {
      Send('\r');
      LinkState = 1;
    }
    break;
  case 1:
    LinkSubState = 0;
    if (byte == '>') {
      LinkState = 2;
      SetLight(kLime);
      SetStatusTextLocked(1, "Altimeter Ready");
    }
    break;
  case 2:
    LinkSubState = 0;
    if (byte == '>') {
      Send('\r');
      LinkState = 1;
    }
    break;
  case 3:
  case 10:
  case 11:
  case 12:
    ReceiveFrame(byte);
    break;
  case 5:
    if (LinkSubState == 1) {
      db_.PyroStatusA = byte;
      LinkSubState = 2;
    } else if (LinkSubState == 2) {
      db_.PyroStatusB = byte;
      LinkSubState = 3;
    } else if (LinkSubState == 3) {
      db_.PyroStatusReady = true;
      listener_.PyroReplyStored();
      LinkSubState = 0;
      LinkState = 1;
    }
    break;
  case 6:
    ReceiveVersion(byte);
    break;
  case 8:
    ReceiveDownload(byte);
    break;
  case 20:
    LinkState = 1;
    break;
  case 40:
  case 70:
  case 90:
    ReceiveWrite(byte);
    break;
  case 50:
  case 60:
  case 80:
    ReceiveRead(byte);
    break;
  default: // -1 Idle, and states nothing enters
    break;
  }
  NotifyStateChange();
  return LinkState;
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
    acc = (word >> 4) & 0x0F;
    baro = word & 0x0F;
    break;
  }
}

// Substates 1 to 8: four words, high byte first; 9 and 10: the two lines.
void TVORN2::ReceiveVersion(uint8_t byte) {
  if (LinkSubState >= 1 && LinkSubState <= 8) {
    if (LinkSubState % 2 == 1) {
      accumulator_ = static_cast<uint16_t>(byte << 8);
    } else {
      StoreIdentityWord(LinkSubState / 2 - 1, static_cast<uint16_t>(accumulator_ | byte),
                        db_.HardwareType, db_.FirmwareMajor, db_.FirmwareMinor, db_.AccSensorType,
                        db_.BaroSensorType);
    }
    ++LinkSubState;
    return;
  }
  if (LinkSubState != 9 && LinkSubState != 10)
    return;
  const size_t line = static_cast<size_t>(LinkSubState - 9);
  if (byte == '\r')
    return;
  if (byte != '\n') {
    if (versionLine_[line].size() < kVersionLineLimit[line])
      versionLine_[line].push_back(static_cast<char>(byte));
    return;
  }
  if (line == 0) {
    LinkSubState = 10;
    return;
  }
  db_.BuildDate = versionLine_[1];
  db_.VersionInfoReady = true;
  listener_.VersionReplyStored();
  LinkSubState = 0;
  LinkState = 1;
}

// Six-byte frames "B" hi lo "A" hi lo, for the live sensors and calibration.
void TVORN2::ReceiveFrame(uint8_t byte) {
  switch (LinkSubState) {
  case 1:
    if (byte == 'B')
      LinkSubState = 2;
    break;
  case 2:
  case 5:
    accumulator_ = static_cast<uint16_t>(byte << 8);
    ++LinkSubState;
    break;
  case 3: {
    const uint16_t baro = static_cast<uint16_t>(accumulator_ + byte);
    if (LinkState == 3)
      listener_.BaroValue(ConvertBaroCounts(baro));
    LinkSubState = 4;
    break;
  }
  case 4:
    if (byte == 'A')
      LinkSubState = 5;
    break;
  case 6: {
    const int32_t acc = static_cast<uint16_t>(accumulator_ + byte);
    LinkSubState = 1;
    if (LinkState == 3) {
      listener_.AccValue(acc);
      break;
    }
    CalSums[static_cast<size_t>(LinkState - 10)] += acc;
    if (++CalSampleCount >= kCalibrationFrames)
      LinkState = -1;
    break;
  }
  default:
    break;
  }
}

// Substate 0 waits for "X"; 1 the identity words; 2 the configuration image;
// 3 the bytes up to the CR; 4 the records.
void TVORN2::ReceiveDownload(uint8_t byte) {
  if (!download_)
    return;
  DownloadedFlight& flight = *download_;
  switch (LinkSubState) {
  case 0:
    if (byte == 'X') {
      LinkSubState = 1;
      byteIndex_ = 0;
    }
    break;
  case 1:
    if (byteIndex_ % 2 == 0)
      accumulator_ = static_cast<uint16_t>(byte << 8);
    else
      StoreIdentityWord(byteIndex_ / 2, static_cast<uint16_t>(accumulator_ | byte),
                        flight.HardwareType, flight.FirmwareMajor, flight.FirmwareMinor,
                        flight.AccSensorType, flight.BaroSensorType);
    if (++byteIndex_ == 8) {
      LinkSubState = 2;
      byteIndex_ = 0;
    }
    break;
  case 2:
    flight.ConfigImage[static_cast<size_t>(byteIndex_)] = byte;
    if (++byteIndex_ == RocketDB::kConfigSize)
      LinkSubState = 3;
    break;
  case 3:
    recordTotal_ = RocketDB::MaxSampleCount();
    if (byte == '\r') {
      listener_.DownloadProgress(0, recordTotal_);
      LinkSubState = 4;
      byteIndex_ = 0;
    }
    break;
  case 4:
    record_[static_cast<size_t>(byteIndex_)] = byte;
    if (++byteIndex_ < 4)
      break;
    byteIndex_ = 0;
    flight.records.insert(flight.records.end(), record_.begin(), record_.end());
    listener_.DownloadProgress(recordIndex_, recordTotal_);
    if (++recordIndex_ >= recordTotal_) {
      LinkState = 1;
      listener_.DownloadFinished(std::move(download_));
    }
    break;
  default:
    break;
  }
}

} // namespace kavro
