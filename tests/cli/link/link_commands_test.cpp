// kavro download and kavro altimeter against the emulated altimeter.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "support/run_process.h"
#include "core/kdf_file.h"
#include "link/serial_event.h"
#include "sim/altimeter_emulator.h"
#include "sim/flight_generator.h"
#include "support/test_support.h"

namespace kavro {
namespace {

using test::RunKavro;
using Bytes = std::vector<uint8_t>;

Bytes ToBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// The first `count` bytes, or all when there are fewer.
Bytes Head(Bytes bytes, size_t count) {
  bytes.resize(std::min(bytes.size(), count));
  return bytes;
}

std::string LastLine(const std::string& text) {
  size_t end = text.size() - (text.ends_with('\n') ? 1 : 0);
  size_t start = text.rfind('\n', end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1);
}

class LinkCommands : public ::testing::Test {
protected:
  void Start(sim::EmulatorOptions options = {}) {
    options.linkPath = dir.file("vorn");
    emulator = std::make_unique<sim::AltimeterEmulator>(options);
    Status started = emulator->Start();
    ASSERT_TRUE(started.ok()) << started.error;
  }
  test::ProcessResult Altimeter(std::vector<std::string> args) {
    args.insert(args.begin(), {"altimeter", "--port", dir.file("vorn")});
    return RunKavro(args);
  }

  // What the emulator received from the given count of bytes on.
  Bytes ReceivedFrom(size_t start) const {
    Bytes all = emulator->Received();
    return Bytes(all.begin() + static_cast<long>(std::min(start, all.size())), all.end());
  }

