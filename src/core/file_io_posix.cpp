#include "core/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kavro {
namespace {

// The process's file-creation mask. Linux reports it in /proc; setting the
// mask to read it back would change it for every thread for a moment.
mode_t ProcessUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

std::string Describe(const std::string& path, const char* what, int error) {
  return path + ": " + what + ": " + std::strerror(error);
}

// Closes a descriptor when it leaves scope.
class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

private:
  int fd_;
};

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Where a write to path lands: the final target of a symbolic link (or of a
// chain of them), so that the link stays a link, as editors keep it; path
// itself otherwise. A link to a file that does not exist yet names the file
// to create.
std::string WriteTarget(const std::string& path) {
  std::string target = path;
  // More links than this in a row is a loop; the rename then replaces the
  // last one looked at.
  for (int hops = 0; hops < 40; ++hops) {
    std::vector<char> buffer(4096);
    const ssize_t length = ::readlink(target.c_str(), buffer.data(), buffer.size());
    if (length < 0 || static_cast<size_t>(length) >= buffer.size())
      break;
    std::string next(buffer.data(), static_cast<size_t>(length));
    if (!next.starts_with('/'))
      next = FolderOf(target) + "/" + next;
    target = next;
  }
  return target;
}

} // namespace

Status CheckWritable(const std::string& path) {
  const std::string target = WriteTarget(path);
  std::string probe = target + ".XXXXXX";
  FileDescriptor fd(::mkstemp(probe.data()));
  if (fd.get() < 0)
    return Status::Fail(Describe(path, "cannot be written", errno));
  ::unlink(probe.c_str());
  return Status::Ok();
}

Status ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  // Non-blocking, so that opening a pipe with no writer returns at once and
  // is refused below; regular files read the same either way.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0)
    return Status::Fail(Describe(path, "cannot open", errno));
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0)
    return Status::Fail(Describe(path, "cannot read", errno));
  if (S_ISDIR(info.st_mode))
    return Status::Fail(path + ": is a folder, not a file");
  if (!S_ISREG(info.st_mode))
    return Status::Fail(path + ": is a device or pipe, not a file");
  const std::string tooLarge = path + ": is larger than the " +
                               std::to_string(kMaxReadFileBytes >> 20) + " MiB this program reads";
  if (static_cast<uintmax_t>(info.st_size) > kMaxReadFileBytes)
    return Status::Fail(tooLarge);
  // Read straight into the vector: one byte more than the size told, so the
  // end shows in the second read; a file that grows (or tells no size) gets
  // room in 64 KiB steps.
  size_t used = 0;
  bytes.resize(static_cast<size_t>(info.st_size) + 1);
  for (;;) {
    if (used == bytes.size()) {
      if (used > kMaxReadFileBytes) {
        bytes.clear();
        return Status::Fail(tooLarge);
      }
      bytes.resize(std::min(used + 65536, kMaxReadFileBytes + 1));
    }
    ssize_t got = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      bytes.clear();
      return Status::Fail(Describe(path, "cannot read", errno));
    }
    if (got == 0)
      break;
    used += static_cast<size_t>(got);
  }
  bytes.resize(used);
  return Status::Ok();
}

Status WriteFileAtomically(const std::string& path, std::string_view bytes) {
  // Messages name the path the caller gave; the bytes go to what it names.
  const std::string target = WriteTarget(path);
  std::string temp = target + ".XXXXXX";
  FileDescriptor fd(::mkstemp(temp.data()));
  if (fd.get() < 0)
    return Status::Fail(Describe(path, "cannot create", errno));
  auto fail = [&](const char* what) {
    int error = errno;
    ::unlink(temp.c_str());
    return Status::Fail(Describe(path, what, error));
  };
  // mkstemp creates the file 0600; give it the usual permissions.
  ::fchmod(fd.get(), 0666 & ~ProcessUmask());
  if (!WriteAll(fd.get(), bytes.data(), bytes.size()))
    return fail("cannot write");
  if (::fsync(fd.get()) != 0)
    return fail("cannot write");
  if (::close(fd.release()) != 0)
    return fail("cannot write");
  if (::rename(temp.c_str(), target.c_str()) != 0)
    return fail("cannot replace");
  // Make the rename itself durable.
  FileDescriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0)
    ::fsync(folder.get());
  return Status::Ok();
}

} // namespace kavro
