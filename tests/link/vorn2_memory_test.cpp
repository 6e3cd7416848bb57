/*
 * Plays the altimeter's side of the memory transactions. Writes go out as 'W' address value
 * triples; the altimeter echoes address and value, and the engine answers 'Y' or 'N'. Reads go out
 * as 'R' address and take back two copies of the byte. EchoWrites and AnswerReads feed echoes,
 * copies and prompts into the engine and log what it sent. The tests then check those bytes, the
 * decoded values handed to the listener, and the 'c' closing command that ends some transactions.
 * SetUp makes the link Ready before each test.
 */
#include <gtest/gtest.h>

#include "link/engine_test_support.h"
#include "link/vorn2.h"

namespace kavro {
namespace {

using Bytes = std::vector<uint8_t>;
using test::Feed;

class MemoryTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The same handshake as in the engine tests: LinkUp and then two prompts give Ready, and the
    // carriage returns are discarded.
    engine.LinkUp(1);
    Feed(engine, ">>");
    output.Take();
  }

  // Plays an altimeter that echoes every write triple as given, or with the
  // value from `echoValue` when that returns one; returns the values written
  // and the answers, and what was sent after the last answer.
  struct WriteLog {
    Bytes addresses, values, answers;
  };
  // Each pass takes one triple, echoes its address with the value or a substitute, takes the
  // single answer byte, and then feeds a prompt to draw the next triple. It stops early once the
  // engine leaves the three writing states. Whatever came after the last answer is put back into
  // output, so the test can Take it.
  WriteLog EchoWrites(int count, const std::function<int(uint8_t address)>& echoValue = {}) {
    WriteLog log;
    Bytes triple = output.Take();
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(triple.size(), 3u);
      EXPECT_EQ(triple[0], 'W');
      log.addresses.push_back(triple[1]);
      log.values.push_back(triple[2]);
      // -1 means the value is echoed unchanged; a value from 0 to 255 replaces it.
      int echoed = echoValue ? echoValue(triple[1]) : -1;
      Feed(engine, Bytes{triple[1], echoed >= 0 ? static_cast<uint8_t>(echoed) : triple[2]});
      Bytes answer = output.Take();
      EXPECT_EQ(answer.size(), 1u);
      log.answers.push_back(answer.at(0));
      if (engine.GetLinkState() != LinkState::WritingProfile &&
          engine.GetLinkState() != LinkState::WritingLatchTimes &&
          engine.GetLinkState() != LinkState::WritingMemoryBytes) {
        triple.clear();
        break;
      }
      engine.ReceiveByte('>');
      triple = output.Take();
    }
    // This holds the bytes sent after the last prompt, such as a closing command, or nothing when
    // the write ended by itself.
    output.bytes = triple;
    return log;
  }

  AltimeterReplies replies;
  test::BufferOutput output;
  test::RecordingListener listener;
  TVORN2 engine{replies, output, listener};
};

TEST_F(MemoryTest, Profile1WriteOfTheConfigurationExampleByteForByte) {
  Profile1Fields fields;
  fields.mainAltitude = "500";
  fields.rateIndex = 2;
  // Profile 1 goes to addresses 0x20 to 0x2E, one byte per write.
  ASSERT_TRUE(engine.WriteProfile(1, ProfileFromFields(fields)).ok());
  EXPECT_EQ(engine.GetLinkState(), LinkState::WritingProfile);
  WriteLog log = EchoWrites(15);
  Bytes addresses;
  for (int i = 0; i < 15; ++i)
    addresses.push_back(static_cast<uint8_t>(0x20 + i));
  EXPECT_EQ(log.addresses, addresses);
  // The main altitude 500 is written as 0x01 0xF4 at positions 11 and 12.
  EXPECT_EQ(log.values, (Bytes{50, 2, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0x01, 0xF4, 0x03, 0x9B}));
  EXPECT_EQ(log.answers, Bytes(15, 'Y'));
  EXPECT_EQ(engine.GetLinkState(), LinkState::Waiting); // at once, with no closing command
  EXPECT_TRUE(output.Take().empty());
}

