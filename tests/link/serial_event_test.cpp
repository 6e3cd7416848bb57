/*
 * Exercises Tserial_event against pseudo-terminal pairs: open failures and their codes, the
 * bounded send ring drained by the port thread, byte-by-byte delivery of received data, the
 * callback slots, and how disconnects, hang-ups and reconnects end the port thread. It also checks
 * how port names map to device paths and how the enumeration orders candidates and reads the
 * emulator registry. Registry entries live in a vorn-sim folder under XDG_RUNTIME_DIR, one file
 * per link named pid-index and holding the link path. Each registry test points XDG_RUNTIME_DIR at
 * a folder of its own, so the registry starts empty.
 */
#include "link/serial_event.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "link/link_test_support.h"
#include "link/port_names.h"
#include "sim/altimeter_emulator.h"
#include "support/test_support.h"

namespace kavro {
namespace {

using test::Collector;
using test::PtyPair;
using test::WaitFor;

// Code 8 is what connect returns when the device cannot be opened. The port name is kept as given,
// and the error text starts with that name rather than with the translated device path.
TEST(SerialEvent, ConnectToAMissingPortFailsWithCode8AndNamesThePort) {
  Tserial_event port;
  EXPECT_EQ(port.connect("COM9"), 8); // /dev/ttyS8 is absent on the build machines
  EXPECT_FALSE(port.isConnected());
  EXPECT_EQ(port.getPortName(), "COM9");
  EXPECT_EQ(port.lastOpenError().rfind("Cannot Connect to COM9", 0), 0u);
  EXPECT_EQ(port.connect("/no/such/device"), 8);
}

// /dev/null opens but is no terminal, so the failure comes from applying the line settings, which
// gives a code other than 8.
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
  // The second open is refused with code 8 and an "in use" error. PortOpens also reports the held
  // device as not openable until the first connection lets go.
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
  // A zero length returns -1 and a negative length returns 0. Only a positive length is queued,
  // and the return counts the bytes accepted.
  EXPECT_EQ(port.sendData(bytes, 0), -1);
  EXPECT_EQ(port.sendData(bytes, -5), 0);
  EXPECT_EQ(port.sendData(bytes, 3), 0);
  EXPECT_EQ(pty.ReadExactly(3), (std::vector<uint8_t>{'a', 'b', 'c'}));
  // One write of three bytes reports onDataSent once.
  EXPECT_TRUE(WaitFor([&] { return sent.Counted() == 1; }));
}

TEST(SerialEvent, ThreeThousandBytesQueue2047AndLeaveInWritesOfAtMost1023) {
  PtyPair pty;
  Tserial_event port;
  Collector sent;
  port.setOnDataSent([&] { sent.Count(); });
  // Neighbouring values always differ by 7, so a lost or doubled byte shows up in the comparison.
  std::vector<uint8_t> bytes(3000);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i * 7);
  // Queued while no port is open, the ring keeps them for the next port thread.
  EXPECT_EQ(port.sendData(bytes.data(), 3000), 2047);
  // The ring holds 2047 bytes, so 953 of the 3000 were turned away. All 2047 still wait, since no
  // port is open to drain them.
  EXPECT_EQ(port.queuedBytes(), 2047);
  // sendChar returns the count it queued, which is 0 when the ring is full.
  EXPECT_EQ(port.sendChar('x'), 0 + 0) << "ring full: nothing more fits";
  ASSERT_EQ(port.connect(pty.slavePath()), 0);
  EXPECT_EQ(pty.ReadExactly(2047), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2047));
  // Three reports mean the 2047 queued bytes left in three writes, none longer than 1023.
  EXPECT_TRUE(WaitFor([&] { return sent.Counted() == 3; })); // 1023 + 1023 + 1
  EXPECT_EQ(port.queuedBytes(), 0);
}

TEST(SerialEvent, ThreeThousandBytesOnAnOpenIdlePortQueue2047) {
  PtyPair pty;
  Tserial_event port;
  Collector sent;
  port.setOnDataSent([&] { sent.Count(); });
  ASSERT_EQ(port.connect(pty.slavePath()), 0);
  std::vector<uint8_t> bytes(3000);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i * 13);
  // The port thread may start writing at once, but the call queues only what
  // fitted when it began.
  EXPECT_EQ(port.sendData(bytes.data(), 3000), 2047);
  EXPECT_EQ(pty.ReadExactly(2047), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2047));
  EXPECT_TRUE(WaitFor([&] { return sent.Counted() == 3; })); // 1023 + 1023 + 1
  EXPECT_EQ(port.queuedBytes(), 0);
}

