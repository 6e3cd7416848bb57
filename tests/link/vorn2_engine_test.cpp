/*
 * Drives the TVORN2 link engine byte by byte against a scripted altimeter. Each test feeds bytes
 * through ReceiveByte or Feed, takes what the engine sent from the BufferOutput, and checks the
 * link state, the status texts and what reached the RecordingListener and AltimeterReplies. The
 * fixture wires one engine to those three objects, and MakeReady runs the handshake so most tests
 * start in Ready. The tested commands are refused outside Ready, and once sent most of them leave
 * the link Waiting for the altimeter's next prompt. A download reaches the listener only when
 * complete, and it is then applied to a RocketDB.
 */
#include "link/vorn2.h"

#include <gtest/gtest.h>

#include "link/engine_test_support.h"

namespace kavro {
namespace {

using Bytes = std::vector<uint8_t>;
using test::Feed;

class EngineTest : public ::testing::Test {
protected:
  // Brings the link to Ready as the handshake does.
  void MakeReady() {
    // LinkUp(1) sends a carriage return and moves Idle to Connecting; the first '>' then gives
    // Waiting and the second gives Ready.
    engine.LinkUp(1);
    Feed(engine, ">>");
    // Discards the handshake's carriage returns so each test's Take sees only its own bytes.
    output.Take();
    ASSERT_TRUE(engine.IsReady());
  }