TEST_F(MemoryTest, AnOutOfRangeFieldOrACorruptedEchoIsAnsweredN) {
  Profile profile;
  profile.SampleRate = 200;
  profile.MainAltitude = 70000; // high part 273 does not fit a byte, low part 112 does
  ASSERT_TRUE(engine.WriteProfile(2, profile).ok());
  // Substitutes 9 as the echo for address 0x31, the second byte of profile 2.
  WriteLog log = EchoWrites(15, [](uint8_t address) { return address == 0x31 ? 9 : -1; });
  // The high byte goes out cut to 273 & 0xFF = 17 and is answered 'N' although its echo matches.
  EXPECT_EQ(log.values[11], 273 & 0xFF);
  EXPECT_EQ(log.answers[11], 'N');
  EXPECT_EQ(log.values[12], 112);
  EXPECT_EQ(log.answers[12], 'Y');
  EXPECT_EQ(log.answers[1], 'N'); // the corrupted echo
  EXPECT_EQ(std::count(log.answers.begin(), log.answers.end(), 'N'), 2);
}

TEST_F(MemoryTest, Profile2DelayIsWrittenIn5MsUnits) {
  Profile2Fields fields;
  fields.apogeeDelay = "1.5";
  ASSERT_TRUE(engine.WriteProfile(2, ProfileFromFields(fields)).ok());
  WriteLog log = EchoWrites(15);
  // 1.5 s in 5 ms units is 300 = 0x012C, sent high byte first at positions 2 and 3.
  EXPECT_EQ(log.values[2], 0x01);
  EXPECT_EQ(log.values[3], 0x2C);
}

TEST_F(MemoryTest, LatchWriteSendsCountsThenCloses) {
  // Each time becomes a 16-bit count of 5 ms units, high byte first: 0.25 s is 50, 1.0 s is 200,
  // 2.5 s is 500 = 0x01F4 and 0.5 s is 100.
  ASSERT_TRUE(engine.WriteLatchTimes({0.25f, 1.0f, 2.5f, 0.5f}).ok());
  WriteLog log = EchoWrites(8);
  EXPECT_EQ(log.values, (Bytes{0, 50, 0, 200, 0x01, 0xF4, 0, 100}));
  // Latch counts go to the letter addresses 'H' through 'O', two per time.
  EXPECT_EQ(log.addresses, (Bytes{'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O'}));
  EXPECT_EQ(engine.GetLinkState(), LinkState::Waiting);
  EXPECT_EQ(output.Take(), (Bytes{'c', '1'})); // after the prompt that follows the eighth answer
}

TEST_F(MemoryTest, TelemetryWriteAnswersYWhateverTheEcho) {
  ASSERT_TRUE(engine.WriteTelemetryChannel(4).ok());
  EXPECT_EQ(output.Take(), (Bytes{'W', 'F', 4}));
  // The echo gives another address and another value, yet the answer is 'Y' and the closing
  // command follows at once.
  Feed(engine, Bytes{'Q', 99});
  EXPECT_EQ(output.Take(), (Bytes{'Y', 'c', '1'}));
  EXPECT_EQ(engine.GetLinkState(), LinkState::Waiting);
}