// The engine queues bytes from the command's thread and from the port
// thread; neither's bytes may be lost or reordered.
TEST(SerialEvent, TwoThreadsQueuingAtOnceLoseAndReorderNothing) {
  PtyPair pty;
  Tserial_event port;
  ASSERT_EQ(port.connect(pty.slavePath()), 0);
  // 2 x 1000 bytes never overfill the 2047-byte ring, however the threads run.
  constexpr int kEach = 1000;
  // Each thread puts its mark in bit 7 and counts in the low seven bits, so every byte on the wire
  // names its sender and its place in that sender's run.
  auto sender = [&](uint8_t mark) {
    for (int i = 0; i < kEach; ++i)
      port.sendChar(static_cast<uint8_t>(mark | (i % 128)));
  };
  std::thread low(sender, uint8_t{0x00});
  std::thread high(sender, uint8_t{0x80});
  low.join();
  high.join();
  const std::vector<uint8_t> wire = pty.ReadExactly(2 * kEach);
  ASSERT_EQ(wire.size(), size_t{2 * kEach});
  int next[2] = {0, 0};
  for (uint8_t byte : wire) {
    // byte >> 7 is 0 for the low thread and 1 for the high one. Each sender's bytes must come as
    // 0, 1, …, 127, 0, … in turn, while the two senders may interleave freely.
    int& expected = next[byte >> 7];
    EXPECT_EQ(byte & 0x7F, expected % 128);
    ++expected;
  }
  // Both counts reaching 1000 shows that no byte of either thread was lost.
  EXPECT_EQ(next[0], kEach);
  EXPECT_EQ(next[1], kEach);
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
  // The callback receives each byte singly, and collecting them must rebuild all 5000 in sending
  // order. Connecting reports onConnected just once.
  EXPECT_EQ(received.Bytes(), bytes);
  EXPECT_EQ(connected.Counted(), 1);
}

TEST(SerialEvent, BytesLeftFromBeforeTheConnectionAreDiscarded) {
  PtyPair pty;
  pty.Write({'>', '>', '>'});
  // Waiting until all three bytes sit in the slave's input makes sure they predate the connection,
  // so the test shows that connect discards them rather than racing them.
  ASSERT_TRUE(WaitFor([&] { return pty.QueuedAtSlave() == 3; }));
  Tserial_event port;
  Collector received;
  port.setOnByteReceived([&](uint8_t byte) { received.Add(byte); });
  ASSERT_EQ(port.connect(pty.slavePath()), 0);
  pty.Write({1});
  ASSERT_TRUE(WaitFor([&] { return !received.Bytes().empty(); }));
  // Only the byte written after connect arrives.
  EXPECT_EQ(received.Bytes(), std::vector<uint8_t>{1});
}

TEST(SerialEvent, ASecondCallbackIsIgnoredAndAnEmptyOneClearsTheSlot) {
  PtyPair pty;
  Tserial_event port;
  Collector first;
  Collector second;
  port.setOnByteReceived([&](uint8_t byte) { first.Add(byte); });
  // A filled slot keeps its first callback and drops this one, so byte 1 goes to first only.
  port.setOnByteReceived([&](uint8_t byte) { second.Add(byte); });
  ASSERT_EQ(port.connect(pty.slavePath()), 0);
  pty.Write({1});
  ASSERT_TRUE(WaitFor([&] { return first.Bytes().size() == 1; }));
  // Passing nullptr empties the slot, after which a new callback is accepted.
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
  // disconnect only asks the thread to stop. The bytes written right after must not be delivered,
  // and isConnected turns false once the thread has wound down.
  port.disconnect();
  pty.Write({'>', '>', '>'});
  ASSERT_TRUE(WaitFor([&] { return !port.isConnected(); }));
  // disconnectAndWait waits for the thread, so the checks after it see the final counts.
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
  // Closing the master hangs up the slave. The port thread then ends and reports the disconnect
  // once, with no call from this side.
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
  // Connecting while connected first stops the old thread and reports its disconnect before the
  // new open returns, as the immediate count shows.
  ASSERT_EQ(port.connect(two.slavePath()), 0);
  EXPECT_EQ(disconnected.Counted(), 1);
  EXPECT_TRUE(PortOpens(one.slavePath())); // the first port was let go
  two.Write({'z'});
  // Callbacks set before the first connect carry over to the new port.
  EXPECT_TRUE(WaitFor([&] { return received.Bytes() == std::vector<uint8_t>{'z'}; }));
}

TEST(PortNames, NamesBecomeDevicePaths) {
  // COMn becomes /dev/ttyS(n-1), so COM12 becomes /dev/ttyS11. A path starting with / stays as it
  // is. Anything else, including COM with no number, COM0 and COMx, just gets /dev/ in front.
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
  test::TempDir runtime; // an empty emulator registry
  test::ScopedEnvironment registry("XDG_RUNTIME_DIR", runtime.path());
  PtyPair held;
  PtyPair free;
  Tserial_event port;
  ASSERT_EQ(port.connect(held.slavePath()), 0);
  // The connected port leads, listed once even though it is also a candidate. The free pty
  // follows, and a path that does not exist is dropped.
  auto ports = EnumeratePorts(&port, {held.slavePath(), free.slavePath(), "/no/such/port"});
  ASSERT_GE(ports.size(), 2u);
  EXPECT_EQ(ports.front(), held.slavePath());
  EXPECT_EQ(std::count(ports.begin(), ports.end(), held.slavePath()), 1);
  EXPECT_EQ(ports.back(), free.slavePath());
  EXPECT_EQ(std::count(ports.begin(), ports.end(), "/no/such/port"), 0);
}

