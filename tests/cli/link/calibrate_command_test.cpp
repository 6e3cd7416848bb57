// kavro altimeter calibrate and firmware-check against the emulated
// altimeter, in-process and as the vorn-sim program.
#include <gtest/gtest.h>

#include <csignal>

#include "support/piped_process.h"
#include "support/run_process.h"
#include "sim/altimeter_emulator.h"
#include "support/test_support.h"

namespace kavro {
namespace {

// The expected calibration table when vorn-sim lets 64 frames through at each of the three
// positions; the final test compares kavro's output against it.
const std::string kExampleResults =
    "-1g=27136    5632\n 0g=32768    5632    88.00\n+1g=38400             88.00\n";
const std::string kSteadyResults = // every reading 500
    "-1g=32000    0\n 0g=32000    0    0.00\n+1g=32000             0.00\n";

// Builds a 48-byte firmware file, zero except for its header fields, each written low byte first.
// Fields at offsets below 16 take two bytes and the rest take four, so the marker fills bytes 0
// and 1. The 0x3C4D at offset 4 is stored as 4D 3C 00 00, which firmware-check prints back as
// "Checksum = 0x3c4d".
std::vector<uint8_t> FirmwareFile(uint16_t marker, int32_t hardware) {
  std::vector<uint8_t> bytes(48, 0);
  const std::pair<size_t, uint32_t> fields[] = {
      {0, marker}, {4, 0x3C4D}, {16, 1}, {20, 7}, {24, static_cast<uint32_t>(hardware)},
      {28, 0x21}};
  for (const auto& [at, value] : fields)
    for (size_t i = 0; i < (at < 16 ? 2u : 4u); ++i)
      bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
  return bytes;
}

class CalibrateCommand : public ::testing::Test {
protected:
  // Start always overrides linkPath with the temp-dir path, even if the caller set one. A failing
  // ASSERT here returns only from Start, not from the calling test.
  void Start(sim::EmulatorOptions options = {}) {
    options.linkPath = dir.file("vorn");
    emulator = std::make_unique<sim::AltimeterEmulator>(options);
    Status started = emulator->Start();
    ASSERT_TRUE(started.ok()) << started.error;
  }
  // Prepends the CLI path, the altimeter subcommand and the emulator's port, so every command runs
  // against this fixture's link.
  std::vector<std::string> Altimeter(std::vector<std::string> args) const {
    args.insert(args.begin(), {KAVRO_CLI_PATH, "altimeter", "--port", dir.file("vorn")});
    return args;
  }
  // Any 'W' byte received counts as a write attempt; the calibrate tests use this to tell whether
  // a store was tried.
  bool ReceivedAWrite() const {
    const auto received = emulator->Received();
    return std::find(received.begin(), received.end(), 'W') != received.end();
  }