TEST_F(MemoryTest, SingleBytesGoToTheirAddressesInOrderEachConfirmedByItsEcho) {
  const std::vector<std::pair<uint8_t, uint8_t>> bytes = {{0x14, 0x00}, {0x15, 0x6A}, {0x18, 0x00},
                                                          {0x19, 0x96}, {0x16, 0x00}, {0x17, 0x80}};
  // Pairs are (address, value) and are written in the order given, not sorted by address.
  ASSERT_TRUE(engine.WriteMemoryBytes(bytes).ok());
  EXPECT_EQ(engine.GetLinkState(), LinkState::WritingMemoryBytes);
  // Echoing 0x95 instead of 0x96 for address 0x19 makes that answer 'N', and the remaining writes
  // still go out.
  WriteLog log = EchoWrites(6, [](uint8_t address) { return address == 0x19 ? 0x95 : -1; });
  EXPECT_EQ(log.addresses, (Bytes{0x14, 0x15, 0x18, 0x19, 0x16, 0x17}));
  EXPECT_EQ(log.values, (Bytes{0x00, 0x6A, 0x00, 0x96, 0x00, 0x80}));
  EXPECT_EQ(log.answers, (Bytes{'Y', 'Y', 'Y', 'N', 'Y', 'Y'}));
  // Each answer names the address it was for, the refused one included.
  const std::vector<std::pair<uint8_t, bool>> answered = {
      {0x14, true}, {0x15, true}, {0x18, true}, {0x19, false}, {0x16, true}, {0x17, true}};
  EXPECT_EQ(listener.writeAnswers, answered);
  // The last answer ends the transaction; the altimeter's prompt makes the
  // link Ready without a closing command.
  EXPECT_EQ(engine.GetLinkState(), LinkState::Waiting);
  engine.ReceiveByte('>');
  EXPECT_TRUE(engine.IsReady());
  EXPECT_TRUE(output.Take().empty());
}

TEST_F(MemoryTest, SingleByteWritesAreRefusedOutsideReadyOrWithoutBytesOrTooMany) {
  EXPECT_FALSE(engine.WriteMemoryBytes({}).ok());
  // One pair more than kMaxMemoryBytes is refused, as is an empty list, and neither leaves Ready.
  const std::vector<std::pair<uint8_t, uint8_t>> tooMany(TVORN2::kMaxMemoryBytes + 1, {0x14, 1});
  EXPECT_FALSE(engine.WriteMemoryBytes(tooMany).ok());
  EXPECT_TRUE(engine.IsReady());
  // 'z' puts the link in Waiting, where even a valid single-byte write is refused.
  engine.SendCommandByte('z');
  output.Take();
  const std::vector<std::pair<uint8_t, uint8_t>> one = {{0x14, 1}};
  EXPECT_FALSE(engine.WriteMemoryBytes(one).ok());
  EXPECT_TRUE(output.Take().empty());
  EXPECT_EQ(engine.GetLinkState(), LinkState::Waiting);
}

// Answers each "R address" with the two copies from `copies`, then a prompt.
void AnswerReads(TVORN2& engine, test::BufferOutput& output,
                 const std::function<std::pair<uint8_t, uint8_t>(uint8_t)>& copies,
                 Bytes& addressesRead) {
  // The guard caps the loop at 40 requests, so a transaction that never ends cannot hang the test.
  for (int guard = 0; guard < 40; ++guard) {
    Bytes request = output.Take();
    // Anything other than a two-byte 'R' request is put back for the test and ends the answering.
    if (request.size() != 2 || request[0] != 'R') {
      output.bytes = request;
      return;
    }
    addressesRead.push_back(request[1]);
    auto [first, second] = copies(request[1]);
    // Bytes sent right after the two copies are the closing command, so no prompt is fed.
    Feed(engine, Bytes{first, second});
    if (!output.bytes.empty())
      return; // the closing command came without waiting for a prompt
    engine.ReceiveByte('>');
  }
}

