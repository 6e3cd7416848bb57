/*
 * Keeps a link's byte trace under one mutex and writes it to a file. Record appends one
 * timestamped line per byte. Write copies the path and lines under the lock, writes outside it,
 * and marks the trace changed again if the write fails, so a later WriteIfChanged tries again.
 */
#include "link/byte_trace.h"

#include <fmt/format.h>

#include "core/file_io.h"

namespace kavro {

void ByteTrace::SetPath(std::string path) {
  std::lock_guard lock(mutex_);
  path_ = std::move(path);
  // Setting a path counts as a change, so the next WriteIfChanged writes even an empty trace; an
  // empty path stops recording.
  changed_ = !path_.empty();
}

void ByteTrace::StartClock() {
  std::lock_guard lock(mutex_);
  if (!start_)
    start_ = std::chrono::steady_clock::now();
}

void ByteTrace::Record(char direction, const uint8_t* bytes, int32_t length) {
  std::lock_guard lock(mutex_);
  if (path_.empty() || length <= 0)
    return;
  // The time is taken under the lock, so the lines stay in time order.
  const auto now = std::chrono::steady_clock::now();
  if (!start_)
    start_ = now;
  const double seconds = std::chrono::duration<double>(now - *start_).count();
  for (int32_t i = 0; i < length; ++i)
    lines_ += fmt::format("{:.6f} {} {:02X}\n", seconds, direction, bytes[i]);
  changed_ = true;
}

Status ByteTrace::Write() {
  std::string path;
  std::string lines;
  {
    std::lock_guard lock(mutex_);
    if (path_.empty())
      return Status::Ok();
    path = path_;
    lines = lines_;
    changed_ = false;
  }
  Status written = WriteFileAtomically(path, lines);
  if (!written.ok()) {
    std::lock_guard lock(mutex_);
    changed_ = true;
  }
  return written;
}

Status ByteTrace::WriteIfChanged() {
  {
    std::lock_guard lock(mutex_);
    if (!changed_)
      return Status::Ok();
  }
  return Write();
}

} // namespace kavro
