/*
 * Turns the engine's listener callbacks into one TransactionOutcome per command. Entering a
 * command's state opens a fresh outcome in latest_. A move to any other state marks that outcome
 * ended, and completed only when the new state is Waiting, then copies it into ended_ for
 * TakeEnded. Each effect callback writes into the open outcome and is dropped when none is open.
 */
#include "link/transaction_recorder.h"

#include "link/settings_byte_names.h"

namespace kavro {
namespace {

// The states between commands; every other state is a command's.
bool IsCommand(LinkState state) {
  return state != LinkState::Idle && state != LinkState::Connecting &&
         state != LinkState::Waiting && state != LinkState::Ready;
}

SettingsByte Named(uint8_t address) {
  return {address, SettingsByteName(address)};
}

} // namespace

std::optional<TransactionOutcome> TransactionRecorder::TakeEnded() {
  // Moving out of the optional leaves it engaged, so the reset is what makes a second call return
  // nothing.
  std::optional<TransactionOutcome> ended = std::move(ended_);
  ended_.reset();
  return ended;
}

TransactionOutcome* TransactionRecorder::UnderWay() {
  return IsCommand(latest_.command) && !latest_.ended ? &latest_ : nullptr;
}

void TransactionRecorder::LinkStateChanged(LinkState state) {
  // Cleared on every change, so an ended outcome not taken before the next change is lost.
  ended_.reset();
  if (TransactionOutcome* command = UnderWay(); command != nullptr && state != command->command) {
    command->ended = true;
    command->completed = state == LinkState::Waiting;
    ended_ = *command;
  }
  // Runs after the ending above, so a change straight from one command's state to another's closes
  // the first and opens the second.
  if (IsCommand(state) && UnderWay() == nullptr) {
    latest_ = TransactionOutcome();
    latest_.command = state;
  }
}

void TransactionRecorder::ReplyStored() {
  if (TransactionOutcome* command = UnderWay())
    command->replyStored = true;
}

void TransactionRecorder::VersionReplyStored() {
  ReplyStored();
}

void TransactionRecorder::PyroReplyStored() {
  ReplyStored();
}

void TransactionRecorder::MemoryWriteAnswered(uint8_t address, bool matched) {
  TransactionOutcome* command = UnderWay();
  if (command == nullptr)
    return;
  // Every answer counts, matched or not; only the refused addresses are also listed by name.
  ++command->writesAnswered;
  if (!matched)
    command->refused.push_back(Named(address));
}

void TransactionRecorder::MemoryReadDisagreed(uint8_t address, uint8_t first, uint8_t second) {
  if (TransactionOutcome* command = UnderWay())
    command->disagreed.push_back({Named(address), first, second});
}

void TransactionRecorder::MemoryByteRead(uint8_t /*address*/, uint8_t value) {
  if (TransactionOutcome* command = UnderWay())
    command->byte = value;
}

void TransactionRecorder::ProfileRead(int32_t /*profileNumber*/, const Profile& profile) {
  if (TransactionOutcome* command = UnderWay())
    command->profile = profile;
}

void TransactionRecorder::TelemetryChannelRead(int32_t channel) {
  if (TransactionOutcome* command = UnderWay())
    command->channel = channel;
}

void TransactionRecorder::LatchTimesRead(const std::array<float, 4>& seconds) {
  if (TransactionOutcome* command = UnderWay())
    command->latchTimes = seconds;
}

} // namespace kavro