TEST_F(MemoryTest, ProfileReadDecodesAndKeepsFieldsWhoseCopiesDisagree) {
  // Profile 2 at 0x30 to 0x3E holds: rate 100, apogee mode 3, delay 0x012C (300 * 5 ms = 1.5 s),
  // apogee altitude 0x03E8 = 1000, apogee baro counts 0x038F, main mode 2, two zero bytes, main
  // altitude 0x01F4 = 500 and main baro counts 0x039B = 923.
  std::array<uint8_t, 15> memory = {100, 3, 0x01, 0x2C, 0x03, 0xE8, 0x03, 0x8F,
                                    2,   0, 0,    0x01, 0xF4, 0x03, 0x9B};
  Bytes read;
  ASSERT_TRUE(engine.ReadProfile(2).ok());
  AnswerReads(
      engine, output,
      [&](uint8_t a) -> std::pair<uint8_t, uint8_t> {
        if (a >= 0x30 && a < 0x3F)
          return {memory[a - 0x30], memory[a - 0x30]};
        return {0xAA, 0xAA};
      },
      read);
  EXPECT_EQ(output.Take(), (Bytes{'c', '2'}));
  // Fifteen profile reads plus two more at 'L' and 'N', which get 0xAA because they fall outside
  // the block.
  ASSERT_EQ(read.size(), 17u);
  EXPECT_EQ(read[15], 'L');
  EXPECT_EQ(read[16], 'N');
  ASSERT_EQ(listener.profiles.size(), 1u);
  Profile p = listener.profiles[0].second;
  EXPECT_EQ(listener.profiles[0].first, 2);
  EXPECT_EQ(p.SampleRate, 100);
  EXPECT_EQ(p.ApogeeMode, 3);
  EXPECT_FLOAT_EQ(p.ApogeeDelay, 1.5f);
  EXPECT_EQ(p.ApogeeAltitude, 1000);
  EXPECT_EQ(p.ApogeeBaroCounts, 0x38F);
  EXPECT_EQ(p.MainMode, 2);
  EXPECT_EQ(p.MainAltitude, 500);
  EXPECT_EQ(p.MainBaroCounts, 923);
  EXPECT_EQ(engine.GetLinkState(), LinkState::Waiting);

  // Read again with disagreeing copies of the rate and of the main altitude's
  // high byte: the rate stays, the altitude keeps the accumulator's high part.
  engine.ReceiveByte('>');
  output.Take();
  // The rate's copies now disagree (50 and 51), so the decoded rate keeps the 100 from the first
  // read.
  memory[0] = 50;
  // The main altitude's low byte becomes 0x10, and its high byte at 0x3B gets the disagreeing
  // copies 0x01 and 0x02.
  memory[12] = 0x10;
  read.clear();
  ASSERT_TRUE(engine.ReadProfile(2).ok());
  AnswerReads(
      engine, output,
      [&](uint8_t a) -> std::pair<uint8_t, uint8_t> {
        uint8_t v = a >= 0x30 && a < 0x3F ? memory[a - 0x30] : 0;
        if (a == 0x30 || a == 0x3B)
          return {v, static_cast<uint8_t>(v + 1)};
        return {v, v};
      },
      read);
  p = listener.profiles.at(1).second;
  EXPECT_EQ(p.SampleRate, 100);
  EXPECT_EQ(p.MainAltitude, (0x00 << 8) + 0x10); // accumulator held the delay's high part, 0
}

TEST_F(MemoryTest, LatchReadGivesQuarterSecondForErasedMemory) {
  Bytes read;
  ASSERT_TRUE(engine.ReadLatchTimes().ok());
  // Erased 0xFFFF reads as 0.25 s; the others are counts of 5 ms: 0x00C8 = 200 is 1.0 s, 0x01F4 =
  // 500 is 2.5 s and 0x000A = 10 is 0.05 s.
  const Bytes memory = {0xFF, 0xFF, 0x00, 0xC8, 0x01, 0xF4, 0x00, 0x0A};
  AnswerReads(
      engine, output,
      [&](uint8_t a) -> std::pair<uint8_t, uint8_t> {
        // Latch addresses start at 'H', so a - 'H' indexes the eight bytes.
        return {memory[a - 'H'], memory[a - 'H']};
      },
      read);
  EXPECT_EQ(read, (Bytes{'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O'}));
  ASSERT_EQ(listener.latchTimes.size(), 1u);
  EXPECT_EQ(listener.latchTimes[0], (std::array<float, 4>{0.25f, 1.0f, 2.5f, 0.05f}));
  EXPECT_EQ(output.Take(), (Bytes{'c', '1'}));
  EXPECT_EQ(engine.GetLinkState(), LinkState::Waiting);
}

