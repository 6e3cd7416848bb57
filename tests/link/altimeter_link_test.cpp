// The engine and the serial port against the emulated altimeter on a real
// pseudo-terminal.
#include <gtest/gtest.h>

#include <atomic>
#include <regex>

#include "link/altimeter_link.h"
#include "link/engine_test_support.h"
#include "link/link_test_support.h"
#include "sim/altimeter_emulator.h"
#include "sim/flight_generator.h"
#include "support/test_support.h"

namespace kavro {
namespace {

using Bytes = std::vector<uint8_t>;
using test::WaitFor;

// The emulated altimeter on a pseudo-terminal and an AltimeterLink to it.
struct EmulatedLink {
  // Starts the emulator, sets the trace path before connecting so the trace holds the handshake
  // too, then connects; failures are EXPECT, so the test goes on and fails at Settled.
  explicit EmulatedLink(sim::EmulatorOptions options, std::string tracePath = {})
      : emulator(std::move(options)) {
    Status started = emulator.Start();
    EXPECT_TRUE(started.ok()) << started.error;
    connection.SetTracePath(std::move(tracePath));
    EXPECT_EQ(connection.Connect(emulator.PortPath()), 0) << connection.LastOpenError();
  }

  // Ready, with every byte either side sent taken by the other.
  bool Settled() {
    // WaitFor polls the condition; ready alone is not enough, because the matching counts show
    // that no byte is still on its way in either direction.
    return WaitFor([&] {
      return engine.IsReady() && emulator.ReceivedCount() == connection.BytesSent() &&
             connection.BytesReceived() == emulator.SentCount();
    });
  }

