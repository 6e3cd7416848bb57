// kavro.exe's altimeter commands under Wine through COM5: a Wine COM port
// that leads to the pseudo-terminal of vorn-sim, the altimeter emulator.
#include <csignal>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/kdf_file.h"
#include "core/rocket_db.h"
#include "support/piped_process.h"
#include "support/run_process.h"
#include "support/test_support.h"
#include "windows/wine_test.h"

namespace kavro::test {
namespace {

namespace fs = std::filesystem;

std::string LastLine(const std::string& text) {
  const size_t end = text.size() - (text.ends_with('\n') ? 1 : 0);
  const size_t start = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1);
}

class WineLink : public WineTest {
protected:
  void SetUp() override {
    WineTest::SetUp();
    ASSERT_EQ(RunKavro({"simulate", "-o", served, "--seed", "3"}).exitCode, 0);
  }
  void TearDown() override { StopAltimeter(); }

  // Starts vorn-sim serving the flight, with its fault options, and makes
  // COM5 its pseudo-terminal.
  void StartAltimeter(const std::vector<std::string>& options = {}) {
    StopAltimeter();
    std::vector<std::string> argv = {VORN_SIM_PATH, "--link", link, "--flight", served};
    argv.insert(argv.end(), options.begin(), options.end());
    vornSim = std::make_unique<PipedProcess>(argv);
    ASSERT_TRUE(vornSim->WaitFor(PipedProcess::kErr, "altimeter on")) << vornSim->err();
    prefix->MapComPort(5, fs::read_symlink(link).string());
  }
  void StopAltimeter() {
    if (!vornSim)
      return;
    vornSim->Signal(SIGTERM);
    vornSim->Finish();
    vornSim.reset();
  }

  TempDir dir;
  // The emulator announces its link here, never in the user's registry.
  ScopedEnvironment registry{"XDG_RUNTIME_DIR", dir.path()};
  const std::string served = dir.file("served.kdf");
  const std::string link = dir.file("vorn");
  std::unique_ptr<PipedProcess> vornSim;
};

// A generous wait for the altimeter: a program under Wine on a busy machine
// may read slower than the line sends, and this is no test of speed.
const std::string kPatience = "120";

TEST_F(WineLink, ADownloadThroughCom5IsTheServedFlightSampleForSample) {
  StartAltimeter();
  const std::string out = dir.file("windows.kdf");
  const ProcessResult downloaded =
      KavroExe({"download", "--port", "COM5", "-o", WindowsPath(out), "--timeout", kPatience});
  ASSERT_EQ(downloaded.exitCode, 0) << downloaded.err;
  EXPECT_EQ(downloaded.out, "Downloaded 16384 samples to " + WindowsPath(out) + " (version 3)\n");
  RocketDB flight, loaded;
  ASSERT_EQ(LoadKdfFile(served, flight).error, "");
  ASSERT_EQ(LoadKdfFile(out, loaded).error, "");
  EXPECT_EQ(loaded.ReceivedAccHi(), flight.ReceivedAccHi());
  EXPECT_EQ(loaded.GetAccBaroLo(), flight.GetAccBaroLo());
  EXPECT_EQ(loaded.BaroHi, flight.BaroHi);
  EXPECT_EQ(loaded.State, flight.State);

  // The Linux build downloads the same flight into the same bytes.
  StartAltimeter();
  const std::string linuxOut = dir.file("linux.kdf");
  const ProcessResult onLinux =
      RunKavro({"download", "--port", link, "-o", linuxOut, "--timeout", kPatience});
  ASSERT_EQ(onLinux.exitCode, 0) << onLinux.err;
  EXPECT_EQ(ReadBytes(out), ReadBytes(linuxOut));
}

TEST_F(WineLink, TheAltimeterVersionReadsAsOnLinux) {
  StartAltimeter();
  const ProcessResult onLinux = RunKavro({"altimeter", "--port", link, "version"});
  ASSERT_EQ(onLinux.exitCode, 0) << onLinux.err;
  const ProcessResult onWindows = KavroExe({"altimeter", "--port", "COM5", "version"});
  EXPECT_EQ(onWindows.exitCode, 0) << onWindows.err;
  EXPECT_EQ(onWindows.out, onLinux.out);
}

// The records still on their way when the line drops are lost with it, as
// with a cable pulled out: how many arrived depends on how far the reader
// had got.
TEST_F(WineLink, AHangUpHalfWayEndsWithOneLineAndNoFile) {
  StartAltimeter({"--hang-up-after", "8000"});
  const std::string out = dir.file("out.kdf");
  const ProcessResult result =
      KavroExe({"download", "--port", "COM5", "-o", WindowsPath(out), "--timeout", kPatience});
  EXPECT_EQ(result.exitCode, 1);
  std::smatch match;
  const std::string last = LastLine(result.err);
  ASSERT_TRUE(std::regex_match(last, match,
                               std::regex("download failed: the altimeter hung up after ([0-9]+) "
                                          "of 16384 records; the flight held before is "
                                          "unchanged\n")))
      << result.err;
  EXPECT_LE(std::stoi(match[1]), 8000);
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(WineLink, APortThatDoesNotExistIsNamed) {
  const std::string out = dir.file("out.kdf");
  struct Case {
    std::vector<std::string> args;
    std::string start;
  };
  const Case cases[] = {
      {{"altimeter", "--port", "COM9", "version"}, "Cannot Connect to COM9: "},
      {{"download", "--port", "COM9", "-o", WindowsPath(out)},
       "download failed: Cannot Connect to COM9: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const ProcessResult result = KavroExe(c.args);
    EXPECT_EQ(result.exitCode, 1);
    const std::string err = result.err;
    EXPECT_EQ(err.rfind(c.start, 0), 0U) << err;
    EXPECT_EQ(LastLine(err), err) << "one line";
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(fs::exists(out));
  }
}

} // namespace
} // namespace kavro::test
