// The window code calls no POSIX function itself, so that the desktop
// program builds with Qt for Windows: what differs between the systems is
// below it (the serial port in link) or in Qt.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layers/source_includes.h"
#include "support/test_support.h"

namespace kavro::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kQtLayers = {"app", "views", "ui", "chart"};

// Headers of POSIX and of Linux that neither C++ nor Windows has.
bool IsPosixHeader(const std::string& header) {
  static const std::set<std::string> headers = {
      "aio.h",       "cpio.h",  "dirent.h",  "dlfcn.h",    "fcntl.h",   "fnmatch.h", "ftw.h",
      "glob.h",      "grp.h",   "iconv.h",   "langinfo.h", "libgen.h",  "mqueue.h",  "netdb.h",
      "nl_types.h",  "poll.h",  "pthread.h", "pty.h",      "pwd.h",     "regex.h",   "sched.h",
      "semaphore.h", "spawn.h", "strings.h", "syslog.h",   "termios.h", "ulimit.h",  "unistd.h",
      "utmp.h",      "utmpx.h", "wordexp.h", "err.h",      "execinfo.h"};
  static const std::vector<std::string> folders = {"sys/",   "arpa/", "net/", "netinet/",
                                                   "linux/", "asm/",  "bits/"};
  for (const std::string& folder : folders)
    if (header.rfind(folder, 0) == 0)
      return true;
  return headers.contains(header);
}

// "file:line: <header>" for each POSIX header a Qt layer under root includes.
std::vector<std::string> PosixIncludes(const fs::path& root) {
  std::vector<std::string> found;
  for (const std::string& layer : kQtLayers) {
    if (!fs::exists(root / layer))
      continue;
    for (const fs::path& file : SourceFilesUnder(root / layer))
      for (const Include& include : IncludesOf(file))
        if (IsPosixHeader(include.target))
          found.push_back(include.file + ":" + std::to_string(include.line) + ": <" +
                          include.target + ">");
  }
  return found;
}

TEST(PortableWindows, TheQtLayersIncludeNoPosixHeader) {
  const std::vector<std::string> found = PosixIncludes(KAVRO_SOURCE_DIR);
  EXPECT_TRUE(found.empty()) << Joined(found);
}

// The check itself: POSIX headers in a Qt layer are found, the C++ ones and
// those below the Qt layers are not its business.
TEST(PortableWindows, FindsPosixHeadersInTheQtLayersOnly) {
  const TempDir dir;
  const fs::path root = dir.path();
  const auto write = [&](const std::string& file, const std::string& text) {
    fs::create_directories((root / file).parent_path());
    std::ofstream(root / file) << text;
  };
  write("views/flight/w.cpp", "#include <vector>\n#include <csignal>\n#include <unistd.h>\n");
  write("app/a.h", "#include <QString>\n# include <sys/stat.h>\n");
  write("ui/u.cpp", "#include <regex>\n#include \"core/file_io.h\"\n");
  write("link/serial.cpp", "#include <termios.h>\n");
  std::vector<std::string> found = PosixIncludes(root);
  std::sort(found.begin(), found.end());
  ASSERT_EQ(found.size(), 2U) << Joined(found);
  EXPECT_TRUE(found[0].ends_with("app/a.h:2: <sys/stat.h>")) << found[0];
  EXPECT_TRUE(found[1].ends_with("views/flight/w.cpp:3: <unistd.h>")) << found[1];
}

} // namespace
} // namespace kavro::test
