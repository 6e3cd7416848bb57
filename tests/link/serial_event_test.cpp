#include "link/serial_event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "link/link_test_support.h"
#include "link/port_names.h"

namespace kavro {
namespace {

using test::Collector;
using test::PtyPair;
using test::WaitFor;

TEST(SerialEvent, ConnectToAMissingPortFailsWithCode8AndNamesThePort) {
  Tserial_event port;
  EXPECT_EQ(port.connect("COM9"), 8); // /dev/ttyS8 is absent on the build machines
  EXPECT_FALSE(port.isConnected());
  EXPECT_EQ(port.getPortName(), "COM9");
  EXPECT_EQ(port.lastOpenError().rfind("Cannot Connect to COM9", 0), 0u);
  EXPECT_EQ(port.connect("/no/such/device"), 8);
}

TEST(SerialEvent, ADeviceThatIsNoTtyIsRefusedByTheLineSettings) {
  Tserial_event port;
  EXPECT_EQ(port.connect("/dev/null"), Tserial_event::kLineSettingsFailed);
  EXPECT_FALSE(port.isConnected());
}

TEST(SerialEvent, APortHeldByAnotherConnectionCannotBeOpened) {
  PtyPair pty;
  Tserial_event first;
  Tserial_event second;
  ASSERT_EQ(first.connect(pty.slavePath()), 0);
  EXPECT_EQ(second.connect(pty.slavePath()), 8);
  EXPECT_NE(second.lastOpenError().find("in use"), std::string::npos);
  EXPECT_FALSE(PortOpens(pty.slavePath()));
  first.disconnectAndWait();
  EXPECT_TRUE(PortOpens(pty.slavePath()));
}

TEST(SerialEvent, SendDataQueuesAndReportsAsDocumented) {
  PtyPair pty;
  Tserial_event port;
  Collector sent;
  port.setOnDataSent([&] { sent.Count(); });
  ASSERT_EQ(port.connect(pty.slavePath()), 0);
  const uint8_t bytes[3] = {'a', 'b', 'c'};
  EXPECT_EQ(port.sendData(bytes, 0), -1);
  EXPECT_EQ(port.sendData(bytes, -5), 0);
  EXPECT_EQ(port.sendData(bytes, 3), 0);
  EXPECT_EQ(pty.ReadExactly(3), (std::vector<uint8_t>{'a', 'b', 'c'}));
  EXPECT_TRUE(WaitFor([&] { return sent.Counted() == 1; }));
}

TEST(SerialEvent, ThreeThousandBytesQueue2047AndLeaveInWritesOfAtMost1023) {
  PtyPair pty;
  Tserial_event port;
  Collector sent;
  port.setOnDataSent([&] { sent.Count(); });
  std::vector<uint8_t> bytes(3000);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i * 7);
  // Queued while no port is open, the ring keeps them for the next port thread.
  EXPECT_EQ(port.sendData(bytes.data(), 3000), 2047);
  EXPECT_EQ(port.queuedBytes(), 2047);
  EXPECT_EQ(port.sendChar('x'), 0 + 0) << "ring full: nothing more fits";
  ASSERT_EQ(port.connect(pty.slavePath()), 0);
  EXPECT_EQ(pty.ReadExactly(2047), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2047));
  EXPECT_TRUE(WaitFor([&] { return sent.Counted() == 3; })); // 1023 + 1023 + 1
  EXPECT_EQ(port.queuedBytes(), 0);
}

TEST(SerialEvent, ReceivedBytesArriveOneByOneInOrder) {
  PtyPair pty;
  Tserial_event port;
  Collector received;
  Collector connected;
  port.setOnConnected([&] { connected.Count(); });
  port.setOnByteReceived([&](uint8_t byte) { received.Add(byte); });
  ASSERT_EQ(port.connect(pty.slavePath()), 0);
  std::vector<uint8_t> bytes(5000);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i % 251);
  pty.Write(bytes);
  EXPECT_TRUE(WaitFor([&] { return received.Bytes().size() == bytes.size(); }));
  EXPECT_EQ(received.Bytes(), bytes);
  EXPECT_EQ(connected.Counted(), 1);
}

TEST(SerialEvent, BytesLeftFromBeforeTheConnectionAreDiscarded) {
  PtyPair pty;
  pty.Write({'>', '>', '>'});
  ASSERT_TRUE(WaitFor([&] { return pty.QueuedAtSlave() == 3; }));
  Tserial_event port;
  Collector received;
  port.setOnByteReceived([&](uint8_t byte) { received.Add(byte); });
  ASSERT_EQ(port.connect(pty.slavePath()), 0);
  pty.Write({1});
  ASSERT_TRUE(WaitFor([&] { return !received.Bytes().empty(); }));
  EXPECT_EQ(received.Bytes(), std::vector<uint8_t>{1});
}

