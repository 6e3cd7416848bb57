/*
 * Drives TransactionRecorder with sequences of link-state changes and effect reports, and checks
 * the outcome it keeps for the current command. A change into a command state begins a fresh
 * outcome, and a later change out of it ends that outcome. In these cases the outcome counts as
 * completed when the link goes on to Waiting, and not when it drops to Idle, reconnects or enters
 * another command. TakeEnded hands an ended outcome over once, and Latest keeps the last outcome
 * until the next command begins. Effects reported between commands are ignored.
 */
#include "link/transaction_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace kavro {
namespace {

using Effects = std::function<void(TransactionRecorder&)>;

// The altimeter's effects for a command: the state it entered, what came
// in meanwhile, and the state the link went on to.
Effects Command(LinkState command, const Effects& meanwhile, LinkState after) {
  // The command state opens the outcome and the after state closes it, so every effect from
  // meanwhile falls inside it.
  return [=](TransactionRecorder& r) {
    r.LinkStateChanged(command);
    meanwhile(r);
    r.LinkStateChanged(after);
  };
}

// Reports count consecutive addresses starting at first. An address listed in refused is answered
// with false; all others are answered with true.
Effects Answers(uint8_t first, int count, std::vector<uint8_t> refused = {}) {
  return [=](TransactionRecorder& r) {
    for (int i = 0; i < count; ++i) {
      // The cast wraps at 256, so first + i stays a byte address.
      const uint8_t address = static_cast<uint8_t>(first + i);
      r.MemoryWriteAnswered(address,
                            std::find(refused.begin(), refused.end(), address) == refused.end());
    }
  };
}

// An outcome for a command begun but not ended: only command is set, and the rest keeps its
// defaults.
TransactionOutcome UnderWay(LinkState command) {
  TransactionOutcome outcome;
  outcome.command = command;
  return outcome;
}

TransactionOutcome Ended(LinkState command, bool completed = true) {
  TransactionOutcome outcome = UnderWay(command);
  outcome.ended = true;
  outcome.completed = completed;
  return outcome;
}

struct Case {
  const char* what;
  Effects effects;
  TransactionOutcome expected;
};

TEST(TransactionRecorder, SaysWhatEachCommandDid) {
  // These values are only passed through and compared, so their meaning plays no part here.
  const Profile profile{100, 2, 1.5f, 900, 0, 3, 0.5f, 800, 0};
  std::vector<Case> cases;

  TransactionOutcome written = Ended(LinkState::WritingProfile);
  // writesAnswered counts every answer in the profile block.
  written.writesAnswered = kProfileBytes;
  cases.push_back({"every byte written",
                   Command(LinkState::WritingProfile, Answers(kProfile2Base, kProfileBytes),
                           LinkState::Waiting),
                   written});

  TransactionOutcome refused = Ended(LinkState::WritingLatchTimes);
  // Eight answers with two refused: writesAnswered still counts all eight. refused names each
  // refused address by its place in the latch-time block, offset 1 being the profile 1 channel 1
  // low byte and offset 6 the profile 2 channel 2 high byte.
  refused.writesAnswered = 8;
  refused.refused = {{kLatchTimesAddress + 1, "profile 1 channel 1 latch time, low byte"},
                     {kLatchTimesAddress + 6, "profile 2 channel 2 latch time, high byte"}};
  cases.push_back(
      {"bytes refused, by name",
       Command(LinkState::WritingLatchTimes,
               Answers(kLatchTimesAddress, 8, {kLatchTimesAddress + 1, kLatchTimesAddress + 6}),
               LinkState::Waiting),
       refused});

  // Dropping to Idle before all answers are in ends the command uncompleted, and the three answers
  // already received are kept.
  TransactionOutcome lost = Ended(LinkState::WritingProfile, false);
  lost.writesAnswered = 3;
  cases.push_back({"the line lost half-way",
                   Command(LinkState::WritingProfile, Answers(kProfile1Base, 3), LinkState::Idle),
                   lost});
  // Going back to Connecting also ends the command uncompleted. With no effects, the outcome holds
  // nothing more.
  cases.push_back(
      {"a new link-up before the answers",
       Command(
           LinkState::WritingTelemetryChannel, [](TransactionRecorder&) {}, LinkState::Connecting),
       Ended(LinkState::WritingTelemetryChannel, false)});

  TransactionOutcome profileRead = Ended(LinkState::ReadingProfile);
  profileRead.profile = profile;
  cases.push_back(
      {"a profile read",
       Command(
           LinkState::ReadingProfile, [&](TransactionRecorder& r) { r.ProfileRead(2, profile); },
           LinkState::Waiting),
       profileRead});

  TransactionOutcome disagreed = Ended(LinkState::ReadingProfile);
  // A disagreement keeps the address, its name and both values read, and the profile read
  // afterwards is still recorded.
  disagreed.disagreed = {{{kProfile2Base + 2, "channel 1 delay, high byte"}, 0x01, 0x81}};
  disagreed.profile = profile;
  cases.push_back({"disagreeing copies",
                   Command(
                       LinkState::ReadingProfile,
                       [&](TransactionRecorder& r) {
                         r.MemoryReadDisagreed(kProfile2Base + 2, 0x01, 0x81);
                         r.ProfileRead(2, profile);
                       },
                       LinkState::Waiting),
                   disagreed});

  TransactionOutcome channel = Ended(LinkState::ReadingTelemetryChannel);
  channel.channel = 5;
  cases.push_back(
      {"the telemetry channel read",
       Command(
           LinkState::ReadingTelemetryChannel,
           [](TransactionRecorder& r) { r.TelemetryChannelRead(5); }, LinkState::Waiting),
       channel});

  TransactionOutcome latch = Ended(LinkState::ReadingLatchTimes);
  // The four values passed to LatchTimesRead are kept as they are.
  latch.latchTimes = std::array<float, 4>{0.25f, 0.5f, 1, 2};
  cases.push_back({"the latch times read",
                   Command(
                       LinkState::ReadingLatchTimes,
                       [](TransactionRecorder& r) {
                         r.LatchTimesRead({0.25f, 0.5f, 1, 2});
                       },
                       LinkState::Waiting),
                   latch});

  TransactionOutcome peeked = Ended(LinkState::PeekingMemory);
  // Only the byte is kept; the address 0x14 passed with it is not part of the expected outcome.
  peeked.byte = 0xC8;
  cases.push_back(
      {"a peeked byte",
       Command(
           LinkState::PeekingMemory, [](TransactionRecorder& r) { r.MemoryByteRead(0x14, 0xC8); },
           LinkState::Waiting),
       peeked});

  TransactionOutcome version = Ended(LinkState::ReadingVersion);
  // VersionReplyStored sets replyStored and nothing else.
  version.replyStored = true;
  cases.push_back({"the version reply",
                   Command(
                       LinkState::ReadingVersion,
                       [](TransactionRecorder& r) { r.VersionReplyStored(); }, LinkState::Waiting),
                   version});

  // What arrives between commands belongs to none of them.
  cases.push_back({"effects outside a command",
                   [](TransactionRecorder& r) {
                     // Ready is no command state, so the write answer, channel read and pyro reply
                     // that follow belong to nothing. Latest stays an empty outcome, and the
                     // change to Waiting ends nothing.
                     r.LinkStateChanged(LinkState::Ready);
                     r.MemoryWriteAnswered(0x20, false);
                     r.TelemetryChannelRead(3);
                     r.PyroReplyStored();
                     r.LinkStateChanged(LinkState::Waiting);
                   },
                   TransactionOutcome{}});

  for (const Case& c : cases) {
    TransactionRecorder recorder;
    c.effects(recorder);
    EXPECT_EQ(recorder.Latest(), c.expected) << c.what;
    // The change that ended a command hands it over once.
    std::optional<TransactionOutcome> ended = recorder.TakeEnded();
    // In the between-commands case nothing ended, so the optional must be empty.
    EXPECT_EQ(ended.has_value(), c.expected.ended) << c.what;
    if (ended) {
      EXPECT_EQ(*ended, c.expected) << c.what;
    }
    EXPECT_FALSE(recorder.TakeEnded()) << c.what;
  }
}

// Each command starts afresh; the effects of one never reach the next, and
// the prompts after a command end nothing more.
TEST(TransactionRecorder, CommandsFollowingEachOtherAreKeptApart) {
  TransactionRecorder recorder;
  recorder.LinkStateChanged(LinkState::WritingProfile);
  recorder.MemoryWriteAnswered(kProfile1Base, false);
  recorder.LinkStateChanged(LinkState::Waiting);
  ASSERT_TRUE(recorder.TakeEnded());
  // Ready after the command has ended begins no new command, so nothing more is ended.
  recorder.LinkStateChanged(LinkState::Ready);
  EXPECT_FALSE(recorder.TakeEnded());
  EXPECT_EQ(recorder.Latest().refused.size(), 1u); // the last command, until the next begins

  // Calibration frames end in Idle and the next command begins from it.
  recorder.LinkStateChanged(LinkState::CalibratingZeroG);
  recorder.LinkStateChanged(LinkState::Idle);
  // Idle ends the calibration uncompleted.
  EXPECT_EQ(recorder.TakeEnded(), Ended(LinkState::CalibratingZeroG, false));
  // From Idle, a command state begins a new outcome directly.
  recorder.LinkStateChanged(LinkState::StreamingSensors);
  // Moving straight from one command state to another ends the first uncompleted and begins the
  // second, which Latest then shows as under way.
  recorder.LinkStateChanged(LinkState::CalibratingPlusOneG);
  EXPECT_EQ(recorder.TakeEnded(), Ended(LinkState::StreamingSensors, false));
  EXPECT_EQ(recorder.Latest(), UnderWay(LinkState::CalibratingPlusOneG));
}

} // namespace
} // namespace kavro