// Counts exact matches, so a duplicated port shows as 2.
size_t Count(const std::vector<std::string>& ports, const std::string& port) {
  return static_cast<size_t>(std::count(ports.begin(), ports.end(), port));
}

// Emulators announce their links in the registry under XDG_RUNTIME_DIR, here
// a folder of the test's own.
TEST(PortNames, ARunningEmulatorsLinkIsListedUntilItStops) {
  test::TempDir runtime;
  test::ScopedEnvironment registry("XDG_RUNTIME_DIR", runtime.path());
  sim::EmulatorOptions options;
  options.linkPath = runtime.file("vorn");
  sim::AltimeterEmulator emulator(options);
  ASSERT_TRUE(emulator.Start().ok());
  // An empty error means the emulator registered its link.
  EXPECT_EQ(emulator.RegistryError(), "");
  // With no connected port, the link is found through the registry alone.
  EXPECT_EQ(Count(EnumeratePorts(nullptr), options.linkPath), 1u);

  Tserial_event port;
  ASSERT_EQ(port.connect(options.linkPath), 0);
  auto ports = EnumeratePorts(&port, {options.linkPath});
  EXPECT_EQ(ports.front(), options.linkPath);
  EXPECT_EQ(Count(ports, options.linkPath), 1u);
  port.disconnectAndWait();

  emulator.Stop();
  EXPECT_EQ(Count(EnumeratePorts(nullptr), options.linkPath), 0u);
  // Stopping removes the emulator's registry entry, leaving the vorn-sim folder empty.
  EXPECT_EQ(test::ListFolder(runtime.file("vorn-sim")), std::vector<std::string>{});
}

TEST(PortNames, RegistryEntriesOfEndedEmulatorsAndOfNonTtysAreSkipped) {
  test::TempDir runtime;
  test::ScopedEnvironment registry("XDG_RUNTIME_DIR", runtime.path());
  const std::string folder = runtime.file("vorn-sim");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  // The child exits at once and is reaped, so its pid belongs to a process that has ended.
  pid_t ended = fork();
  if (ended == 0)
    _exit(0);
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  PtyPair orphaned;
  PtyPair live;
  const std::string self = std::to_string(getpid());
  // The ended pid's entry is skipped although its pty still exists. /dev/null under the live pid
  // is skipped because it is no tty, and only the live pid's pty is listed.
  test::WriteText(folder + "/" + std::to_string(ended) + "-0", orphaned.slavePath() + "\n");
  test::WriteText(folder + "/" + self + "-0", "/dev/null\n");
  test::WriteText(folder + "/" + self + "-1", live.slavePath() + "\n");
  auto ports = EnumeratePorts(nullptr);
  EXPECT_EQ(Count(ports, orphaned.slavePath()), 0u);
  EXPECT_EQ(Count(ports, "/dev/null"), 0u);
  EXPECT_EQ(Count(ports, live.slavePath()), 1u);
}

// Another user must not be able to slip paths into the list through a
// registry folder they can write to or point elsewhere.
TEST(PortNames, ARegistryFolderOthersCouldChangeIsNotUsed) {
  // Runs once with the folder made world-writable and once with it as a symlink to a private
  // folder; either one makes the registry unusable.
  for (bool asLink : {false, true}) {
    test::TempDir runtime;
    test::ScopedEnvironment registry("XDG_RUNTIME_DIR", runtime.path());
    const std::string folder = runtime.file("vorn-sim");
    const std::string entries = asLink ? runtime.file("elsewhere") : folder;
    ASSERT_EQ(mkdir(entries.c_str(), 0700), 0);
    if (asLink)
      ASSERT_EQ(symlink(entries.c_str(), folder.c_str()), 0);
    else
      ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    PtyPair planted;
    // The planted entry names a real pty under this process's live pid, so only the folder check
    // keeps it out.
    test::WriteText(entries + "/" + std::to_string(getpid()) + "-0", planted.slavePath() + "\n");
    EXPECT_EQ(Count(EnumeratePorts(nullptr), planted.slavePath()), 0u) << asLink;

    sim::EmulatorOptions options;
    options.linkPath = runtime.file("vorn");
    sim::AltimeterEmulator emulator(options);
    // Registering fails while Start still succeeds. The error names the folder, and the emulator's
    // own link is not listed either.
    ASSERT_TRUE(emulator.Start().ok()); // it still serves its link
    EXPECT_EQ(emulator.RegistryError(), folder + " is not a private folder of this user");
    EXPECT_EQ(Count(EnumeratePorts(nullptr), options.linkPath), 0u) << asLink;
  }
}

} // namespace
} // namespace kavro