TEST(SerialEvent, ASecondCallbackIsIgnoredAndAnEmptyOneClearsTheSlot) {
  PtyPair pty;
  Tserial_event port;
  Collector first;
  Collector second;
  port.setOnByteReceived([&](uint8_t byte) { first.Add(byte); });
  port.setOnByteReceived([&](uint8_t byte) { second.Add(byte); });
  ASSERT_EQ(port.connect(pty.slavePath()), 0);
  pty.Write({1});
  ASSERT_TRUE(WaitFor([&] { return first.Bytes().size() == 1; }));
  port.setOnByteReceived(nullptr);
  port.setOnByteReceived([&](uint8_t byte) { second.Add(byte); });
  pty.Write({2});
  ASSERT_TRUE(WaitFor([&] { return second.Bytes().size() == 1; }));
  EXPECT_EQ(first.Bytes(), std::vector<uint8_t>{1}) << first.Bytes().size();
  EXPECT_EQ(second.Bytes(), std::vector<uint8_t>{2});
}

TEST(SerialEvent, DisconnectStopsDeliveryAndReportsOnce) {
  PtyPair pty;
  Tserial_event port;
  Collector received;
  Collector disconnected;
  port.setOnByteReceived([&](uint8_t byte) { received.Add(byte); });
  port.setOnDisconnected([&] { disconnected.Count(); });
  ASSERT_EQ(port.connect(pty.slavePath()), 0);
  port.disconnect();
  pty.Write({'>', '>', '>'});
  ASSERT_TRUE(WaitFor([&] { return !port.isConnected(); }));
  port.disconnectAndWait();
  EXPECT_TRUE(received.Bytes().empty());
  EXPECT_EQ(disconnected.Counted(), 1);
  port.disconnect(); // a second stop with no thread delivers nothing more
  port.disconnectAndWait();
  EXPECT_EQ(disconnected.Counted(), 1);
}

TEST(SerialEvent, AHangUpEndsThePortThread) {
  PtyPair pty;
  Tserial_event port;
  Collector disconnected;
  port.setOnDisconnected([&] { disconnected.Count(); });
  ASSERT_EQ(port.connect(pty.slavePath()), 0);
  pty.CloseMaster();
  EXPECT_TRUE(WaitFor([&] { return !port.isConnected(); }));
  EXPECT_TRUE(WaitFor([&] { return disconnected.Counted() == 1; }));
}

TEST(SerialEvent, ReconnectingEndsTheOldThreadFirst) {
  PtyPair one;
  PtyPair two;
  Tserial_event port;
  Collector disconnected;
  Collector received;
  port.setOnDisconnected([&] { disconnected.Count(); });
  port.setOnByteReceived([&](uint8_t byte) { received.Add(byte); });
  ASSERT_EQ(port.connect(one.slavePath()), 0);
  ASSERT_EQ(port.connect(two.slavePath()), 0);
  EXPECT_EQ(disconnected.Counted(), 1);
  EXPECT_TRUE(PortOpens(one.slavePath())); // the first port was let go
  two.Write({'z'});
  EXPECT_TRUE(WaitFor([&] { return received.Bytes() == std::vector<uint8_t>{'z'}; }));
}

TEST(PortNames, NamesBecomeDevicePaths) {
  const std::pair<const char*, const char*> cases[] = {
      {"COM1", "/dev/ttyS0"},      {"COM12", "/dev/ttyS11"},
      {"ttyUSB0", "/dev/ttyUSB0"}, {"/tmp/vorn", "/tmp/vorn"},
      {"COM", "/dev/COM"},         {"COM0", "/dev/COM0"},
      {"COMx", "/dev/COMx"},       {"/dev/ttyACM3", "/dev/ttyACM3"},
  };
  for (const auto& [name, path] : cases)
    EXPECT_EQ(DevicePathFor(name), path) << name;
}

TEST(PortNames, EnumerationPutsTheConnectedPortFirstAndListsItOnce) {
  PtyPair held;
  PtyPair free;
  Tserial_event port;
  ASSERT_EQ(port.connect(held.slavePath()), 0);
  auto ports = EnumeratePorts(&port, {held.slavePath(), free.slavePath(), "/no/such/port"});
  ASSERT_GE(ports.size(), 2u);
  EXPECT_EQ(ports.front(), held.slavePath());
  EXPECT_EQ(std::count(ports.begin(), ports.end(), held.slavePath()), 1);
  EXPECT_EQ(ports.back(), free.slavePath());
  EXPECT_EQ(std::count(ports.begin(), ports.end(), "/no/such/port"), 0);
}

} // namespace
} // namespace kavro
