/*
 * Keeps the emulator registry as files in a per-user folder. The folder is located and checked for
 * ownership and privacy before each use; registration writes the link path into a file named by
 * pid and a counter, and listing reads each well-named file back in name order. Only registration
 * creates the folder.
 */
#include "core/emulator_registry.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "core/file_io.h"

namespace kavro {
namespace {

// The entry's pid, read from the "<pid>-<n>" name; 0 for any other name
// (a file still being written has a suffix of its own).
pid_t PidOfEntry(const std::string& name) {
  size_t dash = name.find('-');
  auto digits = [&](size_t from, size_t to) {
    return from < to &&
           std::all_of(name.begin() + static_cast<long>(from), name.begin() + static_cast<long>(to),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  // Both sides of the dash must be all digits, and a dash past position 9 means more than nine pid
  // digits, which are refused so std::stol cannot overflow. Example: "1234-0" gives 1234,
  // "1234-0.tmp" gives 0.
  if (dash == std::string::npos || dash > 9 || !digits(0, dash) || !digits(dash + 1, name.size()))
    return 0;
  return static_cast<pid_t>(std::stol(name.substr(0, dash)));
}

} // namespace

Status EmulatorRegistryFolder(bool create, std::string& folder) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Falls back to /tmp when the variable is unset or not an absolute path.
  folder = runtime != nullptr && runtime[0] == '/'
               ? std::string(runtime) + "/vorn-sim"
               : fmt::format("/tmp/vorn-sim-{}", static_cast<unsigned>(geteuid()));
  // An existing folder is not an error here; the checks below decide whether it may be used.
  if (create && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return Status::Fail(fmt::format("cannot create {}: {}", folder, std::strerror(errno)));
  struct stat info {};
  // lstat does not follow links, so a symbolic link at the path fails the folder test.
  if (lstat(folder.c_str(), &info) != 0)
    return Status::Fail(fmt::format("{}: {}", folder, std::strerror(errno)));
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 077) != 0)
    return Status::Fail(fmt::format("{} is not a private folder of this user", folder));
  return Status::Ok();
}

Status RegisterEmulatorLink(const std::string& linkPath, std::string& entryPath) {
  static std::atomic<unsigned> counter{0};
  std::string folder;
  Status usable = EmulatorRegistryFolder(true, folder);
  if (!usable.ok())
    return usable;
  // The counter keeps the entries of several links in one process apart.
  entryPath = fmt::format("{}/{}-{}", folder, getpid(), counter++);
  Status written = WriteFileAtomically(entryPath, linkPath + "\n");
  // A failed write leaves entryPath empty, so a later unregister does nothing.
  if (!written.ok())
    entryPath.clear();
  return written;
}

void UnregisterEmulatorLink(const std::string& entryPath) {
  if (!entryPath.empty())
    unlink(entryPath.c_str());
}

std::vector<RegisteredLink> RegisteredEmulatorLinks() {
  std::vector<RegisteredLink> links;
  std::string folder;
  if (!EmulatorRegistryFolder(false, folder).ok())
    return links;
  std::vector<std::string> names;
  std::error_code error;
  // The error_code form does not throw; an unreadable folder gives no names.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    RegisteredLink link;
    link.pid = PidOfEntry(name);
    std::vector<uint8_t> bytes;
    if (link.pid <= 0 || !ReadWholeFile(folder + "/" + name, bytes).ok())
      continue;
    link.linkPath.assign(bytes.begin(), bytes.end());
    // Drops the newline that registration wrote after the path.
    if (!link.linkPath.empty() && link.linkPath.back() == '\n')
      link.linkPath.pop_back();
    if (!link.linkPath.empty())
      links.push_back(link);
  }
  return links;
}

} // namespace kavro
