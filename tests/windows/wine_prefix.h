#pragma once

#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/test_support.h"

namespace kavro::test {

// A Windows of its own for the tests: a Wine prefix in a temporary folder,
// made once per test program (wineboot takes about ten seconds) and kept
// with its server running between the programs the tests start, so that
// each starts in a fraction of a second. Ended after the last test.
class WinePrefix {
public:
  // Throws std::runtime_error saying what is missing when Wine is not there
  // or the prefix cannot be made.
  WinePrefix();
  ~WinePrefix();
  WinePrefix(const WinePrefix&) = delete;
  WinePrefix& operator=(const WinePrefix&) = delete;

  // Runs a Windows program (a Unix path or a path in the prefix) with its
  // arguments, in surroundings of its own as every program a test starts.
  ProcessResult Run(const std::string& program, std::vector<std::string> args) const;
  // Makes COM<number> the given device, as a USB adapter would appear.
  void MapComPort(int number, const std::string& device) const;
  // The folder that is C:\ in the prefix.
  std::string DriveC() const { return dir_.file("prefix/drive_c"); }

private:
  ProcessResult RunWineTool(std::vector<std::string> argv) const;

  TempDir dir_;
  std::vector<std::string> environment_;
};

// The prefix the tests of this program share.
WinePrefix& SharedWinePrefix();

// The path by which a Windows program reaches a Unix file: through Z:, the
// drive Wine maps to the root.
std::string WindowsPath(const std::string& unixPath);

// A program of the Windows build: the path in the environment variable when
// it is set, else where the Windows build puts it.
std::string WindowsBuildFile(const char* variable, const std::string& name);

} // namespace kavro::test
