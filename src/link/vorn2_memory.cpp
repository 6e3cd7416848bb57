// The settings-memory transactions: writes verified by echo and answered "Y"
// or "N", reads verified by a duplicated byte.
#include "link/vorn2.h"

namespace kavro {
namespace {

// Four latch times, each sent as a two-byte count with the high byte first, as WriteLatchTimes
// splits them and StoreReadByte joins them.
constexpr int kLatchBytes = 8;

// Any number other than 1 gives profile 2's base, so callers check for 1 or 2 before calling this.
uint8_t ProfileBase(int32_t profileNumber) {
  return profileNumber == 1 ? kProfile1Base : kProfile2Base;
}

// Substates of a write: the echoed address, the echoed value, then the wait
// for the prompt before the next triple.
enum WriteStep { kEchoAddress = 1, kEchoValue = 2, kWritePrompt = 3 };

// Steps of a read, counted from the state's first substate.
enum ReadStep { kFirstCopy = 0, kSecondCopy = 1, kReadPrompt = 2 };
// A profile read counts its substates from 0 and every other read from 1. ReceiveRead subtracts
// this value to get a ReadStep, so for a latch-time read substate 1 is kFirstCopy and substate 3
// is kReadPrompt.
int32_t FirstReadSubState(LinkState state) {
  return state == LinkState::ReadingProfile ? 0 : 1;
}

} // namespace

// One write triple. ReceiveWrite takes the next two received bytes as the echoed address and value
// and compares them with MemAddress and the queued quantity.
void TVORN2::WriteMemoryByte(uint8_t address, uint8_t value) {
  const uint8_t bytes[3] = {'W', address, value};
  Send(bytes, 3);
}

Status TVORN2::ReadProfile(int32_t profileNumber) {
  Lock lock(mutex_);
  // Refuses unless the link is Ready and the profile is 1 or 2, leaving the state untouched.
  if (linkState_ != LinkState::Ready || (profileNumber != 1 && profileNumber != 2))
    return Refuse(false);
  const uint8_t base = ProfileBase(profileNumber);
  for (int i = 0; i < kProfileBytes; ++i)
    readAddresses_[static_cast<size_t>(i)] = static_cast<uint8_t>(base + i);
  // Two single bytes of the profile's latch times follow; their values are not used.
  readAddresses_[15] = profileNumber == 1 ? 'H' : 'L';
  // Indexes 15 and 16 hold the two latch-time addresses read after the profile bytes.
  // StoreReadByte ignores their values.
  readAddresses_[16] = profileNumber == 1 ? 'J' : 'N';
  transferIndex_ = 0;
  // Each of the 17 bytes costs one 'R' request, two copies and a prompt.
  transferCount_ = 17;
  linkState_ = LinkState::ReadingProfile;
  // The profile read starts at substate 0 because FirstReadSubState gives 0 for ReadingProfile.
  linkSubState_ = 0;
  ProfileNumber = profileNumber;
  MemAddress = base;
  // Only the first request is sent here. ReceiveRead sends each later 'R' when the '>' prompt
  // arrives.
  const uint8_t bytes[2] = {'R', base};
  Send(bytes, 2);
  NotifyStateChange();
  return Status::Ok();
}

Status TVORN2::WriteProfile(int32_t profileNumber, const Profile& profile) {
  Lock lock(mutex_);
  // ProfileOut is replaced before the check, so a refused call still leaves the new profile in it.
  ProfileOut = profile;
  if (linkState_ != LinkState::Ready || (profileNumber != 1 && profileNumber != 2))
    return Refuse(false);
  writeQuantities_ = ProfileWireQuantities(ProfileOut);
  transferIndex_ = 0;
  // Only the profile bytes are written; the latch-time bytes that a profile read also fetches are
  // not.
  transferCount_ = kProfileBytes;
  linkState_ = LinkState::WritingProfile;
  linkSubState_ = kEchoAddress;
  MemAddress = ProfileBase(profileNumber);
  // Later bytes go to consecutive addresses, because ReceiveWrite adds one to MemAddress after
  // each answer.
  WriteMemoryByte(MemAddress, static_cast<uint8_t>(writeQuantities_[0]));
  NotifyStateChange();
  return Status::Ok();
}

Status TVORN2::WriteMemoryBytes(std::span<const std::pair<uint8_t, uint8_t>> bytes) {
  Lock lock(mutex_);
  // An empty list, or one longer than kMaxMemoryBytes, is refused. Duplicate addresses are not
  // checked and are written in the order given.
  if (linkState_ != LinkState::Ready || bytes.empty() ||
      bytes.size() > static_cast<size_t>(kMaxMemoryBytes))
    return Refuse(false);
  for (size_t i = 0; i < bytes.size(); ++i) {
    writeAddresses_[i] = bytes[i].first;
    writeQuantities_[i] = bytes[i].second;
  }
  transferIndex_ = 0;
  transferCount_ = static_cast<int32_t>(bytes.size());
  linkState_ = LinkState::WritingMemoryBytes;
  linkSubState_ = kEchoAddress;
  // The addresses need not be consecutive. ReceiveWrite loads each next address from
  // writeAddresses_ rather than counting up.
  MemAddress = writeAddresses_[0];
  WriteMemoryByte(MemAddress, static_cast<uint8_t>(writeQuantities_[0]));
  NotifyStateChange();
  return Status::Ok();
}

Status TVORN2::ReadTelemetryChannel() {
  Lock lock(mutex_);
  if (linkState_ != LinkState::Ready)
    return Refuse(false);
  readAddresses_[0] = kTelemetryAddress;
  transferIndex_ = 0;
  transferCount_ = 1;
  linkState_ = LinkState::ReadingTelemetryChannel;
  // Substate 1 is kFirstCopy for every read except the profile read.
  linkSubState_ = 1;
  MemAddress = kTelemetryAddress;
  const uint8_t bytes[2] = {'R', kTelemetryAddress};
  Send(bytes, 2);
  NotifyStateChange();
  return Status::Ok();
}

Status TVORN2::WriteTelemetryChannel(int32_t channel) {
  Lock lock(mutex_);
  if (linkState_ != LinkState::Ready)
    return Refuse(false);
  writeQuantities_[0] = channel;
  transferIndex_ = 0;
  transferCount_ = 1;
  linkState_ = LinkState::WritingTelemetryChannel;
  linkSubState_ = kEchoAddress;
  MemAddress = kTelemetryAddress;
  // channel is not range-checked; the cast keeps only its low byte, so 300 goes out as 44.
  WriteMemoryByte(MemAddress, static_cast<uint8_t>(channel));
  NotifyStateChange();
  return Status::Ok();
}

Status TVORN2::PeekMemory(int32_t address) {
  Lock lock(mutex_);
  // Both the address and the value must fit in one byte; anything outside 0 to 0xFF is refused
  // before any state changes.
  if (linkState_ != LinkState::Ready || address < 0 || address > 0xFF)
    return Refuse(false);
  MemAddress = static_cast<uint8_t>(address);
  readAddresses_[0] = MemAddress;
  transferIndex_ = 0;
  transferCount_ = 1;
  linkState_ = LinkState::PeekingMemory;
  linkSubState_ = 1;
  const uint8_t bytes[2] = {'R', MemAddress};
  Send(bytes, 2);
  NotifyStateChange();
  return Status::Ok();
}

Status TVORN2::PokeMemory(int32_t address, int32_t value) {
  Lock lock(mutex_);
  if (linkState_ != LinkState::Ready || address < 0 || address > 0xFF || value < 0 || value > 0xFF)
    return Refuse(false);
  writeQuantities_[0] = value;
  transferIndex_ = 0;
  transferCount_ = 1;
  linkState_ = LinkState::PokingMemory;
  linkSubState_ = kEchoAddress;
  MemAddress = static_cast<uint8_t>(address);
  WriteMemoryByte(MemAddress, static_cast<uint8_t>(value));
  NotifyStateChange();
  return Status::Ok();
}

Status TVORN2::ReadLatchTimes() {
  Lock lock(mutex_);
  if (linkState_ != LinkState::Ready)
    return Refuse(false);
  for (int i = 0; i < kLatchBytes; ++i)
    readAddresses_[static_cast<size_t>(i)] = static_cast<uint8_t>(kLatchTimesAddress + i);
  transferIndex_ = 0;
  transferCount_ = kLatchBytes;
  linkState_ = LinkState::ReadingLatchTimes;
  linkSubState_ = 1;
  MemAddress = kLatchTimesAddress;
  const uint8_t bytes[2] = {'R', kLatchTimesAddress};
  Send(bytes, 2);
  NotifyStateChange();
  return Status::Ok();
}

Status TVORN2::WriteLatchTimes(const std::array<float, 4>& seconds) {
  Lock lock(mutex_);
  if (linkState_ != LinkState::Ready)
    return Refuse(false);
  LatchTimes = seconds;
  for (size_t i = 0; i < 4; ++i) {
    // Each time becomes a count of 5 ms steps, split into high and low bytes: a count of 1000 is
    // sent as 3 and 232.
    const int32_t count = FiveMsCount(LatchTimes[i]);
    writeQuantities_[2 * i] = count >> 8;
    writeQuantities_[2 * i + 1] = count & 0xFF;
  }
  transferIndex_ = 0;
  transferCount_ = kLatchBytes;
  linkState_ = LinkState::WritingLatchTimes;
  linkSubState_ = kEchoAddress;
  MemAddress = kLatchTimesAddress;
  WriteMemoryByte(MemAddress, static_cast<uint8_t>(writeQuantities_[0]));
  NotifyStateChange();
  return Status::Ok();
}

void TVORN2::ReceiveWrite(uint8_t byte) {
  // The write's substates cycle through the echoed address, the echoed value, and the prompt
  // before the next triple.
  switch (linkSubState_) {
  case kEchoAddress:
    echoedAddress_ = byte;
    linkSubState_ = kEchoValue;
    break;
  case kEchoValue: {
    echoedValue_ = byte;
    // The telemetry-channel write is always answered 'Y' and closed after its one byte.
    if (linkState_ == LinkState::WritingTelemetryChannel) {
      // The channel's echo is taken without comparing it.
      Send('Y');
      listener_.MemoryWriteAnswered(MemAddress, true);
      ++MemAddress;
      SendClosingCommandLocked(1);
      break;
    }
    const int32_t quantity = writeQuantities_[static_cast<size_t>(transferIndex_)];
    // A byte is accepted only when both the echoed address and the echoed value match what was
    // sent.
    const bool matches = echoedAddress_ == MemAddress && echoedValue_ == quantity;
    Send(matches ? 'Y' : 'N');
    listener_.MemoryWriteAnswered(MemAddress, matches);
    // MemAddress moves on even after an 'N', so a rejected byte is not resent.
    ++MemAddress;
    ++transferIndex_;
    if (linkState_ == LinkState::PokingMemory) {
      // A single byte, closed as the telemetry channel's write is.
      SendClosingCommandLocked(1);
      break;
    }
    const bool single = linkState_ == LinkState::WritingMemoryBytes;
    // For a list of single bytes, the next address comes from the list instead of MemAddress + 1.
    if (single && transferIndex_ < transferCount_)
      MemAddress = writeAddresses_[static_cast<size_t>(transferIndex_)];
    // A profile or single-byte write ends with its last answer; the
    // altimeter's prompt after it makes the link Ready.
    if ((linkState_ == LinkState::WritingProfile || single) && transferIndex_ == transferCount_)
      linkState_ = LinkState::Waiting;
    else
      linkSubState_ = kWritePrompt;
    break;
  }
  case kWritePrompt:
    // Any byte other than the '>' prompt is ignored while waiting.
    if (byte != '>')
      break;
    if (transferIndex_ < transferCount_) {
      WriteMemoryByte(MemAddress,
                      static_cast<uint8_t>(writeQuantities_[static_cast<size_t>(transferIndex_)]));
      linkSubState_ = kEchoAddress;
    } else {
      SendClosingCommandLocked(1);
    }
    break;
  default:
    break;
  }
}

// Applies one agreed byte of a read at transferIndex_; two-byte fields go
// through the accumulator, so a disagreeing high byte leaves the previous
// high part in it.
void TVORN2::StoreReadByte(uint8_t value) {
  const int32_t i = transferIndex_;
  if (linkState_ == LinkState::ReadingLatchTimes) {
    if (i % 2 == 0) {
      // An even index is the high byte. Bytes 6 and 7, for example, become LatchTimes[3].
      accumulator_ = static_cast<uint16_t>(value << 8);
    } else {
      accumulator_ = static_cast<uint16_t>(accumulator_ + value);
      LatchTimes[static_cast<size_t>(i / 2)] = LatchTimeFromCount(accumulator_);
    }
    return;
  }
  if (linkState_ != LinkState::ReadingProfile)
    return;
  // Returns true only on the low byte, when the word is complete and may be stored.
  auto word = [&](bool high) {
    if (high)
      accumulator_ = static_cast<uint16_t>(value << 8);
    else
      accumulator_ = static_cast<uint16_t>(accumulator_ + value);
    return !high;
  };
  // One count is 5 ms, so a count of 200 gives a delay of 1.0 s.
  auto delay = [&] { return static_cast<float>(0.005 * accumulator_); };
  // The profile byte layout: single bytes at 0, 1 and 8, and high-first words at 2, 4, 6, 9, 11
  // and 13.
  switch (i) {
  case 0:
    ProfileIn.SampleRate = value;
    break;
  case 1:
    ProfileIn.ApogeeMode = value;
    break;
  case 2:
  case 3:
    if (word(i == 2))
      ProfileIn.ApogeeDelay = delay();
    break;
  case 4:
  case 5:
    if (word(i == 4))
      ProfileIn.ApogeeAltitude = accumulator_;
    break;
  case 6:
  case 7:
    if (word(i == 6))
      ProfileIn.ApogeeBaroCounts = accumulator_;
    break;
  case 8:
    ProfileIn.MainMode = value;
    break;
  case 9:
  case 10:
    if (word(i == 9))
      ProfileIn.MainDelay = delay();
    break;
  case 11:
  case 12:
    if (word(i == 11))
      ProfileIn.MainAltitude = accumulator_;
    break;
  case 13:
  case 14:
    if (word(i == 13))
      ProfileIn.MainBaroCounts = accumulator_;
    break;
  default: // the two latch-time bytes after a profile are not used
    break;
  }
}

void TVORN2::ReceiveRead(uint8_t byte) {
  const int32_t first = FirstReadSubState(linkState_);
  switch (linkSubState_ - first) {
  case kFirstCopy:
    firstCopy_ = byte;
    ++linkSubState_;
    break;
  case kSecondCopy: {
    secondCopy_ = byte;
    // A byte counts only when both copies are equal. Otherwise the listener is told and the field
    // keeps its previous value.
    const bool agreed = firstCopy_ == secondCopy_;
    if (agreed)
      StoreReadByte(firstCopy_);
    else
      listener_.MemoryReadDisagreed(MemAddress, firstCopy_, secondCopy_);
    // Computed before transferIndex_ is advanced, so for a one-byte read this is true at once.
    const bool last = transferIndex_ + 1 >= transferCount_;
    // A one-byte read ends on its second copy without waiting for a prompt.
    if (linkState_ == LinkState::ReadingTelemetryChannel ||
        linkState_ == LinkState::PeekingMemory) {
      if (agreed && linkState_ == LinkState::PeekingMemory)
        listener_.MemoryByteRead(MemAddress, firstCopy_);
      else if (agreed)
        listener_.TelemetryChannelRead(firstCopy_);
      ++MemAddress;
      SendClosingCommandLocked(1);
      break;
    }
    // The profile is reported even when some bytes disagreed; those bytes were reported
    // separately. The closing command is given the profile number instead of 1.
    if (linkState_ == LinkState::ReadingProfile && last) {
      ++MemAddress;
      listener_.ProfileRead(ProfileNumber, ProfileIn);
      SendClosingCommandLocked(ProfileNumber);
      break;
    }
    // Latch times are reported only if the final pair agreed.
    if (linkState_ == LinkState::ReadingLatchTimes && last && agreed)
      listener_.LatchTimesRead(LatchTimes);
    ++transferIndex_;
    // After the last byte, MemAddress simply counts on, because readAddresses_ holds no entry at
    // transferCount_.
    MemAddress = last ? static_cast<uint8_t>(MemAddress + 1)
                      : readAddresses_[static_cast<size_t>(transferIndex_)];
    linkSubState_ = first + kReadPrompt;
    break;
  }
  case kReadPrompt:
    if (byte != '>')
      break;
    // Once every byte has been read, the next prompt closes the transaction instead of sending
    // another 'R'.
    if (transferIndex_ < transferCount_) {
      const uint8_t bytes[2] = {'R', MemAddress};
      Send(bytes, 2);
      linkSubState_ = first + kFirstCopy;
    } else {
      SendClosingCommandLocked(1);
    }
    break;
  default:
    break;
  }
}

} // namespace kavro