  // The engine is never given db, so it changes only through BuildDownloadedRecord and
  // ApplyDownload in the download test.
  RocketDB db; // the held flight
  AltimeterReplies replies;
  test::BufferOutput output;
  test::RecordingListener listener;
  // Declared after replies, output and listener, so those members are constructed before the
  // engine that refers to them.
  TVORN2 engine{replies, output, listener};
};

TEST_F(EngineTest, HandshakeMakesTheLinkReadyAndAThirdPromptBusyAgain) {
  EXPECT_EQ(engine.GetStatusText(0), "COM Port not set");
  EXPECT_EQ(engine.GetLinkState(), LinkState::Idle);
  engine.ReceiveByte('>'); // Idle ignores everything
  EXPECT_TRUE(output.Take().empty());
  engine.LinkUp(1);
  EXPECT_EQ(output.Take(), Bytes{'\r'});
  // In Connecting, a byte other than '>' keeps the state, and the status says there is no link.
  EXPECT_EQ(engine.ReceiveByte('x'), LinkState::Connecting);
  EXPECT_EQ(engine.GetStatusText(1), "No Com w/ Altimeter");
  EXPECT_EQ(engine.ReceiveByte('>'), LinkState::Waiting);
  EXPECT_EQ(output.Take(), Bytes{'\r'});
  // Two prompts in a row make the link Ready, and status slot 2 then reads 1-0.
  EXPECT_EQ(engine.ReceiveByte('>'), LinkState::Ready);
  EXPECT_EQ(engine.GetStatusText(1), "Altimeter Ready");
  EXPECT_EQ(engine.GetReadyLightColor(), TVORN2::kLime);
  EXPECT_EQ(engine.GetStatusText(2), "1-0");
  // A third prompt while Ready drops back to Waiting, sends another carriage return and raises the
  // first count in slot 2 to 2; a following non-prompt byte keeps Waiting with a busy status and
  // the red light.
  EXPECT_EQ(engine.ReceiveByte('>'), LinkState::Waiting);
  EXPECT_EQ(output.Take(), Bytes{'\r'});
  EXPECT_EQ(engine.GetStatusText(2), "2-0");
  EXPECT_EQ(engine.ReceiveByte('q'), LinkState::Waiting);
  EXPECT_EQ(engine.GetStatusText(1), "Altimeter Busy");
  EXPECT_EQ(engine.GetReadyLightColor(), TVORN2::kRed);
  engine.LinkUp(0); // does nothing
  EXPECT_TRUE(output.Take().empty());
}

TEST_F(EngineTest, CommandsOutsideReadyAreRefusedAndSendNothing) {
  // SendCommandByte, StartRadioTest, RequestPyroStatus and RequestVersion each report their
  // refusal to the listener, so the count reaches 4.
  EXPECT_EQ(engine.SendCommandByte('z').error, TVORN2::kRefusalLine);
  EXPECT_FALSE(engine.StartRadioTest().ok());
  EXPECT_FALSE(engine.RequestPyroStatus().ok());
  EXPECT_FALSE(engine.RequestVersion().ok());
  EXPECT_EQ(listener.refusals, 4);
  EXPECT_FALSE(engine.StartDownload().ok());
  EXPECT_FALSE(engine.BeginSensorStream().ok());
  EXPECT_FALSE(engine.StopSensorStream().ok());
  EXPECT_FALSE(engine.ReadProfile(1).ok());
  EXPECT_FALSE(engine.ReadTelemetryChannel().ok());
  EXPECT_EQ(engine.WriteLatchTimes({1, 1, 1, 1}).error, TVORN2::kRefusalLine);
  EXPECT_EQ(listener.refusals, 4); // the rest leave the message to their callers
  EXPECT_TRUE(output.Take().empty());
  EXPECT_EQ(engine.GetLinkState(), LinkState::Idle);
  MakeReady();
  // Even in Ready, ReadProfile(3) and StopSensorStream with no stream running are refused and send
  // nothing.
  EXPECT_FALSE(engine.ReadProfile(3).ok());
  EXPECT_FALSE(engine.StopSensorStream().ok());
  EXPECT_TRUE(output.Take().empty());
}

TEST_F(EngineTest, OneByteCommandsSendTheirLetterAndWaitForThePrompt) {
  MakeReady();
  EXPECT_TRUE(engine.SendCommandByte('z').ok());
  EXPECT_EQ(output.Take(), Bytes{'z'});
  EXPECT_EQ(engine.GetLinkState(), LinkState::Waiting);
  EXPECT_EQ(engine.GetStatusText(1), "Altimeter Busy");
  // The prompt after 'z' returns the link to Ready, which StartRadioTest needs.
  EXPECT_EQ(engine.ReceiveByte('>'), LinkState::Ready);
  EXPECT_TRUE(engine.StartRadioTest().ok());
  EXPECT_EQ(output.Take(), Bytes{'r'});
  EXPECT_EQ(engine.ReceiveByte('>'), LinkState::Waiting); // any byte ends the radio test
  // Sent from Waiting, the closing command still goes out, as 'c' followed by the digit.
  EXPECT_TRUE(engine.SendClosingCommand(3).ok());
  EXPECT_EQ(output.Take(), (Bytes{'c', '3'}));
}

TEST_F(EngineTest, VersionReplyFillsTheIdentity) {
  MakeReady();
  replies.VersionInfoRequested = true;
  ASSERT_TRUE(engine.RequestVersion().ok());
  EXPECT_EQ(output.Take(), Bytes{'v'});
  // Four big-endian words: 0x0002 gives hardware type 2, 0x0001 firmware major 1 and 0x0005 minor
  // 5, and 0x0021 splits into acc sensor 2 (high nibble) and baro sensor 1 (low nibble).
  Feed(engine, Bytes{0x00, 0x02, 0x00, 0x01, 0x00, 0x05, 0x00, 0x21});
  // After the words, the second text line, up to its line end, becomes the build date; that
  // completes the reply, notifies the listener once and leaves the link Waiting.
  Feed(engine, "X\nDec 3 2008\r\n");
  EXPECT_EQ(replies.HardwareType, 2);
  EXPECT_EQ(replies.FirmwareMajor, 1);
  EXPECT_EQ(replies.FirmwareMinor, 5);
  EXPECT_EQ(replies.AccSensorType, 2);
  EXPECT_EQ(replies.BaroSensorType, 1);
  EXPECT_EQ(replies.BuildDate, "Dec 3 2008");
  EXPECT_TRUE(replies.VersionInfoReady);
  EXPECT_EQ(listener.versionReplies, 1);
  EXPECT_EQ(engine.GetLinkState(), LinkState::Waiting);
}

TEST_F(EngineTest, VersionLinesAreCutAtTheirBuffers) {
  MakeReady();
  ASSERT_TRUE(engine.RequestVersion().ok());
  // Eight zero bytes fill the binary part, so the text that follows goes to the line buffers.
  Feed(engine, Bytes(8, 0));
  // Both 300-character lines overflow their buffers; the build date keeps the first 103 characters
  // of the second line, and the reply still completes.
  Feed(engine, std::string(300, 'a') + "\n" + std::string(300, 'b') + "\n");
  EXPECT_EQ(replies.BuildDate, std::string(103, 'b'));
  EXPECT_EQ(engine.GetLinkState(), LinkState::Waiting);
}

TEST_F(EngineTest, PyroReplyStoresOnlyTheFirstTwoOfThreeBytes) {
  MakeReady();
  ASSERT_TRUE(engine.RequestPyroStatus().ok());
  EXPECT_EQ(output.Take(), Bytes{'s'});
  // Two bytes are not yet a reply; the third completes it but is not stored.
  Feed(engine, Bytes{0x40, 0x04});
  EXPECT_FALSE(replies.PyroStatusReady);
  Feed(engine, Bytes{0x77});
  EXPECT_EQ(replies.PyroStatusA, 0x40);
  EXPECT_EQ(replies.PyroStatusB, 0x04);
  EXPECT_TRUE(replies.PyroStatusReady);
  EXPECT_EQ(engine.GetLinkState(), LinkState::Waiting);
}

TEST_F(EngineTest, SensorFramesGiveBaroAndAccelerometerValues) {
  MakeReady();
  ASSERT_TRUE(engine.BeginSensorStream().ok());
  EXPECT_EQ(output.Take(), Bytes{'a'});
  // Noise before the first "B" is skipped.
  Feed(engine, Bytes{'x', 'B', 0x03, 0xAF, 'q', 'A', 0x01, 0xF4, 'B', 0x00, 0x00, 'A', 0x00, 0x07});
  // Each frame is a tag byte and then a big-endian 16-bit value: 'B' 0x03 0xAF is baro 943, 'A'
  // 0x01 0xF4 is acceleration 500, and the 'q' between frames is skipped.
  ASSERT_EQ(listener.baro.size(), 2u);
  EXPECT_EQ(listener.baro[0].raw, 943u);
  EXPECT_NEAR(listener.baro[0].pressureKpa, 101.3124, 0.001);
  EXPECT_NEAR(listener.baro[0].pressurePsi, 14.6941, 0.001);
  EXPECT_NEAR(listener.baro[0].altitudeFeet, 3.44, 0.01);
  EXPECT_EQ(listener.acc, (std::vector<int32_t>{500, 7}));
  // Stopping the stream sends a carriage return and leaves the link Waiting for the prompt.
  EXPECT_TRUE(engine.StopSensorStream().ok());
  EXPECT_EQ(output.Take(), Bytes{'\r'});
  EXPECT_EQ(engine.GetLinkState(), LinkState::Waiting);
}

TEST_F(EngineTest, CalibrationSums64FramesPerPosition) {
  MakeReady();
  // The first step only starts the sensor stream with 'a'; the link stays Idle.
  engine.CalibrationStep();
  EXPECT_EQ(output.Take(), Bytes{'a'});
  EXPECT_EQ(engine.GetLinkState(), LinkState::Idle);
  const int values[3] = {600, 512, 424};
  for (int position = 0; position < 3; ++position) {
    // Resetting the count before each step lets the next position collect its own 64 frames.
    engine.CalSampleCount = 0;
    engine.CalibrationStep();
    // Each later step enters the position's state from kCalibrationPositions, and after 64 frames
    // the link returns to Idle by itself.
    EXPECT_EQ(engine.GetLinkState(), TVORN2::kCalibrationPositions[static_cast<size_t>(position)]);
    for (int frame = 0; frame < 70; ++frame) // frames beyond the 64th are ignored
      Feed(engine, Bytes{'B', 0x03, 0x00, 'A', static_cast<uint8_t>(values[position] >> 8),
                         static_cast<uint8_t>(values[position] & 0xFF)});
    EXPECT_EQ(engine.CalSampleCount, 64);
    EXPECT_EQ(engine.GetLinkState(), LinkState::Idle);
  }
  // Each sum is 64 times its position's value, for example 64 * 600 = 38400, so the six extra
  // frames fed per position added nothing.
  EXPECT_EQ(engine.CalSums[0], 64 * 600);
  EXPECT_EQ(engine.CalSums[1], 64 * 512);
  EXPECT_EQ(engine.CalSums[2], 64 * 424);
  EXPECT_TRUE(output.Take().empty());
}

TEST_F(EngineTest, ACancelledCalibrationStartsAgainWithItsFirstStep) {
  MakeReady();
  // Two steps reach the first position's state, CalibratingPlusOneG.
  engine.CalibrationStep();
  engine.CalibrationStep();
  engine.CalibrationActive = true;
  EXPECT_EQ(engine.GetLinkState(), LinkState::CalibratingPlusOneG);
  engine.CancelCalibration();
  EXPECT_EQ(engine.GetLinkState(), LinkState::Idle);
  EXPECT_FALSE(engine.CalibrationActive);
  // A frame after the cancel is not summed.
  engine.CalSampleCount = 0;
  Feed(engine, Bytes{'B', 0x03, 0x00, 'A', 0x02, 0x58});
  EXPECT_EQ(engine.CalSampleCount, 0);
  output.Take();
  // After a cancel, calibration starts again at the first step: it sends 'a' again and stays Idle,
  // rather than entering a position.
  MakeReady();
  engine.CalibrationStep();
  EXPECT_EQ(output.Take(), Bytes{'a'});
  EXPECT_EQ(engine.GetLinkState(), LinkState::Idle);
}

TEST_F(EngineTest, HooksWithoutAWireFormatReportThatNothingWasDone) {
  MakeReady();
  // Both return errors without sending bytes or leaving Ready.
  EXPECT_FALSE(engine.FillRams().ok());
  EXPECT_FALSE(engine.UploadFirmwareImage("flight.hex").ok());
  EXPECT_TRUE(output.Take().empty());
  EXPECT_EQ(engine.GetLinkState(), LinkState::Ready);
}

TEST_F(EngineTest, AHangUpTurnsTheLightRedAndSaysThereIsNoLink) {
  MakeReady();
  listener.events.clear();
  // A hang-up emits exactly two events, the light first and then status slot 1.
  engine.LinkLost();
  EXPECT_EQ(engine.GetLinkState(), LinkState::Idle);
  EXPECT_EQ(engine.GetReadyLightColor(), TVORN2::kRed);
  EXPECT_EQ(engine.GetStatusText(1), "No Com w/ Altimeter");
  EXPECT_EQ(listener.events,
            (std::vector<std::string>{"light 0000FF", "text1 No Com w/ Altimeter"}));
}

// The header and records of a download of `records` records that all hold
// `record`, preceded by noise.
Bytes DownloadStream(const std::array<uint8_t, 4>& record, int records) {
  // The noise bytes '>', 0x10 and 'q' come before the 'X' that starts the header.
  Bytes bytes{'>', 0x10, 'q'};
  bytes.push_back('X');
  // These header words become the flight's version facts: 0x0007 gives FirmwareMinor 7, and 0x0021
  // gives AccSensorType 2 once applied.
  for (uint8_t b : {0x00, 0x02, 0x00, 0x01, 0x00, 0x07, 0x00, 0x21})
    bytes.push_back(b);
  // 256 configuration bytes, each equal to its index, so GetConfigByte(200) later reads 200.
  for (int i = 0; i < 256; ++i)
    bytes.push_back(static_cast<uint8_t>(i));
  // A carriage return ends the header, and records of four bytes follow.
  bytes.push_back('\r');
  for (int i = 0; i < records; ++i)
    bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

TEST_F(EngineTest, ADownloadIsHandedOverCompleteAndAppliedInOrder) {
  test::Feed(engine, std::string()); // nothing
  db.RocketName = "held before";
  db.DataLoaded = 1;
  MakeReady();
  ASSERT_TRUE(engine.StartDownload().ok());
  EXPECT_EQ(output.Take(), Bytes{'d'});
  Bytes stream = DownloadStream({0xFF, 0xCC, 0x80, 0x05}, RocketDB::kMaxSampleCount);
  // Everything except the last byte: no flight is handed over yet.
  Feed(engine, Bytes(stream.begin(), stream.end() - 1));
  EXPECT_EQ(listener.flight, nullptr);
  EXPECT_EQ(db.RocketName, "held before"); // untouched until the last byte
  // The last byte of the last record completes the download; the listener gets the flight, and the
  // link goes to Waiting.
  engine.ReceiveByte(stream.back());
  ASSERT_NE(listener.flight, nullptr);
  EXPECT_EQ(engine.GetLinkState(), LinkState::Waiting);

  // Built into a new record, the flight leaves the held one alone and keeps
  // only what Reset keeps of it.
  db.OnPadIsZeroG = 1;
  db.TessikCalLoaded = 1;
  const std::unique_ptr<RocketDB> built = BuildDownloadedRecord(*listener.flight, &db);
  EXPECT_EQ(db.RocketName, "held before");
  EXPECT_TRUE(db.AccHi.empty());
  EXPECT_EQ(built->RocketName, "");
  EXPECT_EQ(built->OnPadIsZeroG, 1);
  EXPECT_EQ(built->TessikCalLoaded, 1);

  // Applying writes the flight into db itself, clearing its name and filling the same fields and
  // samples as the built record.
  ApplyDownload(*listener.flight, db);
  EXPECT_EQ(db.RocketName, "");
  EXPECT_EQ(built->SourceVersion, 0);
  EXPECT_EQ(built->DataLoaded, 1);
  EXPECT_EQ(built->ConfigImage, db.ConfigImage);
  EXPECT_EQ(built->ReceivedAccHi(), db.ReceivedAccHi());
  EXPECT_EQ(built->AccHi, db.AccHi);
  EXPECT_EQ(built->BaroHi, db.BaroHi);
  EXPECT_EQ(built->AccBaroLo, db.AccBaroLo);
  EXPECT_EQ(built->State, db.State);
  EXPECT_EQ(built->Acceleration, db.Acceleration);
  EXPECT_EQ(db.DataLoaded, 1);
  EXPECT_EQ(db.FirmwareMinor, 7);
  EXPECT_EQ(db.AccSensorType, 2);
  EXPECT_EQ(db.GetConfigByte(200), 200);
  ASSERT_EQ(db.ReceivedAccHi().size(), size_t{RocketDB::kMaxSampleCount});
  // The record {0xFF, 0xCC, 0x80, 0x05} yields acceleration high part 1023, baro high part 515,
  // low byte 0xCC and state 5.
  EXPECT_EQ(db.ReceivedAccHi()[0], 1023);
  EXPECT_EQ(db.BaroHi[0], 515);
  EXPECT_EQ(db.AccBaroLo[0], 0xCC);
  EXPECT_EQ(db.State[0], 5);
}

TEST_F(EngineTest, ADownloadEndingEarlyLeavesTheHeldFlightAndSaysWhy) {
  db.RocketName = "held before";
  for (int ending = 0; ending < 3; ++ending) {
    MakeReady();
    ASSERT_TRUE(engine.StartDownload().ok());
    // 120 records are far fewer than kMaxSampleCount, so the download is still running when it is
    // ended.
    Feed(engine, DownloadStream({1, 2, 3, 4}, 120));
    // The download is ended three ways in turn: a hang-up, a new LinkUp and an explicit abort.
    // Each adds one failure message and hands over no flight.
    if (ending == 0)
      engine.LinkLost();
    else if (ending == 1)
      engine.LinkUp(1);
    else
      engine.AbortDownload("no byte for 10 seconds");
    ASSERT_EQ(listener.failures.size(), size_t(ending + 1));
    EXPECT_EQ(listener.flight, nullptr);
    EXPECT_EQ(db.RocketName, "held before");
    Feed(engine, Bytes(40, 1)); // bytes after the end go nowhere
    EXPECT_NE(engine.GetLinkState(), LinkState::Downloading);
  }
  // The hang-up message counts the records received against the full 16384 and names the held
  // flight.
  EXPECT_EQ(listener.failures[0], "the altimeter hung up after 120 of 16384 records; the flight "
                                  "held before is unchanged");
  EXPECT_NE(listener.failures[1].find("restarted"), std::string::npos);
  // An abort's message starts with the reason it was given.
  EXPECT_EQ(listener.failures[2].rfind("no byte for 10 seconds", 0), 0u);
}

} // namespace
} // namespace kavro
