/*
 * Windows versions of the whole-file read, the writability probe and the atomic replace, with
 * paths turned into wide strings through std::filesystem::path for the W calls. FileHandle closes
 * each handle at scope exit, and TemporaryBeside gives every probe and write its own name in the
 * target's folder. A write goes to that temporary file, which is flushed and closed, then moved
 * over the target. Any failure after the temporary file is created deletes it.
 */
#include "core/file_io.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>

#include <windows.h>

#include "core/win32_error.h"

namespace kavro {
namespace {

namespace fs = std::filesystem;

std::string Describe(const std::string& path, const char* what, DWORD error) {
  return path + ": " + what + ": " + Win32ErrorText(error);
}

// Closes a handle when it leaves scope.
class FileHandle {
public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() { Close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  // Returns true when there is nothing to close and marks the handle closed either way, so an
  // explicit Close followed by the destructor closes it once; the write path needs the result
  // because CloseHandle can fail.
  bool Close() {
    if (!valid())
      return true;
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

private:
  HANDLE handle_;
};

// A name beside path for a temporary file no other write of this process
// or of another one uses.
std::wstring TemporaryBeside(const std::string& path) {
  // Shared by every thread, so each call takes a different number, and the process id keeps
  // processes apart: process 412's third call for C:\f\a.kdf gives C:\f\a.kdf.412-2.tmp.
  static std::atomic<unsigned> counter{0};
  return fs::path(path).wstring() + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(counter++) + L".tmp";
}

bool WriteAll(HANDLE file, const char* data, size_t size) {
  while (size > 0) {
    // WriteFile takes a DWORD count, so at most 1 GiB goes per call and the rest loops; a partial
    // write advances by what was written.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr))
      return false;
    data += written;
    size -= written;
  }
  return true;
}

} // namespace

Status CheckWritable(const std::string& path) {
  // CREATE_NEW never opens an existing file, and FILE_FLAG_DELETE_ON_CLOSE removes the probe when
  // it leaves scope.
  FileHandle probe(CreateFileW(TemporaryBeside(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  if (!probe.valid())
    return Status::Fail(Describe(path, "cannot be written", GetLastError()));
  return Status::Ok();
}

Status ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  std::error_code error;
  // Windows refuses to open a folder as a file, so the folder is told first.
  if (fs::is_directory(path, error))
    return Status::Fail(path + ": is a folder, not a file");
  // Sharing read and write lets a file that another program still has open for writing be read.
  FileHandle file(CreateFileW(fs::path(path).wstring().c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid())
    return Status::Fail(Describe(path, "cannot open", GetLastError()));
  if (GetFileType(file.get()) != FILE_TYPE_DISK)
    return Status::Fail(path + ": is a device or pipe, not a file");
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size))
    return Status::Fail(Describe(path, "cannot read", GetLastError()));
  if (static_cast<uint64_t>(size.QuadPart) > kMaxReadFileBytes)
    return Status::Fail(path + ": is larger than the " + std::to_string(kMaxReadFileBytes >> 20) +
                        " MiB this program reads");
  // Sized to what the file reported. A file that shrinks meanwhile stops early at got == 0 and is
  // trimmed below, and one that grows is read only up to this size.
  bytes.resize(static_cast<size_t>(size.QuadPart));
  size_t used = 0;
  while (used < bytes.size()) {
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes.data() + used, static_cast<DWORD>(bytes.size() - used), &got,
                  nullptr)) {
      const DWORD code = GetLastError();
      bytes.clear();
      return Status::Fail(Describe(path, "cannot read", code));
    }
    if (got == 0)
      break;
    used += got;
  }
  bytes.resize(used);
  return Status::Ok();
}

Status WriteFileAtomically(const std::string& path, std::string_view bytes) {
  // Beside the target, so the move stays within one volume.
  const std::wstring temp = TemporaryBeside(path);
  FileHandle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid())
    return Status::Fail(Describe(path, "cannot create", GetLastError()));
  auto fail = [&](const char* what) {
    // The error is taken first because Close and DeleteFileW can change it; the file is closed
    // before the delete, since it is open with no sharing.
    const DWORD error = GetLastError();
    file.Close();
    DeleteFileW(temp.c_str());
    return Status::Fail(Describe(path, what, error));
  };
  // Stops at the first failing step. The handle is closed before the move because it was opened
  // with no sharing.
  if (!WriteAll(file.get(), bytes.data(), bytes.size()) || !FlushFileBuffers(file.get()) ||
      !file.Close())
    return fail("cannot write");
  // The replacement is done, and on disk, before the call returns.
  if (!MoveFileExW(temp.c_str(), fs::path(path).wstring().c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return fail("cannot replace");
  return Status::Ok();
}

} // namespace kavro