TEST_F(MemoryTest, TelemetryReadReportsOnlyAnAgreedChannel) {
  ASSERT_TRUE(engine.ReadTelemetryChannel().ok());
  EXPECT_EQ(output.Take(), (Bytes{'R', 'F'}));
  // Agreeing copies 5 and 5 are reported. The second read's 5 and 6 are not, though both reads
  // close with 'c' '1'.
  Feed(engine, Bytes{5, 5});
  EXPECT_EQ(output.Take(), (Bytes{'c', '1'}));
  engine.ReceiveByte('>');
  ASSERT_TRUE(engine.ReadTelemetryChannel().ok());
  output.Take();
  Feed(engine, Bytes{5, 6});
  EXPECT_EQ(output.Take(), (Bytes{'c', '1'}));
  EXPECT_EQ(listener.channels, std::vector<int32_t>{5});
}

TEST_F(MemoryTest, PeekReadsOneByteAndReportsOnlyAgreedCopies) {
  ASSERT_TRUE(engine.PeekMemory(0x4F).ok());
  EXPECT_EQ(engine.GetLinkState(), LinkState::PeekingMemory);
  EXPECT_EQ(output.Take(), (Bytes{'R', 0x4F}));
  // Agreeing copies of 0x2A are reported as 0x4F = 42; disagreeing copies are reported with both
  // values.
  Feed(engine, Bytes{0x2A, 0x2A});
  EXPECT_EQ(output.Take(), (Bytes{'c', '1'}));
  EXPECT_EQ(engine.GetLinkState(), LinkState::Waiting);
  engine.ReceiveByte('>');
  ASSERT_TRUE(engine.PeekMemory(0).ok());
  output.Take();
  Feed(engine, Bytes{7, 9});
  EXPECT_EQ(output.Take(), (Bytes{'c', '1'}));
  EXPECT_EQ(listener.memory, (std::vector<std::string>{"0x4F = 42", "0x00 7/9"}));
}

TEST_F(MemoryTest, PokeComparesItsEchoAndCloses) {
  ASSERT_TRUE(engine.PokeMemory(0x14, 0xC8).ok());
  EXPECT_EQ(engine.GetLinkState(), LinkState::PokingMemory);
  EXPECT_EQ(output.Take(), (Bytes{'W', 0x14, 0xC8}));
  Feed(engine, Bytes{0x14, 0xC8});
  EXPECT_EQ(output.Take(), (Bytes{'Y', 'c', '1'}));
  EXPECT_EQ(engine.GetLinkState(), LinkState::Waiting);
  engine.ReceiveByte('>');
  // An echo of another value or another address is refused.
  for (const Bytes& echo : {Bytes{0x15, 0x07}, Bytes{0x14, 0x08}}) {
    // Echoing another address and echoing another value are each answered 'N', followed by the
    // closing command.
    ASSERT_TRUE(engine.PokeMemory(0x14, 7).ok());
    output.Take();
    Feed(engine, echo);
    EXPECT_EQ(output.Take(), (Bytes{'N', 'c', '1'}));
    engine.ReceiveByte('>');
  }
  EXPECT_EQ(listener.memory, (std::vector<std::string>{"0x14 Y", "0x14 N", "0x14 N"}));
}

TEST_F(MemoryTest, PeekAndPokeOutsideAByteOrWhenBusySendNothing) {
  // Addresses and values must lie between 0 and 255.
  EXPECT_FALSE(engine.PeekMemory(256).ok());
  EXPECT_FALSE(engine.PeekMemory(-1).ok());
  EXPECT_FALSE(engine.PokeMemory(256, 1).ok());
  EXPECT_FALSE(engine.PokeMemory(0x20, 256).ok());
  EXPECT_FALSE(engine.PokeMemory(0x20, -1).ok());
  EXPECT_TRUE(output.Take().empty());
  ASSERT_TRUE(engine.PeekMemory(0x20).ok());
  output.Take();
  // While the peek is pending, further peeks and pokes are refused and send nothing.
  EXPECT_FALSE(engine.PeekMemory(0x21).ok());
  EXPECT_FALSE(engine.PokeMemory(0x21, 1).ok());
  EXPECT_TRUE(output.Take().empty());
  EXPECT_EQ(listener.refusals, 0); // the windows tell the user themselves
}

} // namespace
} // namespace kavro
