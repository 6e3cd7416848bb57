// kavro.exe under Wine beside the Linux kavro: the same command on the same
// files prints the same text and writes the same bytes.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/run_process.h"
#include "support/test_support.h"
#include "windows/wine_test.h"

namespace kavro::test {
namespace {

namespace fs = std::filesystem;

// One system's run: its folder, holding copies of the inputs and what it
// wrote, and how the program names that folder.
struct Side {
  std::string folder;
  std::string named;
  ProcessResult result;
};

// The text with the side's folder shown as "@", as the cases name files.
// Everything else is compared byte for byte, line ends included.
std::string Neutral(std::string text, const std::string& named) {
  for (std::string::size_type at; (at = text.find(named)) != std::string::npos;)
    text.replace(at, named.size(), "@");
  return text;
}

class WineCli : public WineTest {
protected:
  // Flights in each format kavro reads, made once by the Linux kavro.
  static void SetUpTestSuite() {
    inputs_ = new TempDir;
    const std::vector<std::vector<std::string>> made = {
        {"simulate", "-o", inputs_->file("flight.kdf"), "--seed", "5"},
        {"simulate", "--format", "csv-old", "-o", inputs_->file("old.csv"), "--seed", "4"},
        {"simulate", "--format", "pre098", "-o", inputs_->file("pre.kdf"), "--seed", "4"},
        {"simulate", "--format", "tessik", "-o", inputs_->file("tessik.dat")}};
    for (const auto& args : made)
      RunKavro(args);
  }
  static void TearDownTestSuite() {
    delete inputs_;
    inputs_ = nullptr;
  }

  // Runs the command on one system in a folder of its own; "@NAME" in the
  // arguments is the file NAME in that folder.
  static Side Run(const TempDir& run, const std::string& system, std::vector<std::string> args) {
    Side side;
    side.folder = run.file(system);
    fs::copy(inputs_->path(), side.folder);
    const bool windows = system == "windows";
    side.named = (windows ? WindowsPath(side.folder) : side.folder) + (windows ? "\\" : "/");
    for (std::string& arg : args)
      if (arg.starts_with("@"))
        arg = side.named + arg.substr(1);
    side.result = windows ? SharedWinePrefix().Run(KavroExePath(), args) : RunKavro(args);
    return side;
  }

  static TempDir* inputs_;
};

TempDir* WineCli::inputs_ = nullptr;

TEST_F(WineCli, PrintsAndWritesWhatTheLinuxBuildDoes) {
  ASSERT_TRUE(fs::exists(inputs_->file("tessik.cal"))) << "the Linux kavro made no inputs";
  const std::vector<std::vector<std::string>> commands = {
      {"info", "@flight.kdf"},
      {"info", "@flight.kdf", "--json", "--series"},
      {"info", "@flight.kdf", "--estimate"},
      {"export", "raw", "@flight.kdf", "-o", "@raw.csv"},
      {"export", "interpreted", "@flight.kdf", "-o", "@interpreted.csv"},
      {"export", "interpreted", "@flight.kdf", "-o", "@metric.csv", "--acc", "m/s2", "--vel", "m/s",
       "--ialt", "m", "--palt", "m", "--delimiter", "tab", "--start", "1", "--end", "9"},
      {"export", "sim", "@flight.kdf", "-o", "@sim.csv"},
      {"convert", "@old.csv", "-o", "@old.kdf"},
      {"convert", "@pre.kdf", "-o", "@pre-converted.kdf"},
      {"convert", "@tessik.dat", "-o", "@tessik.kdf"},
      {"motor", "@flight.kdf", "--weight", "1.2kg", "--propellant", "0.1kg", "--json",
       "--thrust-csv", "@thrust.csv", "--eng", "@motor.eng", "--drag-csv", "@drag.csv"},
      {"simulate", "-o", "@generated.kdf", "--seed", "7"},
  };
  for (const auto& command : commands) {
    std::string name;
    for (const std::string& arg : command)
      name += arg + " ";
    SCOPED_TRACE(name);
    const TempDir run;
    const Side onLinux = Run(run, "linux", command);
    const Side onWindows = Run(run, "windows", command);
    EXPECT_EQ(onWindows.result.exitCode, onLinux.result.exitCode) << onWindows.result.err;
    EXPECT_EQ(Neutral(onWindows.result.out, onWindows.named),
              Neutral(onLinux.result.out, onLinux.named));
    EXPECT_EQ(Neutral(onWindows.result.err, onWindows.named),
              Neutral(onLinux.result.err, onLinux.named));
    const std::vector<std::string> written = ListFolder(onLinux.folder);
    ASSERT_EQ(ListFolder(onWindows.folder), written);
    for (const std::string& file : written)
      EXPECT_EQ(ReadBytes(onWindows.folder + "/" + file), ReadBytes(onLinux.folder + "/" + file))
          << file << " differs";
  }
}

// The C libraries word a system error each in their own way: the text
// before the system's reason is the program's, and the same.
TEST_F(WineCli, AFileThatCannotBeOpenedIsNamedAsOnLinux) {
  const TempDir run;
  const Side onLinux = Run(run, "linux", {"info", "@no-such-flight.kdf"});
  const Side onWindows = Run(run, "windows", {"info", "@no-such-flight.kdf"});
  EXPECT_EQ(onWindows.result.exitCode, 2);
  EXPECT_EQ(onLinux.result.exitCode, 2);
  const auto program = [](const Side& side) {
    const std::string err = Neutral(side.result.err, side.named);
    return err.substr(0, err.rfind(": "));
  };
  EXPECT_EQ(program(onWindows), "@no-such-flight.kdf: cannot open");
  EXPECT_EQ(program(onLinux), "@no-such-flight.kdf: cannot open");
}

} // namespace
} // namespace kavro::test
