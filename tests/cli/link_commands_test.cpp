// kavro download and kavro altimeter against the emulated altimeter.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cli/run_process.h"
#include "core/kdf_file.h"
#include "sim/altimeter_emulator.h"
#include "sim/flight_generator.h"
#include "support/test_support.h"

namespace kavro {
namespace {

using test::RunKavro;

// Returns the last line of the text, with one trailing newline ignored when finding it but kept in
// the result. For "bar\nerror\n", end is 9, the newline found before index 8 is at 3, and the
// result is "error\n". Text without any newline comes back whole.
std::string LastLine(const std::string& text) {
  // Leaving out the final newline keeps the last line's own terminator from being taken as the
  // separator.
  size_t end = text.size() - (text.ends_with('\n') ? 1 : 0);
  size_t start = text.rfind('\n', end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1);
}

// Each test starts its own emulator on a link inside the test's temporary folder, then drives it
// by running the kavro program as a separate process.
class LinkCommands : public ::testing::Test {
protected:
  // A failed start stops only Start itself, because a fatal assertion returns just from the
  // helper. The test then goes on and fails on its later commands.
  void Start(sim::EmulatorOptions options = {}) {
    // The link path is set here whatever the caller passed, so every command in the fixture
    // addresses the same link.
    options.linkPath = dir.file("vorn");
    // The new emulator is built before the old one is released. For that reason, a loop that
    // restarts the emulator resets it first.
    emulator = std::make_unique<sim::AltimeterEmulator>(options);
    Status started = emulator->Start();
    ASSERT_TRUE(started.ok()) << started.error;
  }
  // Puts "altimeter --port <link>" in front of the arguments, so tests pass only the subcommand
  // and its fields.
  test::ProcessResult Altimeter(std::vector<std::string> args) {
    args.insert(args.begin(), {"altimeter", "--port", dir.file("vorn")});
    return RunKavro(args);
  }

  test::TempDir dir;
  // Null until Start runs.
  std::unique_ptr<sim::AltimeterEmulator> emulator;
};

TEST_F(LinkCommands, DownloadSavesTheServedFlightAsVersion3) {
  RocketDB served;
  sim::FlightPlan plan;
  plan.seed = 3;
  // The flight is served as file version 0, yet the saved file must report version 3.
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
  // The first space in the trace comes right before the direction mark of its first entry. Taking
  // six characters from there checks that the first byte sent was 0D.
  EXPECT_EQ(trace.substr(trace.find(' '), 6), " > 0D\n"); // the first byte: CR
  EXPECT_NE(trace.find(" < 58\n"), std::string::npos);    // the header's "X"
}

// Both cases run one after the other in the same folder, so the check for no output file also
// shows that the first case left nothing behind.
TEST_F(LinkCommands, FailuresEndWithOneLineAndLeaveNoFile) {
  struct Case {
    const char* name;
    sim::EmulatorOptions options;
    std::string expected;
    // Passed as --timeout, so a stall is reported after one second, which the expected "1 seconds"
    // wording relies on.
    const char* timeout = "1";
  };
  std::vector<Case> cases(2);
  cases[0].name = "stall";
  cases[0].options.faults.stallAfterBytes = 3000;
  cases[0].expected = "download failed: no reply from the altimeter for 1 seconds while waiting "
                      "for the flight data; the flight held before is unchanged";
  cases[1].name = "hang-up";
  cases[1].options.faults.hangUpAfterRecords = 200;
  // Only the start of the hang-up message is fixed. The rest is left free because the comparison
  // is a prefix match.
  cases[1].expected = "download failed: the altimeter hung up after";
  for (auto& c : cases) {
    Start(c.options);
    auto result = RunKavro({"download", "--port", dir.file("vorn"), "-o", dir.file("out.kdf"),
                            "--timeout", c.timeout});
    EXPECT_EQ(result.exitCode, 1) << c.name;
    // The progress bar's line comes first; the error is one line of its own.
    EXPECT_EQ(LastLine(result.err).rfind(c.expected, 0), 0u) << c.name << ": " << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.kdf"))) << c.name;
    // Releasing the emulator before the next Start keeps two emulators from being open on the same
    // link at once.
    emulator.reset();
  }
}

// /dev/null exists but refuses line settings, while the absent path cannot be opened at all. The
// download wraps the connect error behind its own "download failed: " prefix.
TEST_F(LinkCommands, PortsThatCannotBeUsedAreNamed) {
  auto result = RunKavro({"altimeter", "--port", "/dev/null", "version"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Cannot Connect to /dev/null: the line settings cannot be applied\n");
  result = RunKavro({"download", "--port", dir.file("absent"), "-o", dir.file("x.kdf")});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err.rfind("download failed: Cannot Connect to " + dir.file("absent"), 0), 0u);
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
  // Only the first line is compared, since the substring length covers exactly that line.
  EXPECT_EQ(latch.out.substr(0, 45), "Profile 1 Channel 1 Latch Time: 0.25 seconds\n");
}

TEST_F(LinkCommands, ProfileWriteReportsAnEchoAnsweredN) {
  sim::EmulatorOptions options;
  options.faults.corruptEchoAddress = 0x2B;
  // The emulator answers N to the echo at address 0x2B, so the profile write must stop with that
  // address in its error.
  Start(options);
  auto result = Altimeter({"profile-write", "1", "--main-altitude", "500", "--rate", "50"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "the altimeter's echo did not match at 0x2B (answered N)\n");
  // The read shows what the failed write left behind: the rate of 50 took effect while the
  // altitude bytes did not all change.
  auto read = Altimeter({"profile-read", "1"});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(read.out, "Profile 1  (DIP SW 1 ON)\nSampling Rate: 50 Samples/Second (328 "
                      "Seconds)\nMain altitude: 65524 feet\n"); // 0xFF kept at 0x2B, 0xF4 at 0x2C
}

// Each refused field must exit with code 2 and print exactly one line, and none of them may send
// anything to the emulator.
TEST_F(LinkCommands, FieldsTheAltimeterCannotHoldAreBadUsageAndSendNothing) {
  Start();
  const std::string times = "the altimeter holds times from 0 to 327.67 seconds";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"telemetry-write", "9"}, "Telemetry channel 9 in invalid. It must be from 0 to 6."},
      {{"profile-write", "1", "--rate", "33"}, "bad field: --rate takes 200, 100, 50, 20 or 10"},
      {{"profile-write", "2", "--main-mode", "Sideways"}, "bad field: --rate takes"},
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
    // Exactly one newline means the refusal is a single line, with no usage text after it.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
  // The emulator counts what it received. Zero after all the cases shows that every check happens
  // before the link is used.
  EXPECT_EQ(emulator->ReceivedCount(), 0u);

  // The highest altitude a profile holds is written and read back.
  auto highest = Altimeter({"profile-write", "1", "--main-altitude", "45268"});
  ASSERT_EQ(highest.exitCode, 0) << highest.err;
  auto read = Altimeter({"profile-read", "1"});
  EXPECT_NE(read.out.find("Main altitude: 45268 feet\n"), std::string::npos) << read.out;
}

} // namespace
} // namespace kavro