  // Members are built in declaration order: the listener exists before the link that reports to
  // it, and engine and db refer into the link, so they follow it.
  sim::AltimeterEmulator emulator;
  test::RecordingListener listener;
  AltimeterLink connection{listener};
  TVORN2& engine = connection.engine();
  AltimeterReplies& db = connection.replies();
  RocketDB held; // the flight the program holds, where a download is applied
};

// Everything the emulator received, from the first byte of the command on.
Bytes ReceivedFrom(const sim::AltimeterEmulator& emulator, size_t start) {
  Bytes all = emulator.Received();
  // start is clamped to the size, so a start past the end gives no bytes instead of an iterator
  // beyond the end.
  return Bytes(all.begin() + static_cast<long>(std::min(start, all.size())), all.end());
}

TEST(AltimeterLink, HandshakeShowsReadyWithALimeLight) {
  EmulatedLink link({});
  ASSERT_TRUE(link.Settled());
  EXPECT_EQ(link.engine.GetStatusText(1), "Altimeter Ready");
  EXPECT_EQ(link.engine.GetReadyLightColor(), TVORN2::kLime);
  // Only the handshake's two carriage returns reached the emulator.
  EXPECT_EQ(link.emulator.Received(), (Bytes{'\r', '\r'}));
  {
    std::lock_guard lock(link.listener.mutex);
    auto& e = link.listener.events;
    // The link passes through No Com before Ready, and Ready is the last event.
    EXPECT_NE(std::find(e.begin(), e.end(), "text1 No Com w/ Altimeter"), e.end());
    EXPECT_EQ(e.back(), "text1 Altimeter Ready");
  }
  size_t before;
  {
    std::lock_guard lock(link.listener.mutex);
    // The event count before the command marks where that command's own events begin.
    before = link.listener.events.size();
  }
  ASSERT_TRUE(link.engine.SendCommandByte('z').ok());
  ASSERT_TRUE(link.Settled());
  EXPECT_EQ(link.emulator.Received().back(), 'z');
  // Busy and red from the command until the altimeter's next prompt.
  std::lock_guard lock(link.listener.mutex);
  EXPECT_EQ(std::vector<std::string>(link.listener.events.begin() + static_cast<long>(before),
                                     link.listener.events.end()),
            (std::vector<std::string>{"light 0000FF", "text1 Altimeter Busy", "light 00FF00",
                                      "text1 Altimeter Ready"}));
}

TEST(AltimeterLink, VersionAndPyroRepliesOfTheExamples) {
  sim::EmulatorOptions options;
  // These options make the emulator answer with the version and pyro bytes checked below; only the
  // first two pyro bytes are checked.
  options.flight.firmwareMinor = 5;
  options.firstVersionLine = "V";
  options.buildDate = "2008-12-03";
  options.pyroReply = {0x40, 0x04, 0x99};
  EmulatedLink link(options);
  ASSERT_TRUE(link.Settled());
  ASSERT_TRUE(link.engine.RequestVersion().ok());
  ASSERT_TRUE(link.Settled());
  EXPECT_TRUE(link.db.VersionInfoReady);
  EXPECT_EQ(link.db.HardwareType, 2);
  EXPECT_EQ(link.db.FirmwareMajor, 1);
  EXPECT_EQ(link.db.FirmwareMinor, 5);
  EXPECT_EQ(link.db.AccSensorType, 2);
  EXPECT_EQ(link.db.BaroSensorType, 1);
  EXPECT_EQ(link.db.BuildDate, "2008-12-03");
  ASSERT_TRUE(link.engine.RequestPyroStatus().ok());
  ASSERT_TRUE(link.Settled());
  EXPECT_TRUE(link.db.PyroStatusReady);
  EXPECT_EQ(link.db.PyroStatusA, 0x40);
  EXPECT_EQ(link.db.PyroStatusB, 0x04);
}

TEST(AltimeterLink, SensorStreamRunsUntilStopped) {
  EmulatedLink link({});
  ASSERT_TRUE(link.Settled());
  ASSERT_TRUE(link.engine.BeginSensorStream().ok());
  // Waits for at least three accelerometer readings, then stops the stream and settles before
  // disconnecting, so no reading arrives during the checks.
  ASSERT_TRUE(link.listener.Wait([](auto& l) { return l.acc.size() >= 3; }));
  ASSERT_TRUE(link.engine.StopSensorStream().ok());
  ASSERT_TRUE(link.Settled());
  link.connection.Disconnect();
  std::lock_guard lock(link.listener.mutex);
  EXPECT_EQ(link.listener.acc[0], 500);
  EXPECT_EQ(link.listener.baro[0].raw, 943u);
}

TEST(AltimeterLink, DownloadWithNoiseBeforeTheHeaderGivesTheServedFlight) {
  RocketDB served;
  sim::FlightPlan plan;
  plan.seed = 7;
  // A version-0 flight, which PackFlight packs for the emulator to serve.
  plan.fileVersion = 0;
  sim::GenerateFlight(plan, served);
  sim::EmulatorOptions options;
  options.flight = sim::PackFlight(served);
  // Forty bytes of noise come before the download header, and the engine must skip them.
  options.noiseBeforeX = 40;
  EmulatedLink link(options);
  ASSERT_TRUE(link.Settled());
  ASSERT_TRUE(link.engine.StartDownload().ok());
  ASSERT_TRUE(link.listener.Wait([](auto& l) { return l.flight != nullptr; }));
  ASSERT_TRUE(link.Settled());
  std::unique_ptr<DownloadedFlight> flight;
  {
    std::lock_guard lock(link.listener.mutex);
    // Takes the flight out under the lock, then applies it with the lock released.
    flight = std::move(link.listener.flight);
  }
  ApplyDownload(*flight, link.held);
  EXPECT_EQ(link.held.DataLoaded, 1);
  EXPECT_EQ(link.held.ReceivedAccHi(), served.ReceivedAccHi());
  EXPECT_EQ(link.held.BaroHi, served.BaroHi);
  EXPECT_EQ(link.held.AccBaroLo, served.AccBaroLo);
  EXPECT_EQ(link.held.State, served.State);
  EXPECT_EQ(link.held.ConfigImage, served.ConfigImage);
  EXPECT_EQ(link.held.HardwareType, served.HardwareType);
  EXPECT_FALSE(link.held.Acceleration.empty()); // interpreted
}

TEST(AltimeterLink, AByteThatIsPokedReadsBackByPeek) {
  EmulatedLink link({});
  ASSERT_TRUE(link.Settled());
  ASSERT_TRUE(link.engine.PokeMemory(0x46, 5).ok());
  ASSERT_TRUE(link.Settled());
  EXPECT_EQ(link.emulator.Memory()[0x46], 5);
  ASSERT_TRUE(link.engine.PeekMemory(0x46).ok());
  ASSERT_TRUE(link.Settled());
  ASSERT_TRUE(link.engine.PeekMemory(0x47).ok()); // erased memory
  ASSERT_TRUE(link.Settled());
  std::lock_guard lock(link.listener.mutex);
  // One poke acknowledgement and two peeks; 0x47 was never written and reads as erased 255.
  EXPECT_EQ(link.listener.memory, (std::vector<std::string>{"0x46 Y", "0x46 = 5", "0x47 = 255"}));
}

TEST(AltimeterLink, AHangUpMidDownloadLeavesTheHeldFlightUntouched) {
  sim::EmulatorOptions options;
  // The emulator hangs up after 1000 records of the download.
  options.faults.hangUpAfterRecords = 1000;
  EmulatedLink link(options);
  // The held flight gets a name and one sample, so the checks can show that the failed download
  // left it alone.
  link.held.RocketName = "held";
  link.held.AppendAccHi(1);
  ASSERT_TRUE(link.Settled());
  ASSERT_TRUE(link.engine.StartDownload().ok());
  ASSERT_TRUE(link.listener.Wait([](auto& l) { return !l.failures.empty(); }));
  // The hang-up alone ends the link: the engine is Idle before anyone disconnects.
  ASSERT_TRUE(link.listener.Wait([](auto& l) { return l.portsClosed == 1; }));
  EXPECT_FALSE(link.connection.IsConnected());
  EXPECT_EQ(link.engine.GetLinkState(), LinkState::Idle);
  link.connection.Disconnect();
  std::lock_guard lock(link.listener.mutex);
  EXPECT_EQ(link.listener.portsClosed, 1);
  EXPECT_EQ(link.listener.state, LinkState::Idle);
  // How many records got through before the line closed is up to the
  // pseudo-terminal; that the flight was refused is not.
  EXPECT_EQ(link.listener.failures[0].rfind("the altimeter hung up ", 0), 0u);
  EXPECT_NE(link.listener.failures[0].find("; the flight held before is unchanged"),
            std::string::npos);
  EXPECT_EQ(link.listener.flight, nullptr);
  EXPECT_EQ(link.held.RocketName, "held");
  EXPECT_EQ(link.held.AccHi, IntSeries{1});
}

TEST(AltimeterLink, AFailedOpenEndsTheOldLinkSaysWhyAndLeavesNoCallback) {
  EmulatedLink link({});
  ASSERT_TRUE(link.Settled());
  const uint64_t sent = link.connection.BytesSent();
  // Opening a missing device fails with kOpenFailed and a message that begins with the port name.
  EXPECT_EQ(link.connection.Connect("/nonexistent/ttyVORN"), Tserial_event::kOpenFailed);
  EXPECT_EQ(link.connection.LastOpenError().rfind("Cannot Connect to /nonexistent/ttyVORN: ", 0),
            0u)
      << link.connection.LastOpenError();
  EXPECT_FALSE(link.connection.IsConnected());
  EXPECT_EQ(link.connection.PortName(), "/nonexistent/ttyVORN");
  EXPECT_EQ(link.engine.GetLinkState(), LinkState::Idle); // the old link was ended
  EXPECT_EQ(link.connection.BytesSent(), sent);           // and no handshake was started
  {
    std::lock_guard lock(link.listener.mutex);
    // Ending the old link counted one closed port, and the failed open added none.
    EXPECT_EQ(link.listener.portsClosed, 1);
  }

  // With the slots empty, callbacks of the test's own are taken, and a byte
  // on a port opened directly reaches them but not the engine.
  test::PtyPair pty;
  test::Collector collected;
  Tserial_event& port = link.connection.port();
  // Both lambdas capture test locals by reference.
  port.setOnByteReceived([&](uint8_t byte) { collected.Add(byte); });
  port.setOnDisconnected([&] { collected.Count(); });
  ASSERT_EQ(port.connect(pty.slavePath()), 0) << port.lastOpenError();
  pty.Write({'>'});
  ASSERT_TRUE(WaitFor([&] { return collected.Bytes().size() == 1; }));
  // Disconnects and waits first, then empties both slots, so the port keeps no callback referring
  // to collected once it goes out of scope.
  port.disconnectAndWait();
  port.setOnByteReceived({});
  port.setOnDisconnected({});
  // The disconnect callback ran exactly once.
  EXPECT_EQ(collected.Counted(), 1);
  const uint64_t received = link.connection.BytesReceived();
  EXPECT_EQ(received, link.emulator.SentCount()); // nothing more reached the engine
  std::lock_guard lock(link.listener.mutex);
  EXPECT_EQ(link.listener.portsClosed, 1);
}

TEST(AltimeterLink, DisconnectThenConnectAgainGivesAWorkingLink) {
  EmulatedLink link({});
  ASSERT_TRUE(link.Settled());
  EXPECT_TRUE(link.connection.Disconnect().ok());
  EXPECT_FALSE(link.connection.IsConnected());
  EXPECT_EQ(link.engine.GetLinkState(), LinkState::Idle);
  ASSERT_EQ(link.connection.Connect(link.emulator.PortPath()), 0)
      << link.connection.LastOpenError();
  EXPECT_TRUE(link.connection.IsConnected());
  EXPECT_EQ(link.connection.PortName(), link.emulator.PortPath());
  ASSERT_TRUE(link.Settled());
  ASSERT_TRUE(link.engine.RequestVersion().ok());
  ASSERT_TRUE(link.Settled());
  EXPECT_EQ(link.db.BuildDate, "Dec 12 2026");
  // Each handshake was CR, then CR to the first prompt.
  EXPECT_EQ(link.emulator.Received(), (Bytes{'\r', '\r', '\r', '\r', 'v'}));
  std::lock_guard lock(link.listener.mutex);
  // The explicit disconnect closed one port; reconnecting leaves the count at 1.
  EXPECT_EQ(link.listener.portsClosed, 1);
}

// One trace line: seconds, direction, byte.
struct TraceLine {
  double seconds;
  char direction;
  uint8_t byte;
};

std::vector<TraceLine> ParseTrace(const std::string& text) {
  // Each line is seconds with six decimals, > for sent or < for received, and the byte as two
  // uppercase hex digits.
  static const std::regex line(R"((\d+\.\d{6}) ([<>]) ([0-9A-F]{2}))");
  std::vector<TraceLine> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    // A last line without a newline is a failure and stops the parse.
    if (end == std::string::npos) {
      ADD_FAILURE() << "the trace does not end with a line end";
      break;
    }
    const std::string one = text.substr(start, end - start);
    std::smatch match;
    // A line that does not match is reported and skipped, and parsing goes on.
    if (!std::regex_match(one, match, line)) {
      ADD_FAILURE() << "not a trace line: " << one;
    } else {
      lines.push_back({std::stod(match[1]), match[2].str()[0],
                       static_cast<uint8_t>(std::stoi(match[3], nullptr, 16))});
    }
    start = end + 1;
  }
  return lines;
}

TEST(AltimeterLink, TheTraceHoldsBothDirectionsInOrder) {
  test::TempDir dir;
  const std::string path = dir.file("trace.txt");
  EmulatedLink link({}, path);
  ASSERT_TRUE(link.Settled());
  ASSERT_TRUE(link.engine.RequestPyroStatus().ok());
  ASSERT_TRUE(link.Settled());
  // The trace file is read only after the disconnect.
  ASSERT_TRUE(link.connection.Disconnect().ok());

  Bytes sent;
  Bytes received;
  double previous = 0;
  for (const TraceLine& line : ParseTrace(test::ReadText(path))) {
    (line.direction == '>' ? sent : received).push_back(line.byte);
    // Times never go backwards.
    EXPECT_GE(line.seconds, previous);
    previous = line.seconds;
  }
  EXPECT_EQ(sent, link.emulator.Received());
  EXPECT_EQ(sent, (Bytes{'\r', '\r', 's'}));
  // The prompts of the handshake, the pyro reply and the prompt after it.
  EXPECT_EQ(received, (Bytes{'>', '>', 0x40, 0x04, 0x00, '>'}));
  EXPECT_EQ(received.size(), link.emulator.SentCount());
}

TEST(AltimeterLink, ATraceThatCannotBeWrittenIsReportedNotThrown) {
  test::TempDir dir;
  // The missing folder does not exist, so the trace cannot be written; both Disconnect and
  // WriteTrace report that as a status.
  EmulatedLink link({}, dir.file("missing/trace.txt"));
  ASSERT_TRUE(link.Settled());
  EXPECT_FALSE(link.connection.Disconnect().ok());
  EXPECT_FALSE(link.connection.WriteTrace().ok());
}

Bytes ProfileExampleTraffic() {
  // Profile 1's fifteen bytes; 0x01, 0xF4 is 0x01F4 = 500, the main altitude, and the 2 at index 1
  // is the rate index.
  const Bytes values = {50, 2, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0x01, 0xF4, 0x03, 0x9B};
  Bytes traffic;
  for (size_t i = 0; i < values.size(); ++i)
    for (uint8_t b : {uint8_t{'W'}, static_cast<uint8_t>(0x20 + i), values[i], uint8_t{'Y'}})
      traffic.push_back(b);
  return traffic;
}

TEST(AltimeterLink, ProfileWriteOfTheExampleByteForByteThenReadBack) {
  EmulatedLink link({});
  ASSERT_TRUE(link.Settled());
  Profile1Fields fields;
  fields.mainAltitude = "500";
  fields.rateIndex = 2;
  // start marks where the write's own bytes begin in the emulator's record.
  const size_t start = link.emulator.Received().size();
  ASSERT_TRUE(link.engine.WriteProfile(1, ProfileFromFields(fields)).ok());
  ASSERT_TRUE(link.Settled());
  EXPECT_EQ(ReceivedFrom(link.emulator, start), ProfileExampleTraffic());
  auto memory = link.emulator.Memory();
  EXPECT_EQ(Bytes(memory.begin() + 0x20, memory.begin() + 0x2F),
            (Bytes{50, 2, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0x01, 0xF4, 0x03, 0x9B}));

  ASSERT_TRUE(link.engine.ReadProfile(1).ok());
  ASSERT_TRUE(link.listener.Wait([](auto& l) { return l.profiles.size() == 1; }));
  ASSERT_TRUE(link.Settled());
  EXPECT_EQ(link.engine.GetProfileIn(), ProfileFromFields(fields));
  EXPECT_EQ(link.emulator.Received().back(), '\r'); // the second prompt was answered
}

TEST(AltimeterLink, AReadWithADisagreeingCopyKeepsTheField) {
  sim::EmulatorOptions options;
  options.faults.disagreeReadAddress = 0x30; // profile 2's sample rate
  EmulatedLink link(options);
  // Memory holds 20 at that address, but because the copies disagree the engine keeps its old
  // value.
  link.emulator.SetMemory(0x30, 20);
  ASSERT_TRUE(link.Settled());
  ASSERT_TRUE(link.engine.ReadProfile(2).ok());
  ASSERT_TRUE(link.listener.Wait([](auto& l) { return l.profiles.size() == 1; }));
  ASSERT_TRUE(link.Settled());
  EXPECT_EQ(link.engine.GetProfileIn().SampleRate, 0);        // as before the read
  EXPECT_EQ(link.engine.GetProfileIn().MainAltitude, 0xFFFF); // erased memory
}

TEST(AltimeterLink, AWriteWithACorruptedEchoIsAnsweredNAndNotKept) {
  sim::EmulatorOptions options;
  options.faults.corruptEchoAddress = 0x2B;
  EmulatedLink link(options);
  ASSERT_TRUE(link.Settled());
  Profile1Fields fields;
  fields.mainAltitude = "500";
  const size_t start = link.emulator.Received().size();
  ASSERT_TRUE(link.engine.WriteProfile(1, ProfileFromFields(fields)).ok());
  ASSERT_TRUE(link.Settled());
  Bytes traffic = ReceivedFrom(link.emulator, start);
  // Fifteen bytes at four sent bytes each.
  ASSERT_EQ(traffic.size(), 60u);
  for (size_t i = 0; i < 15; ++i)
    EXPECT_EQ(traffic[4 * i + 3], i == 0x0B ? 'N' : 'Y') << i;
  // The refused byte stays erased, while its neighbour 0x2C took 0xF4, the low byte of 500.
  EXPECT_EQ(link.emulator.Memory()[0x2B], 0xFF);
  EXPECT_EQ(link.emulator.Memory()[0x2C], 0xF4);
}

TEST(AltimeterLink, LatchTimesOfErasedMemoryReadAsAQuarterSecond) {
  EmulatedLink link({});
  ASSERT_TRUE(link.Settled());
  ASSERT_TRUE(link.engine.ReadLatchTimes().ok());
  ASSERT_TRUE(link.listener.Wait([](auto& l) { return l.latchTimes.size() == 1; }));
  ASSERT_TRUE(link.Settled());
  // Erased latch memory reads as 0.25 s for each of the four times.
  EXPECT_EQ(link.listener.latchTimes[0], (std::array<float, 4>{0.25f, 0.25f, 0.25f, 0.25f}));

  ASSERT_TRUE(link.engine.WriteLatchTimes({0.25f, 0.5f, 1.0f, 2.0f}).ok());
  ASSERT_TRUE(link.Settled());
  auto memory = link.emulator.Memory();
  // 'H' to 'P' is 0x48 to 0x4F: four big-endian words 50, 100, 200 and 0x0190 = 400, each a time
  // in units of 5 ms (0.25 s is 50).
  EXPECT_EQ(Bytes(memory.begin() + 'H', memory.begin() + 'P'),
            (Bytes{0, 50, 0, 100, 0, 200, 0x01, 0x90}));
  ASSERT_TRUE(link.engine.ReadLatchTimes().ok());
  ASSERT_TRUE(link.listener.Wait([](auto& l) { return l.latchTimes.size() == 2; }));
  EXPECT_EQ(link.listener.latchTimes[1], (std::array<float, 4>{0.25f, 0.5f, 1.0f, 2.0f}));
}

TEST(AltimeterLink, TelemetryChannelWriteThenRead) {
  EmulatedLink link({});
  ASSERT_TRUE(link.Settled());
  ASSERT_TRUE(link.engine.WriteTelemetryChannel(5).ok());
  ASSERT_TRUE(link.Settled());
  // 'F' is address 0x46, the same byte the poke test writes.
  EXPECT_EQ(link.emulator.Memory()['F'], 5);
  ASSERT_TRUE(link.engine.ReadTelemetryChannel().ok());
  ASSERT_TRUE(link.listener.Wait([](auto& l) { return l.channels.size() == 1; }));
  ASSERT_TRUE(link.Settled());
  EXPECT_EQ(link.listener.channels[0], 5);
}

// The settings memory starts as the served flight's configuration image
// holds it: the profiles the flight was flown with read back as the
// configuration window would have written them.
TEST(AltimeterLink, TheEmulatorsMemoryHoldsTheServedFlightsSettings) {
  RocketDB flown;
  sim::FlightPlan plan;
  plan.seed = 4;
  // The flight uses profile 2 at 50 samples a second, with a 1.5 s drogue delay and a 600 ft main.
  plan.profile = 2;
  plan.sampleRate = 50;
  plan.drogueDelayS = 1.5;
  plan.mainAltitudeFt = 600;
  plan.fileVersion = 0;
  sim::GenerateFlight(plan, flown);
  sim::EmulatorOptions options;
  options.flight = sim::PackFlight(flown);
  EmulatedLink link(options);
  ASSERT_TRUE(link.Settled());

  Profile2Fields used;
  used.apogeeDelay = "1.5";
  used.mainAltitude = "600";
  used.rateIndex = SampleRateIndex(50);
  // The unused profile is expected at its defaults, except for a rate index of 100 per second.
  Profile1Fields other;
  other.rateIndex = SampleRateIndex(100);
  for (const auto& [number, expected] :
       {std::pair{1, ProfileFromFields(other)}, std::pair{2, ProfileFromFields(used)}}) {
    ASSERT_TRUE(link.engine.ReadProfile(number).ok());
    ASSERT_TRUE(
        link.listener.Wait([n = number](auto& l) { return l.profiles.size() == size_t(n); }));
    ASSERT_TRUE(link.Settled());
    EXPECT_EQ(link.engine.GetProfileIn(), expected) << number;
  }
  ASSERT_TRUE(link.engine.ReadLatchTimes().ok());
  ASSERT_TRUE(link.listener.Wait([](auto& l) { return l.latchTimes.size() == 1; }));
  EXPECT_EQ(link.listener.latchTimes[0], (std::array<float, 4>{0.25f, 0.25f, 0.25f, 0.25f}));
  ASSERT_TRUE(link.Settled());
  ASSERT_TRUE(link.engine.ReadTelemetryChannel().ok());
  ASSERT_TRUE(link.listener.Wait([](auto& l) { return l.channels.size() == 1; }));
  // The served flight's image puts channel 3 in memory.
  EXPECT_EQ(link.listener.channels[0], 3);
  // Every byte of the image, the calibration words at 0x14 to 0x19 too.
  const auto memory = link.emulator.Memory();
  // The configuration image lies from address 0 of the emulator's memory.
  EXPECT_TRUE(std::equal(flown.ConfigImage.begin(), flown.ConfigImage.end(), memory.begin()));

  // A version-1 file carries no configuration image: the memory is erased.
  RocketDB old;
  plan.fileVersion = 1;
  sim::GenerateFlight(plan, old);
  sim::EmulatorOptions oldOptions;
  oldOptions.flight = sim::PackFlight(old);
  // Without Start, the emulator's memory can be read at once.
  sim::AltimeterEmulator erased(oldOptions);
  const auto blank = erased.Memory();
  EXPECT_TRUE(std::all_of(blank.begin(), blank.end(), [](uint8_t b) { return b == 0xFF; }));
}

} // namespace
} // namespace kavro
