// The engine and the serial port against the emulated altimeter on a real
// pseudo-terminal.
#include <gtest/gtest.h>

#include <atomic>

#include "link/engine_test_support.h"
#include "link/link_test_support.h"
#include "link/serial_event.h"
#include "link/vorn2.h"
#include "sim/altimeter_emulator.h"
#include "sim/flight_generator.h"

namespace kavro {
namespace {

using Bytes = std::vector<uint8_t>;
using test::WaitFor;

// Counts what the engine queues, so a test can wait until the altimeter has
// taken every byte.
class CountingOutput : public ByteOutput {
public:
  explicit CountingOutput(Tserial_event& port) : port_(port) {}
  int32_t sendData(const uint8_t* data, int32_t length) override {
    if (length > 0)
      sent += static_cast<uint64_t>(length);
    return port_.sendData(data, length);
  }
  std::atomic<uint64_t> sent{0};

private:
  Tserial_event& port_;
};

class AltimeterLink {
public:
  explicit AltimeterLink(sim::EmulatorOptions options) : emulator(std::move(options)) {
    Status started = emulator.Start();
    EXPECT_TRUE(started.ok()) << started.error;
    port.setOnByteReceived([this](uint8_t byte) {
      engine.ReceiveByte(byte);
      ++received;
    });
    port.setOnDisconnected([this] { engine.LinkLost(); });
    EXPECT_EQ(port.connect(emulator.PortPath()), 0) << port.lastOpenError();
    engine.LinkUp(1);
  }
  // The port thread calls into the engine and the listener, so it ends first.
  ~AltimeterLink() { port.disconnectAndWait(); }

  // Ready, with every byte either side sent taken by the other.
  bool Settled() {
    return WaitFor([&] {
      return engine.IsReady() && emulator.ReceivedCount() == output.sent.load() &&
             received.load() == emulator.SentCount();
    });
  }

