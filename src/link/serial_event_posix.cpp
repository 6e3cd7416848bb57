#include "link/serial_event.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <fmt/format.h>

#include "link/device_path.h"
#include "link/port_permission.h"

namespace kavro {
namespace {

speed_t SpeedFor(int32_t baudRate) {
  switch (baudRate) {
  case 9600:
    return B9600;
  case 19200:
    return B19200;
  case 57600:
    return B57600;
  case 115200:
    return B115200;
  default:
    return B38400;
  }
}

} // namespace

// The POSIX backend: a tty opened with termios, a port thread in poll() on
// the tty and an eventfd.
struct Tserial_event::Native {
  int fd = -1;
  int wakeFd = -1;
};

Tserial_event::Tserial_event() : native_(std::make_unique<Native>()) {
  native_->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

Tserial_event::~Tserial_event() {
  disconnectAndWait();
  ClosePort();
  if (native_->wakeFd >= 0)
    close(native_->wakeFd);
}

int32_t Tserial_event::OpenDevice(const char* path, int32_t baudRate, int32_t parity,
                                  std::string& reason, bool& denied) {
  int32_t result = kOpenOk;
  native_->fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (native_->fd < 0) {
    const int error = errno;
    result = kOpenFailed;
    denied = IsPermissionError(error);
    reason = denied ? NoPermissionText(path) : std::strerror(error);
  } else if (flock(native_->fd, LOCK_EX | LOCK_NB) != 0) {
    // TIOCEXCL does not hold root back, the lock does.
    result = kOpenFailed;
    reason = "the port is in use by another program";
  } else if (ioctl(native_->fd, TIOCEXCL) != 0 && errno != ENOTTY && errno != EINVAL) {
    result = kOpenFailed;
    reason = std::strerror(errno);
  } else {
    termios settings{};
    if (tcgetattr(native_->fd, &settings) != 0) {
      result = kSettingsUnreadable;
      reason = "not a serial device";
    }
    // A read completes only with its byte (no time-out), so that read() == 0
    // can only mean a hang-up; O_NONBLOCK turns "no byte yet" into EAGAIN.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (tcsetattr(native_->fd, TCSANOW, &settings) != 0) {
      result = kTimeoutsFailed;
      reason = "not a serial device";
    }
    cfmakeraw(&settings);
    // cfmakeraw leaves these as they were.
    settings.c_cflag &= ~(CSTOPB | CRTSCTS | HUPCL | PARENB | PARODD | CSIZE);
    settings.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    if (parity == 1 || parity == 2) {
      settings.c_cflag |= PARENB | (parity == 1 ? PARODD : 0);
      settings.c_iflag |= INPCK;
    }
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    cfsetispeed(&settings, SpeedFor(baudRate));
    cfsetospeed(&settings, SpeedFor(baudRate));
    if (tcsetattr(native_->fd, TCSANOW, &settings) != 0) {
      result = kLineSettingsFailed;
      reason = "the line settings cannot be applied";
    }
    // DTR and RTS held inactive; a pseudo-terminal has no modem lines.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(native_->fd, TIOCMBIC, &lines);
    // A port starts with nothing to read: a prompt left from an earlier
    // session would otherwise be taken for an answer to this one.
    tcflush(native_->fd, TCIFLUSH);
  }
  return result;
}

void Tserial_event::ClosePort() {
  if (native_->fd >= 0) {
    ioctl(native_->fd, TIOCNXCL);
    close(native_->fd);
    native_->fd = -1;
  }
}

void Tserial_event::Wake() {
  if (native_->wakeFd >= 0) {
    const uint64_t one = 1;
    ssize_t written = write(native_->wakeFd, &one, sizeof one);
    (void)written;
  }
}

// staged > written afterwards means the device took only part of the write
// and the rest waits for POLLOUT.
bool Tserial_event::StageAndWrite(int& staged, int& written) {
  for (;;) {
    if (staged == written) {
      written = 0;
      staged = TakeQueued();
      if (staged == 0)
        return true;
    }
    ssize_t n = ::write(native_->fd, staging_ + written, static_cast<size_t>(staged - written));
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR)
        return true;
      return false;
    }
    written += static_cast<int>(n);
    if (written < staged)
      return true;
    NotifyDataSent();
  }
}

void Tserial_event::run() {
  active_.store(true, std::memory_order_release);
  NotifyConnected();
  int staged = 0;
  int written = 0;
  bool running = true;
  while (running) {
    pollfd fds[2] = {
        {native_->fd, static_cast<short>(POLLIN | (staged > written ? POLLOUT : 0)), 0},
        {native_->wakeFd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    if (fds[1].revents & POLLIN) {
      uint64_t count;
      ssize_t drained = read(native_->wakeFd, &count, sizeof count);
      (void)drained;
    }
    if (stopRequested_.load(std::memory_order_acquire))
      break;
    if (fds[0].revents & (POLLERR | POLLNVAL))
      break;
    if (fds[0].revents & (POLLIN | POLLHUP)) {
      // One byte per read, delivered at once, until the device has no more.
      for (;;) {
        uint8_t byte;
        ssize_t n = read(native_->fd, &byte, 1);
        if (n == 1) {
          Deliver(byte);
          continue;
        }
        if (n < 0 && errno == EINTR)
          continue;
        // read() == 0 after readiness is a hang-up, like EIO.
        if (n == 0 || errno != EAGAIN || (fds[0].revents & POLLHUP))
          running = false;
        break;
      }
      if (!running)
        break;
    }
    if (!StageAndWrite(staged, written))
      break;
  }
  active_.store(false, std::memory_order_release);
  ClosePort();
  connected_.store(false, std::memory_order_release);
  NotifyDisconnected();
}

} // namespace kavro
