// The Windows installer of the command-line tool (./dev package), tried in
// the Wine prefix as a user's Windows would run it.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/run_process.h"
#include "windows/wine_test.h"

namespace kavro::test {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

using WineInstaller = WineTest;

TEST_F(WineInstaller, InstallsSilentlyAndTheInstalledToolRuns) {
  const std::string setup = WindowsBuildFile("KAVRO_SETUP_EXE", "kavro-setup.exe");
  ASSERT_TRUE(fs::exists(setup)) << setup
                                 << " is missing: ./dev test-windows makes it (cpack in the "
                                    "Windows build)";
  // NSIS takes the folder as the last argument, unquoted: a path without spaces.
  const ProcessResult installed = prefix->Run(setup, {"/S", "/D=C:\\KavroTest"});
  ASSERT_EQ(installed.exitCode, 0) << installed.err;
  EXPECT_TRUE(fs::exists(prefix->DriveC() + "/KavroTest/README.txt"));

  const ProcessResult help = prefix->Run("C:\\KavroTest\\bin\\kavro.exe", {"--help"});
  EXPECT_EQ(help.exitCode, 0) << help.err;
  EXPECT_NE(help.out.find("Usage: kavro"), std::string::npos) << help.out;
  EXPECT_EQ(help.out, KavroExe({"--help"}).out);
}

// kavro.exe is linked statically: every DLL it imports is one of Windows'
// own, so the installer needs to carry none.
TEST_F(WineInstaller, KavroExeImportsOnlyTheDllsOfWindows) {
  const ProcessResult dump = RunProcess({"/usr/bin/x86_64-w64-mingw32-objdump", "-p", kavroExe});
  ASSERT_EQ(dump.exitCode, 0) << "objdump of the MinGW-w64 tools: " << dump.err;
  std::set<std::string> windowsDlls;
  for (const auto& entry : fs::directory_iterator(prefix->DriveC() + "/windows/system32"))
    windowsDlls.insert(Lower(entry.path().filename().string()));
  std::istringstream lines(dump.out);
  int imported = 0;
  for (std::string line; std::getline(lines, line);) {
    const std::string::size_type at = line.find("DLL Name: ");
    if (at == std::string::npos)
      continue;
    const std::string dll = line.substr(at + 10);
    ++imported;
    EXPECT_TRUE(windowsDlls.contains(Lower(dll))) << dll << " is not a DLL of Windows";
  }
  EXPECT_GT(imported, 0) << dump.out;
}

} // namespace
} // namespace kavro::test