  test::TempDir dir;
  // Declared after dir, so dir is constructed first and its path exists when the environment
  // variable is set.
  test::ScopedEnvironment registry{"XDG_RUNTIME_DIR", dir.path()};
  std::unique_ptr<sim::AltimeterEmulator> emulator;
};

TEST_F(CalibrateCommand, StoresOnlyWithAYesAtThePrompt) {
  // The frames run freely with a steady reading; standard input answers the
  // store question.
  for (const auto& [answer, stored] :
       {std::pair{"", false}, std::pair{"n\n", false}, std::pair{"y\n", true}}) {
    // Each answer gets a fresh emulator, so the traffic and memory checks see only this run.
    Start();
    test::PipedProcess kavro(Altimeter({"calibrate", "--yes-orientations"}));
    kavro.Write(answer);
    // Closing input gives kavro end of file; with the empty answer, the store question reads
    // nothing and the values are not stored.
    kavro.CloseInput();
    ASSERT_EQ(kavro.Finish(), 0) << kavro.err();
    EXPECT_EQ(kavro.out(), kSteadyResults + (stored ? "Calibration stored.\n" : "Not stored\n"));
    EXPECT_NE(kavro.err().find("Place the altimeter in the -1g position\n(pyro channels facing "
                               "DOWN)\nReading 64 frames... done\nStore these values? [y/N] "),
              std::string::npos)
        << kavro.err();
    EXPECT_EQ(ReceivedAWrite(), stored) << answer;
    const auto memory = emulator->Memory();
    // Six bytes from 0x14 are checked; when nothing is stored they keep the emulator's 0xFF fill.
    EXPECT_EQ(std::vector<uint8_t>(memory.begin() + 0x14, memory.begin() + 0x1A),
              stored ? (std::vector<uint8_t>{0x00, 0x7D, 0x00, 0x7D, 0x00, 0x7D})
                     : std::vector<uint8_t>(6, 0xFF));
    // Releases the emulator before the next iteration starts a new one on the same link path.
    emulator.reset();
  }
}

TEST_F(CalibrateCommand, WaitsForALinePerPositionAndStopsWhenInputEnds) {
  Start();
  // Without --yes-orientations, kavro waits for a line before each position; RunProcess supplies
  // no such lines, so the run stops at the +1g position.
  auto result = test::RunProcess(Altimeter({"calibrate"}));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(result.err.ends_with(
      "standard input ended before the altimeter was in the +1g position (--yes-orientations "
      "reads without waiting)\n"))
      << result.err;
  EXPECT_FALSE(ReceivedAWrite());
}

TEST_F(CalibrateCommand, FirmwareCheckShowsTheFileAndTheVerdict) {
  struct Case {
    uint16_t altimeterHardware;
    uint16_t marker;
    int exitCode;
    std::string verdict;
    std::string error;
  };
  const Case cases[] = {
      {2, 1, 0, "Compatibility: compatible\nFormat: valid .kfw format (marker 1)\n", ""},
      {3, 1, 1,
       "Compatibility: incompatible (the file is for hardware type 2.33, the altimeter is "
       "3.33)\nFormat: valid .kfw format (marker 1)\n",
       "the firmware is for hardware type 2.33, the altimeter is 3.33: incompatible\n"},
      {2, 2, 1, "Compatibility: compatible\nFormat: not in valid .kfw format (marker 2)\n",
       dir.file("fw.kfw") + ": File is not in valid .kfw format\n"},
  };
  // The firmware file always names hardware 2; only the emulated altimeter's hardware type and the
  // file's marker vary between cases.
  for (const Case& c : cases) {
    sim::EmulatorOptions options;
    options.flight.hardwareType = c.altimeterHardware;
    Start(options);
    test::WriteBytes(dir.file("fw.kfw"), FirmwareFile(c.marker, 2));
    auto result = test::RunProcess(Altimeter({"firmware-check", dir.file("fw.kfw")}));
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_EQ(result.out, "Firmware file: " + dir.file("fw.kfw") +
                              "\nNew FW version: 1.7 for 2.33\nChecksum = 0x3c4d\nAltimeter: "
                              "hardware type " +
                              std::to_string(c.altimeterHardware) + ".33, FW version 1.7\n" +
                              c.verdict);
    EXPECT_EQ(result.err, c.error);
    emulator.reset();
  }
}

TEST_F(CalibrateCommand, FirmwareCheckOfAFileWithoutAHeaderIsBadInput) {
  Start();
  test::WriteBytes(dir.file("short.kfw"), std::vector<uint8_t>(31, 1));
  // Covers a file too short for a header, a missing file and the directory's own path; each must
  // fail with exit code 2 before the port is opened.
  for (const std::string name : {"short.kfw", "absent.kfw", ""}) {
    auto result = test::RunProcess(Altimeter({"firmware-check", dir.file(name)}));
    EXPECT_EQ(result.exitCode, 2) << name;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind(dir.file(name) + ": ", 0), 0u) << result.err;
  }
  // Nothing reached the altimeter: the port was never opened.
  EXPECT_TRUE(emulator->Received().empty());
}

#ifdef VORN_SIM_PATH
// A whole calibration played through vorn-sim: its control lines turn the
// altimeter and let exactly 64 frames through once kavro reads a position.
// Then the firmware check against the same program.
TEST_F(CalibrateCommand, StoresWithStoreAndChecksFirmwareAgainstVornSim) {
  test::PipedProcess vornSim({VORN_SIM_PATH, "--link", dir.file("vorn")});
  // Waits until vorn-sim reports its first orientation, then sets its frame count to 0 so no
  // frames flow before kavro starts reading.
  ASSERT_TRUE(vornSim.WaitFor(test::PipedProcess::kErr, "orient -1")) << vornSim.err();
  vornSim.Write("frames 0\n");
  ASSERT_TRUE(vornSim.WaitFor(test::PipedProcess::kOut, "frames: 0 more\n"));

  test::PipedProcess kavro(
      Altimeter({"--timeout", "120", "calibrate", "--store", "--yes-orientations"}));
  const char* orientations[3] = {"+1", "0", "-1"};
  for (int position = 0; position < 3; ++position) {
    // The third argument waits for the position+1-th occurrence of the text, so each orientation
    // and frame allowance follows its own read.
    ASSERT_TRUE(kavro.WaitFor(test::PipedProcess::kErr, "Reading 64 frames...", position + 1))
        << kavro.err();
    vornSim.Write(std::string("orient ") + orientations[position] + "\nframes 64\n");
  }
  ASSERT_EQ(kavro.Finish(), 0) << kavro.err();
  EXPECT_EQ(kavro.out(), kExampleResults + "Calibration stored.\n");

  // The same altimeter takes the firmware built for it.
  test::WriteBytes(dir.file("fw.kfw"), FirmwareFile(1, 2));
  auto check = test::RunProcess(Altimeter({"firmware-check", dir.file("fw.kfw")}));
  EXPECT_EQ(check.exitCode, 0) << check.err;
  EXPECT_NE(check.out.find("\nAltimeter: hardware type 2.33, FW version "), std::string::npos)
      << check.out;
  EXPECT_TRUE(check.out.ends_with("Compatibility: compatible\nFormat: valid .kfw format (marker "
                                  "1)\n"))
      << check.out;

  // Reads back the six calibration bytes that kavro stored through vorn-sim; they differ from the
  // steady case because the readings changed with each orientation.
  vornSim.Write("memory 0x14 6\n");
  EXPECT_TRUE(vornSim.WaitFor(test::PipedProcess::kOut, "memory 0x14: 00 6A 00 80 00 96\n"))
      << vornSim.out();
  // SIGTERM lets vorn-sim exit on its own with status 0, so its full output can be checked after
  // Finish.
  vornSim.Signal(SIGTERM);
  EXPECT_EQ(vornSim.Finish(), 0) << vornSim.err();
  EXPECT_NE(vornSim.out().find("orientation +1 g\nframes: 64 more\n"), std::string::npos);
}
#endif

} // namespace
} // namespace kavro