  sim::AltimeterEmulator emulator;
  RocketDB db;
  Tserial_event port;
  CountingOutput output{port};
  test::RecordingListener listener;
  TVORN2 engine{db, output, listener};
  std::atomic<uint64_t> received{0};
};

// Everything the emulator received, from the first byte of the command on.
Bytes ReceivedFrom(const sim::AltimeterEmulator& emulator, size_t start) {
  Bytes all = emulator.Received();
  return Bytes(all.begin() + static_cast<long>(std::min(start, all.size())), all.end());
}

TEST(AltimeterLink, HandshakeShowsReadyWithALimeLight) {
  AltimeterLink link({});
  ASSERT_TRUE(link.Settled());
  EXPECT_EQ(link.engine.GetStatusText(1), "Altimeter Ready");
  EXPECT_EQ(link.engine.GetReadyLightColor(), TVORN2::kLime);
  EXPECT_EQ(link.emulator.Received(), (Bytes{'\r', '\r'}));
  {
    std::lock_guard lock(link.listener.mutex);
    auto& e = link.listener.events;
    EXPECT_NE(std::find(e.begin(), e.end(), "text1 No Com w/ Altimeter"), e.end());
    EXPECT_EQ(e.back(), "text1 Altimeter Ready");
  }
  size_t before;
  {
    std::lock_guard lock(link.listener.mutex);
    before = link.listener.events.size();
  }
  ASSERT_TRUE(link.engine.SendCommandByte('z'));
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
  options.flight.firmwareMinor = 5;
  options.firstVersionLine = "V";
  options.buildDate = "2008-12-03";
  options.pyroReply = {0x40, 0x04, 0x99};
  AltimeterLink link(options);
  ASSERT_TRUE(link.Settled());
  ASSERT_TRUE(link.engine.RequestVersion());
  ASSERT_TRUE(link.Settled());
  EXPECT_TRUE(link.db.VersionInfoReady);
  EXPECT_EQ(link.db.HardwareType, 2);
  EXPECT_EQ(link.db.FirmwareMajor, 1);
  EXPECT_EQ(link.db.FirmwareMinor, 5);
  EXPECT_EQ(link.db.AccSensorType, 2);
  EXPECT_EQ(link.db.BaroSensorType, 1);
  EXPECT_EQ(link.db.BuildDate, "2008-12-03");
  ASSERT_TRUE(link.engine.RequestPyroStatus());
  ASSERT_TRUE(link.Settled());
  EXPECT_TRUE(link.db.PyroStatusReady);
  EXPECT_EQ(link.db.PyroStatusA, 0x40);
  EXPECT_EQ(link.db.PyroStatusB, 0x04);
}

TEST(AltimeterLink, SensorStreamRunsUntilStopped) {
  AltimeterLink link({});
  ASSERT_TRUE(link.Settled());
  ASSERT_TRUE(link.engine.BeginSensorStream());
  ASSERT_TRUE(link.listener.Wait([](auto& l) { return l.acc.size() >= 3; }));
  ASSERT_TRUE(link.engine.StopSensorStream());
  ASSERT_TRUE(link.Settled());
  link.port.disconnectAndWait();
  std::lock_guard lock(link.listener.mutex);
  EXPECT_EQ(link.listener.acc[0], 500);
  EXPECT_EQ(link.listener.baro[0].raw, 943u);
}

TEST(AltimeterLink, DownloadWithNoiseBeforeTheHeaderGivesTheServedFlight) {
  RocketDB served;
  sim::FlightPlan plan;
  plan.seed = 7;
  plan.fileVersion = 0;
  sim::GenerateFlight(plan, served);
  sim::EmulatorOptions options;
  options.flight = sim::PackFlight(served);
  options.noiseBeforeX = 40;
  AltimeterLink link(options);
  ASSERT_TRUE(link.Settled());
  ASSERT_TRUE(link.engine.StartDownload());
  ASSERT_TRUE(link.listener.Wait([](auto& l) { return l.flight != nullptr; }));
  ASSERT_TRUE(link.Settled());
  std::unique_ptr<DownloadedFlight> flight;
  {
    std::lock_guard lock(link.listener.mutex);
    flight = std::move(link.listener.flight);
  }
  ApplyDownload(*flight, link.db);
  EXPECT_EQ(link.db.DataLoaded, 1);
  EXPECT_EQ(link.db.ReceivedAccHi(), served.ReceivedAccHi());
  EXPECT_EQ(link.db.BaroHi, served.BaroHi);
  EXPECT_EQ(link.db.AccBaroLo, served.AccBaroLo);
  EXPECT_EQ(link.db.State, served.State);
  EXPECT_EQ(link.db.ConfigImage, served.ConfigImage);
  EXPECT_EQ(link.db.HardwareType, served.HardwareType);
  EXPECT_FALSE(link.db.Acceleration.empty()); // interpreted
}

TEST(AltimeterLink, AHangUpMidDownloadLeavesTheHeldFlightUntouched) {
  sim::EmulatorOptions options;
  options.faults.hangUpAfterRecords = 1000;
  AltimeterLink link(options);
  link.db.RocketName = "held";
  link.db.AppendAccHi(1);
  ASSERT_TRUE(link.Settled());
  ASSERT_TRUE(link.engine.StartDownload());
  ASSERT_TRUE(link.listener.Wait([](auto& l) { return !l.failures.empty(); }));
  ASSERT_TRUE(WaitFor([&] { return !link.port.isConnected(); }));
  link.port.disconnectAndWait();
  EXPECT_EQ(link.engine.GetLinkState(), -1);
  std::lock_guard lock(link.listener.mutex);
  // How many records got through before the line closed is up to the
  // pseudo-terminal; that the flight was refused is not.
  EXPECT_EQ(link.listener.failures[0].rfind("the altimeter hung up ", 0), 0u);
  EXPECT_NE(link.listener.failures[0].find("; the flight held before is unchanged"),
            std::string::npos);
  EXPECT_EQ(link.listener.flight, nullptr);
  EXPECT_EQ(link.db.RocketName, "held");
  EXPECT_EQ(link.db.AccHi, IntSeries{1});
}

Bytes ProfileExampleTraffic() {
  const Bytes values = {50, 2, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0x01, 0xF4, 0x03, 0x9B};
  Bytes traffic;
  for (size_t i = 0; i < values.size(); ++i)
    for (uint8_t b : {uint8_t{'W'}, static_cast<uint8_t>(0x20 + i), values[i], uint8_t{'Y'}})
      traffic.push_back(b);
  return traffic;
}

TEST(AltimeterLink, ProfileWriteOfTheExampleByteForByteThenReadBack) {
  AltimeterLink link({});
  ASSERT_TRUE(link.Settled());
  Profile1Fields fields;
  fields.mainAltitude = "500";
  fields.rateIndex = 2;
  const size_t start = link.emulator.Received().size();
  ASSERT_TRUE(link.engine.WriteProfile(1, ProfileFromFields(fields)));
  ASSERT_TRUE(link.Settled());
  EXPECT_EQ(ReceivedFrom(link.emulator, start), ProfileExampleTraffic());
  auto memory = link.emulator.Memory();
  EXPECT_EQ(Bytes(memory.begin() + 0x20, memory.begin() + 0x2F),
            (Bytes{50, 2, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0x01, 0xF4, 0x03, 0x9B}));

  ASSERT_TRUE(link.engine.ReadProfile(1));
  ASSERT_TRUE(link.listener.Wait([](auto& l) { return l.profiles.size() == 1; }));
  ASSERT_TRUE(link.Settled());
  EXPECT_EQ(link.engine.GetProfileIn(), ProfileFromFields(fields));
  EXPECT_EQ(link.emulator.Received().back(), '\r'); // the second prompt was answered
}

TEST(AltimeterLink, AReadWithADisagreeingCopyKeepsTheField) {
  sim::EmulatorOptions options;
  options.faults.disagreeReadAddress = 0x30; // profile 2's sample rate
  AltimeterLink link(options);
  link.emulator.SetMemory(0x30, 20);
  ASSERT_TRUE(link.Settled());
  ASSERT_TRUE(link.engine.ReadProfile(2));
  ASSERT_TRUE(link.listener.Wait([](auto& l) { return l.profiles.size() == 1; }));
  ASSERT_TRUE(link.Settled());
  EXPECT_EQ(link.engine.GetProfileIn().SampleRate, 0);        // as before the read
  EXPECT_EQ(link.engine.GetProfileIn().MainAltitude, 0xFFFF); // erased memory
}

TEST(AltimeterLink, AWriteWithACorruptedEchoIsAnsweredNAndNotKept) {
  sim::EmulatorOptions options;
  options.faults.corruptEchoAddress = 0x2B;
  AltimeterLink link(options);
  ASSERT_TRUE(link.Settled());
  Profile1Fields fields;
  fields.mainAltitude = "500";
  const size_t start = link.emulator.Received().size();
  ASSERT_TRUE(link.engine.WriteProfile(1, ProfileFromFields(fields)));
  ASSERT_TRUE(link.Settled());
  Bytes traffic = ReceivedFrom(link.emulator, start);
  ASSERT_EQ(traffic.size(), 60u);
  for (size_t i = 0; i < 15; ++i)
    EXPECT_EQ(traffic[4 * i + 3], i == 0x0B ? 'N' : 'Y') << i;
  EXPECT_EQ(link.emulator.Memory()[0x2B], 0xFF);
  EXPECT_EQ(link.emulator.Memory()[0x2C], 0xF4);
}

TEST(AltimeterLink, LatchTimesOfErasedMemoryReadAsAQuarterSecond) {
  AltimeterLink link({});
  ASSERT_TRUE(link.Settled());
  ASSERT_EQ(link.engine.ReadLatchTimes(), 0);
  ASSERT_TRUE(link.listener.Wait([](auto& l) { return l.latchTimes.size() == 1; }));
  ASSERT_TRUE(link.Settled());
  EXPECT_EQ(link.listener.latchTimes[0], (std::array<float, 4>{0.25f, 0.25f, 0.25f, 0.25f}));

  ASSERT_EQ(link.engine.WriteLatchTimes({0.25f, 0.5f, 1.0f, 2.0f}), 0);
  ASSERT_TRUE(link.Settled());
  auto memory = link.emulator.Memory();
  EXPECT_EQ(Bytes(memory.begin() + 'H', memory.begin() + 'P'),
            (Bytes{0, 50, 0, 100, 0, 200, 0x01, 0x90}));
  ASSERT_EQ(link.engine.ReadLatchTimes(), 0);
  ASSERT_TRUE(link.listener.Wait([](auto& l) { return l.latchTimes.size() == 2; }));
  EXPECT_EQ(link.listener.latchTimes[1], (std::array<float, 4>{0.25f, 0.5f, 1.0f, 2.0f}));
}

TEST(AltimeterLink, TelemetryChannelWriteThenRead) {
  AltimeterLink link({});
  ASSERT_TRUE(link.Settled());
  ASSERT_EQ(link.engine.WriteTelemetryChannel(5), 0);
  ASSERT_TRUE(link.Settled());
  EXPECT_EQ(link.emulator.Memory()['F'], 5);
  ASSERT_EQ(link.engine.ReadTelemetryChannel(), 0);
  ASSERT_TRUE(link.listener.Wait([](auto& l) { return l.channels.size() == 1; }));
  ASSERT_TRUE(link.Settled());
  EXPECT_EQ(link.listener.channels[0], 5);
}

} // namespace
} // namespace kavro
