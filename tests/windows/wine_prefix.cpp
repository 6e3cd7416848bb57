#include "windows/wine_prefix.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kavro::test {
namespace {

namespace fs = std::filesystem;

// The first of the paths that is a program, or "" when none is.
std::string FirstProgram(const std::vector<std::string>& candidates) {
  for (const std::string& path : candidates)
    if (access(path.c_str(), X_OK) == 0)
      return path;
  return {};
}

// Debian's wine starts the 64-bit loader when the 32-bit one is missing.
std::string Wine() {
  return FirstProgram({"/usr/bin/wine", "/usr/lib/wine/wine64"});
}

std::string WineServer() {
  return FirstProgram({"/usr/bin/wineserver", "/usr/lib/wine/wineserver64"});
}

std::string Described(const ProcessResult& result) {
  return "exit code " + std::to_string(result.exitCode) + ": " + result.err;
}

std::unique_ptr<WinePrefix>& SharedSlot() {
  static std::unique_ptr<WinePrefix> prefix;
  return prefix;
}

// Ends the shared prefix's server after the last test.
class SharedPrefixTearDown : public ::testing::Environment {
public:
  void TearDown() override { SharedSlot().reset(); }
};

[[maybe_unused]] const auto* const kTearDown =
    ::testing::AddGlobalTestEnvironment(new SharedPrefixTearDown);

} // namespace

WinePrefix::WinePrefix() {
  if (Wine().empty() || WineServer().empty())
    throw std::runtime_error("Wine is not installed (the wine and wine64 packages): ./dev setup");
  const std::string prefix = dir_.file("prefix");
  fs::create_directory(prefix);
  // WINEDEBUG=-all keeps Wine's own notes out of what the programs print.
  // Wine finds the prefix's server under TMPDIR, which every program a test
  // starts would otherwise have of its own.
  fs::create_directory(dir_.file("tmp"));
  environment_ = {"WINEPREFIX=" + prefix, "WINEDEBUG=-all", "TMPDIR=" + dir_.file("tmp")};
  // A server that stays up keeps the prefix's services running between
  // programs; started before the prefix is made, wineboot uses it.
  const ProcessResult server = RunWineTool({WineServer(), "-p"});
  if (server.exitCode != 0)
    throw std::runtime_error("wineserver -p failed, " + Described(server));
  const ProcessResult boot = RunWineTool({Wine(), "wineboot", "-i"});
  if (boot.exitCode != 0)
    throw std::runtime_error("wineboot -i failed, " + Described(boot));
}

WinePrefix::~WinePrefix() {
  RunWineTool({WineServer(), "-k"});
  // The folder goes only once the server has written its last file.
  RunWineTool({WineServer(), "-w"});
}

ProcessResult WinePrefix::RunWineTool(std::vector<std::string> argv) const {
  return RunProcess(argv, environment_);
}

ProcessResult WinePrefix::Run(const std::string& program, std::vector<std::string> args) const {
  args.insert(args.begin(), {Wine(), program});
  return RunWineTool(std::move(args));
}

void WinePrefix::MapComPort(int number, const std::string& device) const {
  const fs::path link = dir_.file("prefix/dosdevices/com" + std::to_string(number));
  fs::remove(link);
  fs::create_symlink(device, link);
}

WinePrefix& SharedWinePrefix() {
  // A prefix that could not be made is not tried again by every test.
  static std::string failure;
  std::unique_ptr<WinePrefix>& prefix = SharedSlot();
  if (!prefix && failure.empty()) {
    try {
      prefix = std::make_unique<WinePrefix>();
    } catch (const std::exception& error) {
      failure = error.what();
    }
  }
  if (!prefix)
    throw std::runtime_error(failure);
  return *prefix;
}

std::string WindowsPath(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  for (char& c : path)
    if (c == '/')
      c = '\\';
  return path;
}

std::string WindowsBuildFile(const char* variable, const std::string& name) {
  if (const char* path = std::getenv(variable); path != nullptr && *path != '\0')
    return path;
  return (fs::path(KAVRO_WINDOWS_BUILD_DIR) / name).string();
}

} // namespace kavro::test
