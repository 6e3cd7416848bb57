#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/altimeter_listener.h"
#include "link/link_state.h"
#include "link/profile_codec.h"

namespace kavro {

// A byte of the altimeter's settings memory, with the name the user knows
// it by (SettingsByteName).
struct SettingsByte {
  uint8_t address = 0;
  std::string name;

  bool operator==(const SettingsByte&) const = default;
};

// What one altimeter command did, as the engine's effects told it.
struct TransactionOutcome {
  struct Disagreement {
    SettingsByte byte;
    uint8_t first = 0;
    uint8_t second = 0;

    bool operator==(const Disagreement&) const = default;
  };

  // The state the command put the link in: LinkState::Idle before the
  // first command.
  LinkState command = LinkState::Idle;
  // The link has left that state: on to Waiting when the altimeter
  // finished the command (completed), or to Idle (the line was lost) or
  // Connecting (a new link-up) before it did.
  bool ended = false;
  bool completed = false;
  // Written bytes: every echo answered, and those answered "N".
  int32_t writesAnswered = 0;
  std::vector<SettingsByte> refused;
  // Read bytes whose two copies differed: they were not read.
  std::vector<Disagreement> disagreed;
  // The values read, each when every byte of it agreed.
  std::optional<Profile> profile;
  std::optional<int32_t> channel;
  std::optional<std::array<float, 4>> latchTimes;
  std::optional<uint8_t> byte; // a peeked byte
  // The version or pyro reply was stored (in AltimeterReplies).
  bool replyStored = false;

  bool operator==(const TransactionOutcome&) const = default;
};

// Says what each command did, fed with the engine's effects in their order,
// on the thread that receives them (QtAltimeterListener's GUI thread, the
// kavro command's listener under its lock). A command begins when the link
// enters a command's state and ends when it leaves it; the effects in
// between are its own, and effects outside a command are not kept.
class TransactionRecorder : public AltimeterListener {
public:
  // The command under way, or the last one that ended.
  const TransactionOutcome& Latest() const { return latest_; }
  // The command that the last LinkStateChanged ended, once.
  std::optional<TransactionOutcome> TakeEnded();

  void LinkStateChanged(LinkState state) override;
  void VersionReplyStored() override;
  void PyroReplyStored() override;
  void MemoryWriteAnswered(uint8_t address, bool matched) override;
  void MemoryReadDisagreed(uint8_t address, uint8_t first, uint8_t second) override;
  void MemoryByteRead(uint8_t address, uint8_t value) override;
  void ProfileRead(int32_t profileNumber, const Profile& profile) override;
  void TelemetryChannelRead(int32_t channel) override;
  void LatchTimesRead(const std::array<float, 4>& seconds) override;

private:
  // The command under way, if any: effects outside one are not kept.
  TransactionOutcome* UnderWay();
  void ReplyStored();

  TransactionOutcome latest_;
  std::optional<TransactionOutcome> ended_;
};

} // namespace kavro