  test::TempDir dir;
  // The emulators announce their links here, never in the user's registry.
  test::ScopedEnvironment registry{"XDG_RUNTIME_DIR", dir.path()};
  std::unique_ptr<sim::AltimeterEmulator> emulator;
};

const std::string kHandshake = "\r\r"; // the link-up's CR and the answer to the first prompt

TEST_F(LinkCommands, DownloadSavesTheServedFlightAsVersion3) {
  RocketDB served;
  sim::FlightPlan plan;
  plan.seed = 3;
  plan.fileVersion = 0;
  sim::GenerateFlight(plan, served);
  sim::EmulatorOptions options;
  options.flight = sim::PackFlight(served);
  options.noiseBeforeX = 10;
  Start(options);
  auto result = RunKavro({"download", "--port", dir.file("vorn"), "-o", dir.file("out.kdf"),
                          "--trace", dir.file("trace.txt")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "Downloaded 16384 samples to " + dir.file("out.kdf") + " (version 3)\n");
  RocketDB loaded;
  ASSERT_EQ(LoadKdfFile(dir.file("out.kdf"), loaded).error, "");
  EXPECT_EQ(loaded.SourceVersion, 3);
  EXPECT_EQ(loaded.ReceivedAccHi(), served.ReceivedAccHi());
  EXPECT_EQ(loaded.BaroHi, served.BaroHi);
  EXPECT_EQ(loaded.State, served.State);
  std::string trace = test::ReadText(dir.file("trace.txt"));
  EXPECT_EQ(trace.substr(trace.find(' '), 6), " > 0D\n"); // the first byte: CR
  EXPECT_NE(trace.find(" < 58\n"), std::string::npos);    // the header's "X"
}

TEST_F(LinkCommands, FailuresEndWithOneLineAndLeaveNoFile) {
  struct Case {
    const char* name;
    sim::EmulatorOptions options;
    std::string expected;
    const char* timeout = "1";
  };
  std::vector<Case> cases(2);
  cases[0].name = "stall";
  cases[0].options.faults.stallAfterBytes = 3000;
  cases[0].expected = "download failed: no reply from the altimeter for 1 second while waiting "
                      "for the flight data; the flight held before is unchanged";
  cases[1].name = "hang-up";
  cases[1].options.faults.hangUpAfterRecords = 200;
  cases[1].expected = "download failed: the altimeter hung up after";
  for (auto& c : cases) {
    Start(c.options);
    auto result = RunKavro({"download", "--port", dir.file("vorn"), "-o", dir.file("out.kdf"),
                            "--timeout", c.timeout});
    EXPECT_EQ(result.exitCode, 1) << c.name;
    // The progress bar's line comes first; the error is one line of its own.
    EXPECT_EQ(LastLine(result.err).rfind(c.expected, 0), 0u) << c.name << ": " << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.kdf"))) << c.name;
    emulator.reset();
  }
}

// A port the user may not open says how to get the permission. As root the
// tool runs as nobody, since root opens any device.
TEST_F(LinkCommands, APortWithoutPermissionSaysHowToGetIt) {
  Start();
  const std::string device = emulator->DevicePath();
  ASSERT_EQ(chmod(device.c_str(), geteuid() == 0 ? 0600 : 0000), 0);
  std::vector<std::string> command = {KAVRO_CLI_PATH, "altimeter", "--port", device, "version"};
  if (geteuid() == 0)
    command.insert(command.begin(),
                   {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  const auto result = test::RunProcess(command);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(LastLine(result.err),
            "Cannot Connect to " + device + ": you have no permission to open " + device +
                ": add your user to the 'dialout' group (sudo usermod -aG dialout $USER) and "
                "log in again\n");
}

// A device that talks but never answers is given up at the wait's deadline,
// however often its bytes come; the message names what was awaited and
// what came instead.
TEST_F(LinkCommands, DevicesThatTalkButNeverAnswerAreGivenUpAtTheDeadline) {
  const std::string zeros = R"(\((\.\.\. )?00( 00)*\))";
  struct Case {
    const char* name;
    bool babble;
    std::vector<std::string> args;
    std::string pattern;
  };
  const std::string port = dir.file("vorn");
  const Case cases[] = {
      {"version, babble",
       true,
       {"altimeter", "--port", port, "--timeout", "1", "version"},
       "no altimeter prompt: received [0-9]+ bytes? of other data; is this the altimeter's "
       "port\\?"},
      {"download, babble",
       true,
       {"download", "--port", port, "-o", dir.file("out.kdf"), "--timeout", "1"},
       "download failed: no altimeter prompt: received [0-9]+ bytes? of other data; is this the "
       "altimeter's port\\?"},
      {"version, trickle",
       false,
       {"altimeter", "--port", port, "--timeout", "1", "version"},
       "no version reply within 1 second: received [0-9]+ bytes? " + zeros},
  };
  for (const Case& c : cases) {
    sim::EmulatorOptions options;
    options.faults.babble = c.babble;
    options.faults.trickle = !c.babble;
    Start(options);
    auto result = RunKavro(c.args);
    EXPECT_EQ(result.exitCode, 1) << c.name;
    EXPECT_TRUE(std::regex_match(LastLine(result.err), std::regex(c.pattern + "\n")))
        << c.name << ": " << result.err;
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.kdf"))) << c.name;
    emulator.reset();
  }
}

// A download's deadline is the flight's time on the line plus the wait: a
// trickle of bytes is given up then, and the flight held before stays. It
// waits 19 s, so the sanitizer builds leave it to the everyday build.
TEST_F(LinkCommands, ATrickledDownloadIsGivenUpAtItsDeadline) {
  sim::EmulatorOptions options;
  options.faults.trickle = true;
  Start(options);
  // 65802 bytes take 18 s on the line; the limit is added.
  auto result = RunKavro(
      {"download", "--port", dir.file("vorn"), "-o", dir.file("out.kdf"), "--timeout", "1"});
  EXPECT_EQ(result.exitCode, 1);
  const std::string zeros = R"(\((\.\.\. )?00( 00)*\))";
  EXPECT_TRUE(std::regex_match(
      LastLine(result.err),
      std::regex("download failed: no complete flight within 19 seconds: received [0-9]+ of its "
                 "65802 bytes " +
                 zeros + "; the flight held before is unchanged\n")))
      << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.kdf")));
}

// Files that cannot be written are found before the altimeter is asked;
// a file that still cannot be written after the download keeps the flight
// in the user's data folder; a symbolic link is written through.
TEST_F(LinkCommands, OutputFilesAreCheckedFirstAndADownloadIsNeverLost) {
  namespace fs = std::filesystem;
  RocketDB served;
  sim::GenerateFlight(sim::FlightPlan{}, served);
  sim::EmulatorOptions options;
  options.flight = sim::PackFlight(served);
  Start(options);
  const std::string missing = dir.file("no/such/folder/out.kdf");
  for (const std::vector<std::string>& files :
       {std::vector<std::string>{"-o", missing},
        std::vector<std::string>{"-o", dir.file("out.kdf"), "--trace", missing}}) {
    std::vector<std::string> args{"download", "--port", dir.file("vorn")};
    args.insert(args.end(), files.begin(), files.end());
    auto result = RunKavro(args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.rfind(missing + ": cannot be written: ", 0), 0u) << result.err;
    EXPECT_TRUE(emulator->Received().empty());
  }

  // A folder in the file's place: the download is kept in the data folder.
  fs::create_directory(dir.file("taken.kdf"));
  auto result = RunKavro({"download", "--port", dir.file("vorn"), "-o", dir.file("taken.kdf")},
                         {"XDG_DATA_HOME=" + dir.file("data")});
  EXPECT_EQ(result.exitCode, 1);
  const std::string said = LastLine(result.err);
  const size_t at = said.find("; the flight was saved to ");
  ASSERT_NE(at, std::string::npos) << result.err;
  const std::string rescued = said.substr(at + 26, said.find(" instead") - at - 26);
  EXPECT_EQ(rescued.rfind(dir.file("data/kavro/download-"), 0), 0u) << rescued;
  RocketDB loaded;
  ASSERT_EQ(LoadKdfFile(rescued, loaded).error, "");
  EXPECT_EQ(loaded.BaroHi, served.BaroHi);

  // Through a symbolic link to the flight's real place.
  fs::create_symlink(dir.file("real.kdf"), dir.file("link.kdf"));
  result = RunKavro({"download", "--port", dir.file("vorn"), "-o", dir.file("link.kdf")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(fs::is_symlink(dir.file("link.kdf")));
  ASSERT_EQ(LoadKdfFile(dir.file("real.kdf"), loaded).error, "");
  EXPECT_EQ(loaded.BaroHi, served.BaroHi);
}

// A byte whose two copies differ was never read: the command shows
// nothing of what it read, names the byte and fails.
TEST_F(LinkCommands, ReadsWithDisagreeingCopiesNameTheByteAndFail) {
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"profile-read", "2"}, 0x30}, {{"latch-read"}, 'H'}, {{"telemetry-read"}, 'F'}};
  for (const auto& [command, address] : cases) {
    sim::EmulatorOptions options;
    options.faults.disagreeReadAddress = address;
    Start(options);
    auto result = Altimeter(command);
    EXPECT_EQ(result.exitCode, 1) << command[0] << ": " << result.err;
    EXPECT_EQ(result.out, "") << command[0];
    EXPECT_NE(
        result.err.find(fmt::format("the two copies of settings memory byte 0x{:02X} (", address)),
        std::string::npos)
        << command[0] << ": " << result.err;
    emulator.reset();
  }
}

TEST_F(LinkCommands, PortsThatCannotBeUsedAreNamed) {
  auto result = RunKavro({"altimeter", "--port", "/dev/null", "version"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Cannot Connect to /dev/null: the line settings cannot be applied\n");
  result = RunKavro({"download", "--port", dir.file("absent"), "-o", dir.file("x.kdf")});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err.rfind("download failed: Cannot Connect to " + dir.file("absent"), 0), 0u);
}

TEST_F(LinkCommands, APortHeldByAnotherProgramIsNamedAndNothingIsSent) {
  Start();
  Tserial_event holder; // the test plays the other program
  ASSERT_EQ(holder.connect(dir.file("vorn")), 0);
  auto result = Altimeter({"version"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err,
            "Cannot Connect to " + dir.file("vorn") + ": the port is in use by another program\n");
  // A byte of the holder's own arrives after anything kavro could have sent.
  ASSERT_EQ(holder.sendChar('\r'), 0); // all queued
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (emulator->ReceivedCount() == 0 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(emulator->Received(), ToBytes("\r"));
}

TEST_F(LinkCommands, VersionPyroAndLatchTimesArePrintedAsTheWindowsShowThem) {
  sim::EmulatorOptions options;
  options.buildDate = "Jan 5 2009";
  Start(options);
  auto version = Altimeter({"version"});
  ASSERT_EQ(version.exitCode, 0) << version.err;
  EXPECT_EQ(version.out, "HW Type:  2\nFW Version:  1.7\nAcc Sensor Type:  2\nBaro Sensor Type:  "
                         "1\n\nBuild Date:  Jan 5 2009\n");
  auto pyro = Altimeter({"pyro"});
  EXPECT_EQ(pyro.out, "Apogee Pyro: GOOD\nMain Pyro: OPEN\nSwitch 2: On\nSwitch 1: Off\n");
  auto latch = Altimeter({"latch-read"});
  EXPECT_EQ(latch.out.substr(0, 45), "Profile 1 Channel 1 Latch Time: 0.25 seconds\n");
}

TEST_F(LinkCommands, ProfileWriteReportsAnEchoAnsweredN) {
  sim::EmulatorOptions options;
  options.faults.corruptEchoAddress = 0x2B;
  Start(options);
  auto result = Altimeter({"profile-write", "1", "--main-altitude", "500", "--rate", "50"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "the altimeter's echo did not match at 0x2B (answered N)\n");
  auto read = Altimeter({"profile-read", "1"});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(read.out, "Profile 1  (DIP SW 1 ON)\nSampling Rate: 50 Samples/Second (328 "
                      "Seconds)\nMain altitude: 65524 feet\n"); // 0xFF kept at 0x2B, 0xF4 at 0x2C
}

TEST_F(LinkCommands, FieldsTheAltimeterCannotHoldAreBadUsageAndSendNothing) {
  Start();
  const std::string times = "the altimeter holds times from 0 to 327.67 seconds";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"telemetry-write", "9"}, "Telemetry channel 9 in invalid. It must be from 0 to 6."},
      {{"profile-write", "1", "--rate", "33"},
       "bad field: --rate 33: it takes 200, 100, 50, 20 or 10"},
      {{"profile-write", "2", "--main-mode", "Sideways"},
       "bad field: --main-mode Sideways: it takes"},
      {{"profile-write", "1", "--main-altitude", "200000"},
       "bad field: --main-altitude 200000: a profile holds altitudes from 0 to 45268 feet"},
      {{"profile-write", "2", "--main-altitude", "45269"}, "bad field: --main-altitude 45269: "},
      {{"profile-write", "2", "--apogee-altitude", "-1"}, "bad field: --apogee-altitude -1: "},
      {{"profile-write", "2", "--main-delay", "327.68"},
       "bad field: --main-delay 327.68: " + times},
      {{"latch-write", "1", "1", "1", "-0.01"}, "bad field: latch time -0.01: " + times},
  };
  for (const Case& c : cases) {
    auto result = Altimeter(c.args);
    EXPECT_EQ(result.exitCode, 2) << c.args[0];
    EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
  EXPECT_EQ(emulator->ReceivedCount(), 0u);

  // The highest altitude a profile holds is written and read back.
  auto highest = Altimeter({"profile-write", "1", "--main-altitude", "45268"});
  ASSERT_EQ(highest.exitCode, 0) << highest.err;
  auto read = Altimeter({"profile-read", "1"});
  EXPECT_NE(read.out.find("Main altitude: 45268 feet\n"), std::string::npos) << read.out;
}

TEST_F(LinkCommands, OneByteCommandsSendTheirLetterAfterTheHandshake) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string sent;
  };
  const Case cases[] = {
      {{"chirp"}, "Chirp sent\n", "z"},
      {{"fire", "apogee", "--yes"}, "Fire apogee sent\n", "1"},
      {{"fire", "main", "--yes"}, "Fire main sent\n", "2"},
  };
  for (const Case& c : cases) {
    Start();
    auto result = Altimeter(c.args);
    EXPECT_EQ(result.exitCode, 0) << c.args[0] << ": " << result.err;
    EXPECT_EQ(result.out, c.out);
    // The command's letter is answered by a prompt, so it was received before kavro ended.
    EXPECT_EQ(emulator->Received(), ToBytes(kHandshake + c.sent)) << c.out;
    emulator.reset();
  }
}

TEST_F(LinkCommands, FiringWithoutATerminalNeedsYesAndSendsNothing) {
  Start();
  for (const char* channel : {"apogee", "main"}) {
    auto result = Altimeter({"fire", channel}); // the input is /dev/null
    EXPECT_EQ(result.exitCode, 2) << channel;
    EXPECT_EQ(result.err, "firing needs --yes when the input is not a terminal\n");
    EXPECT_EQ(result.out, "");
  }
  EXPECT_EQ(emulator->ReceivedCount(), 0u);
}

TEST_F(LinkCommands, SensorsPrintCountFramesAsTheLiveSensorWindowShowsThem) {
  sim::EmulatorOptions options;
  options.sensorBaro = 900; // 97.347 kPa
  options.sensorAcc = 612;
  Start(options);
  auto result = Altimeter({"sensors", "--count", "3"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::string line = "Baro Raw A/D Value: 900  Pressure (kPa): 97.347  Pressure PSI: 14.119  "
                     "Altitude (ISA): 1104  Accelerometer Raw A/D Value: 612\n";
  EXPECT_EQ(result.out, line + line + line);
  // "a" starts the frames, a CR stops them.
  EXPECT_EQ(emulator->Received(), ToBytes(kHandshake + "a\r"));
}

TEST_F(LinkCommands, LatchWriteAndTelemetryReadGoThroughTheSettingsMemory) {
  Start();
  auto latch = Altimeter({"latch-write", "0.25", "1", "2.5", "0.5"});
  ASSERT_EQ(latch.exitCode, 0) << latch.err;
  EXPECT_EQ(latch.out, "Latch times written\n");
  const Bytes counts = {0, 50, 0, 200, 0x01, 0xF4, 0, 100}; // 5 ms units, high byte first
  auto memory = emulator->Memory();
  EXPECT_EQ(Bytes(memory.begin() + 'H', memory.begin() + 'O' + 1), counts);
  std::string traffic = kHandshake;
  for (size_t i = 0; i < counts.size(); ++i)
    traffic += {'W', static_cast<char>('H' + i), static_cast<char>(counts[i]), 'Y'};
  EXPECT_EQ(emulator->Received(), ToBytes(traffic + "c1"));

  emulator->SetMemory('F', 5);
  const size_t start = emulator->Received().size();
  auto channel = Altimeter({"telemetry-read"});
  ASSERT_EQ(channel.exitCode, 0) << channel.err;
  EXPECT_EQ(channel.out, "Telemetry channel: 5\n");
  // The closing command follows the read's prompt, so it may come after kavro has ended.
  EXPECT_EQ(Head(ReceivedFrom(start), 4), ToBytes(kHandshake + "RF"));
}

TEST_F(LinkCommands, Profile2IsWrittenToItsMemoryAndReadBack) {
  Start();
  auto write = Altimeter({"profile-write", "2", "--rate", "100", "--apogee-mode", "Altitude UP",
                          "--apogee-altitude", "0", "--apogee-delay", "1.5", "--main-mode",
                          "Altitude DN", "--main-altitude", "500", "--main-delay", "0.1"});
  ASSERT_EQ(write.exitCode, 0) << write.err;
  EXPECT_EQ(write.out, "Profile 2 written\n");
  // Rate, mode 4, 1.5 s as 300, 0 ft and its counts 943, mode 3, 0.1 s as 20, 500 ft and 923.
  auto memory = emulator->Memory();
  EXPECT_EQ(
      Bytes(memory.begin() + 0x30, memory.begin() + 0x3F),
      (Bytes{100, 4, 0x01, 0x2C, 0x00, 0x00, 0x03, 0xAF, 3, 0x00, 0x14, 0x01, 0xF4, 0x03, 0x9B}));

  const size_t start = emulator->Received().size();
  auto read = Altimeter({"profile-read", "2"});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(read.out, "Profile 2  (DIP SW 1 OFF)\n"
                      "Recording Rate: 100 Samples/Second (164 Seconds)\n"
                      "Channel 1 - (Apogee): will fire 1.5 seconds after Altitude UP 0 feet\n"
                      "Channel 2 - (Main): will fire 0.1 seconds after Altitude DN 500 feet\n");
  // Profile 2's fifteen bytes, then its two latch-time bytes "L" and "N".
  std::string requests = kHandshake;
  for (char address = 0x30; address <= 0x3E; ++address)
    requests += {'R', address};
  requests += "RLRN";
  // The closing command may follow.
  EXPECT_EQ(Head(ReceivedFrom(start), requests.size()), ToBytes(requests));
}

TEST_F(LinkCommands, APokedByteIsStoredAndReadsBackByPeek) {
  Start();
  auto poke = Altimeter({"poke", "$46", "3"});
  ASSERT_EQ(poke.exitCode, 0) << poke.err;
  EXPECT_EQ(poke.out, "Stored 3 (0x03) at location 70 (0x46)\n");
  EXPECT_EQ(emulator->Memory()[0x46], 3);
  EXPECT_EQ(Head(emulator->Received(), 6), ToBytes(kHandshake + "W\x46\x03Y"));
  auto peek = Altimeter({"peek", "0x46"});
  ASSERT_EQ(peek.exitCode, 0) << peek.err;
  EXPECT_EQ(peek.out, "Location 70 (0x46): 3 (0x03)\n");
}

TEST_F(LinkCommands, APokeWhoseEchoDiffersFailsAndAPeekOfDisagreeingCopiesReadsNothing) {
  sim::EmulatorOptions options;
  options.faults.corruptEchoAddress = 0x46;
  options.faults.disagreeReadAddress = 0x47;
  Start(options);
  auto poke = Altimeter({"poke", "70", "3"});
  EXPECT_EQ(poke.exitCode, 1);
  EXPECT_EQ(poke.err, "the altimeter's echo did not match at 0x46 (answered N)\n");
  EXPECT_EQ(emulator->Memory()[0x46], 0xFF); // the refused byte was not kept
  auto peek = Altimeter({"peek", "71"});
  EXPECT_EQ(peek.exitCode, 1);
  EXPECT_EQ(peek.out, "");
  EXPECT_NE(peek.err.find("the two copies of settings memory byte 0x47 ("), std::string::npos)
      << peek.err;
}

TEST_F(LinkCommands, PeekAndPokeTextsThatAreNoByteSendNothing) {
  Start();
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"peek", "Edit1"}, "bad location: 'Edit1' is not a valid integer value\n"},
      {{"peek", "256"}, "bad location: 256 does not fit a byte: it takes 0 to 255 ($00 to $FF)\n"},
      {{"poke", "$20", "0x"}, "bad value: '0x' is not a valid integer value\n"},
      {{"poke", "-1", "7"},
       "bad location: -1 does not fit a byte: it takes 0 to 255 ($00 to $FF)\n"},
      {{"poke", "0x20", "300"},
       "bad value: 300 does not fit a byte: it takes 0 to 255 ($00 to $FF)\n"},
  };
  for (const auto& [args, message] : cases) {
    auto result = Altimeter(args);
    EXPECT_EQ(result.exitCode, 2) << args[1];
    EXPECT_EQ(result.err, message);
  }
  EXPECT_EQ(emulator->ReceivedCount(), 0u);
}

TEST_F(LinkCommands, PortsListsARunningEmulatorWithWhatItIs) {
  Start();
  auto text = RunKavro({"ports"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find(dir.file("vorn") + " (altimeter emulator)\n"), std::string::npos)
      << text.out;
  auto json = RunKavro({"ports", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const auto list = nlohmann::json::parse(json.out);
  ASSERT_TRUE(list.is_array());
  EXPECT_NE(
      std::find(list.begin(), list.end(),
                nlohmann::json{{"port", dir.file("vorn")}, {"description", "altimeter emulator"}}),
      list.end())
      << json.out;
  EXPECT_EQ(emulator->ReceivedCount(), 0u); // listing opens a port only to look at it
}

#ifdef VORN_SIM_PATH
// The emulator as a program: it links its line at --link, answers kavro, and
// on SIGTERM removes the link and its registry entry and writes the bytes it
// received to --log.
TEST(VornSimProgram, AnswersKavroAndLogsTheBytesItReceived) {
  test::TempDir dir;
  test::ScopedEnvironment registry{"XDG_RUNTIME_DIR", dir.path()};
  const std::string link = dir.file("vorn"), log = dir.file("log");
  test::ChildSurroundings surroundings;
  pid_t pid = test::StartProcess(
      {VORN_SIM_PATH, "--link", link, "--log", log, "--seed", "7", "--pyro", "0x80,$02"},
      dir.file("out"), dir.file("err"), surroundings);
  int status = 0;
  bool exited = false;
  struct Reaper { // a failing test leaves no program behind
    pid_t pid;
    bool& exited;
    ~Reaper() {
      if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
  } reaper{pid, exited};

  // The link appears once the line is open, and then its entry in the
  // emulator registry; a generous limit for a busy machine.
  const std::string entry = dir.file("vorn-sim") + "/" + std::to_string(pid) + "-0";
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::error_code ignored;
  while (!std::filesystem::exists(entry, ignored)) {
    exited = waitpid(pid, &status, WNOHANG) == pid;
    ASSERT_FALSE(exited) << test::ReadText(dir.file("err"));
    ASSERT_LT(std::chrono::steady_clock::now(), limit) << "no registry entry at " << entry;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  EXPECT_EQ(test::ReadText(entry), link + "\n");
  auto version = RunKavro({"altimeter", "--port", link, "version"});
  EXPECT_EQ(version.exitCode, 0) << version.err;
  // The identity of the flight generated from seed 7.
  EXPECT_EQ(version.out, "HW Type:  2\nFW Version:  1.42\nAcc Sensor Type:  2\nBaro Sensor Type:  "
                         "1\n\nBuild Date:  Dec 12 2026\n");
  // The pyro status chosen by --pyro: switch 2 off, apogee open.
  auto pyro = RunKavro({"altimeter", "--port", link, "pyro"});
  EXPECT_EQ(pyro.exitCode, 0) << pyro.err;
  EXPECT_EQ(pyro.out, "Apogee Pyro: OPEN\nMain Pyro: GOOD\nSwitch 2: Off\nSwitch 1: On\n");

  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  exited = true;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(std::filesystem::is_symlink(link, ignored));
  EXPECT_EQ(test::ListFolder(dir.file("vorn-sim")), std::vector<std::string>{});
  EXPECT_EQ(test::ReadBytes(log), ToBytes(kHandshake + "v" + kHandshake + "s"));
}

TEST(VornSimProgram, APyroStatusThatIsNoByteListIsBadUsage) {
  test::TempDir dir;
  test::ScopedEnvironment registry{"XDG_RUNTIME_DIR", dir.path()};
  for (const char* pyro : {"0x40", "0x40,abc", "1,2,3,4", "0x40,256"}) {
    auto result = test::RunProcess({VORN_SIM_PATH, "--link", dir.file("vorn"), "--pyro", pyro});
    EXPECT_EQ(result.exitCode, 2) << pyro;
    EXPECT_EQ(result.err.rfind("vorn-sim: --pyro", 0), 0u) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("vorn"))) << pyro;
  }
}
#endif

} // namespace
} // namespace kavro
