/*
 * Test helpers for the real serial path: a pseudo-terminal whose master end the test writes and
 * reads while the port under test opens the slave path, a polling wait with a hang guard, and a
 * mutex-guarded collector for counts and bytes that the port thread hands over.
 */
#include "link/link_test_support.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace kavro::test {

PtyPair::PtyPair() {
  char name[256] = {};
  if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
    throw std::runtime_error("openpty failed");
  // Raw mode stops the terminal layer from echoing or translating bytes such as '\r' between the
  // two ends.
  termios raw{};
  tcgetattr(slave_, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave_, TCSANOW, &raw);
  slavePath_ = name;
}

PtyPair::~PtyPair() {
  CloseMaster();
  if (slave_ >= 0)
    close(slave_);
}

void PtyPair::CloseMaster() {
  if (master_ >= 0)
    close(master_);
  // Resetting to -1 makes a second call, and the destructor's call, leave the descriptor alone.
  master_ = -1;
}

void PtyPair::Write(const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    // Short writes loop until every byte is sent, and EINTR or EAGAIN are retried rather than
    // treated as failures.
    if (n < 0 && errno != EINTR && errno != EAGAIN)
      throw std::runtime_error("write to the pty master failed");
    if (n > 0)
      done += static_cast<size_t>(n);
  }
}

int PtyPair::QueuedAtSlave() const {
  int queued = 0;
  // Gives -1 when the ioctl fails.
  return ioctl(slave_, FIONREAD, &queued) == 0 ? queued : -1;
}

std::vector<uint8_t> PtyPair::ReadExactly(size_t count) {
  std::vector<uint8_t> bytes;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
    pollfd fd{master_, POLLIN, 0};
    // The 100 ms poll lets the 10 s deadline be checked regularly, so after it ReadExactly returns
    // the bytes it has so far, possibly fewer than count.
    if (poll(&fd, 1, 100) <= 0)
      continue;
    uint8_t buffer[4096];
    // Reads are capped at the bytes still missing, so nothing beyond count is taken from the
    // master.
    ssize_t n = read(master_, buffer, std::min(sizeof buffer, count - bytes.size()));
    if (n > 0)
      bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return bytes;
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the deadline, so a condition that is already true returns true
  // even with a zero limit.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void Collector::Add(uint8_t byte) {
  std::lock_guard lock(mutex_);
  bytes_.push_back(byte);
}

void Collector::Count() {
  std::lock_guard lock(mutex_);
  ++counted_;
}

std::vector<uint8_t> Collector::Bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

int Collector::Counted() const {
  std::lock_guard lock(mutex_);
  return counted_;
}

} // namespace kavro::test
