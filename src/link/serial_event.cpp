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

template <typename F> void Tserial_event::Slot<F>::Set(F f) {
  std::lock_guard lock(mutex_);
  if (!f)
    callback_.reset();
  else if (!callback_)
    callback_ = std::make_shared<const F>(std::move(f));
}

Tserial_event::Tserial_event() {
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

Tserial_event::~Tserial_event() {
  disconnectAndWait();
  ClosePort();
  if (wakeFd_ >= 0)
    close(wakeFd_);
}

std::string Tserial_event::CannotConnectText(const std::string& portName) {
  return fmt::format("Cannot Connect to {}", portName);
}

int32_t Tserial_event::connect(const std::string& portName) {
  {
    std::lock_guard lock(namesMutex_);
    portName_ = portName;
  }
  std::string path = DevicePathFor(portName);
  int32_t code = openPort(path.c_str(), 38400, 0);
  if (code != kOpenOk) {
    std::lock_guard lock(namesMutex_);
    lastOpenError_ = CannotConnectText(portName) + ": " + lastOpenError_;
    connected_.store(false, std::memory_order_release);
  }
  return code;
}

int32_t Tserial_event::openPort(const char* path, int32_t baudRate, int32_t parity) {
  // Only one port thread may wait on this object, so the old one ends first.
  disconnectAndWait();
  ClosePort();
  int32_t result = kOpenOk;
  std::string reason;
  bool denied = false;
  if (path == nullptr) {
    result = kNoPath;
    reason = "no device path";
  } else {
    {
      std::lock_guard lock(namesMutex_);
      portPath_ = path;
    }
    baudRate_ = baudRate;
    parity_ = parity;
    fd_ = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
      const int error = errno;
      result = kOpenFailed;
      denied = IsPermissionError(error);
      reason = denied ? NoPermissionText(path) : std::strerror(error);
    } else if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      // TIOCEXCL does not hold root back, the lock does.
      result = kOpenFailed;
      reason = "the port is in use by another program";
    } else if (ioctl(fd_, TIOCEXCL) != 0 && errno != ENOTTY && errno != EINVAL) {
      result = kOpenFailed;
      reason = std::strerror(errno);
    } else {
      termios settings{};
      if (tcgetattr(fd_, &settings) != 0) {
        result = kSettingsUnreadable;
        reason = "not a serial device";
      }
      // A read completes only with its byte (no time-out), so that read() == 0
      // can only mean a hang-up; O_NONBLOCK turns "no byte yet" into EAGAIN.
      settings.c_cc[VMIN] = 1;
      settings.c_cc[VTIME] = 0;
      if (tcsetattr(fd_, TCSANOW, &settings) != 0) {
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
      if (tcsetattr(fd_, TCSANOW, &settings) != 0) {
        result = kLineSettingsFailed;
        reason = "the line settings cannot be applied";
      }
      // DTR and RTS held inactive; a pseudo-terminal has no modem lines.
      int lines = TIOCM_DTR | TIOCM_RTS;
      ioctl(fd_, TIOCMBIC, &lines);
      // A port starts with nothing to read: a prompt left from an earlier
      // session would otherwise be taken for an answer to this one.
      tcflush(fd_, TCIFLUSH);
    }
  }
  if (result != kOpenOk) {
    ClosePort();
    std::lock_guard lock(namesMutex_);
    lastOpenError_ = reason;
    lastOpenDenied_ = denied;
    return result;
  }
  {
    std::lock_guard lock(namesMutex_);
    lastOpenError_.clear();
    lastOpenDenied_ = false;
  }
  stopRequested_.store(false, std::memory_order_release);
  connected_.store(true, std::memory_order_release);
  thread_ = std::thread([this] { run(); });
  return kOpenOk;
}

void Tserial_event::ClosePort() {
  if (fd_ >= 0) {
    ioctl(fd_, TIOCNXCL);
    close(fd_);
    fd_ = -1;
  }
}

void Tserial_event::Signal(uint64_t value) {
  if (wakeFd_ >= 0) {
    ssize_t written = write(wakeFd_, &value, sizeof value);
    (void)written;
  }
}

void Tserial_event::disconnect() {
  active_.store(false, std::memory_order_release);
  stopRequested_.store(true, std::memory_order_release);
  Signal(1);
}

void Tserial_event::JoinThread() {
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
    thread_.join();
}

void Tserial_event::disconnectAndWait() {
  if (thread_.joinable())
    disconnect();
  JoinThread();
}

std::string Tserial_event::getPortName() const {
  std::lock_guard lock(namesMutex_);
  return portName_;
}

std::string Tserial_event::getPortPath() const {
  std::lock_guard lock(namesMutex_);
  return portPath_;
}

std::string Tserial_event::lastOpenError() const {
  std::lock_guard lock(namesMutex_);
  return lastOpenError_;
}

bool Tserial_event::lastOpenDenied() const {
  std::lock_guard lock(namesMutex_);
  return lastOpenDenied_;
}

int32_t Tserial_event::queuedBytes() const {
  int32_t count =
      ringWrite_.load(std::memory_order_acquire) - ringRead_.load(std::memory_order_acquire);
  return count < 0 ? count + kRingSize : count;
}

int32_t Tserial_event::sendData(const uint8_t* data, int32_t length) {
  if (length == 0)
    return -1;
  if (length < 0) {
    Signal(1);
    return 0;
  }
  std::lock_guard lock(sendMutex_);
  int32_t write = ringWrite_.load(std::memory_order_relaxed);
  const int32_t read = ringRead_.load(std::memory_order_acquire);
  int32_t queued = 0;
  while (queued < length) {
    int32_t next = (write + 1) % kRingSize;
    if (next == read)
      break;
    ring_[write] = data[queued++];
    write = next;
  }
  ringWrite_.store(write, std::memory_order_release);
  Signal(1);
  return queued == length ? 0 : queued;
}

void Tserial_event::setOnConnected(Callback callback) {
  onConnected_.Set(std::move(callback));
}
void Tserial_event::setOnDisconnected(Callback callback) {
  onDisconnected_.Set(std::move(callback));
}
void Tserial_event::setOnDataSent(Callback callback) {
  onDataSent_.Set(std::move(callback));
}
void Tserial_event::setOnByteReceived(ByteCallback callback) {
  onByteReceived_.Set(std::move(callback));
}

// Moves queued bytes into the staging buffer when it is empty and writes what
// is staged; false on a write error. staged > written afterwards means the
// device took only part of the write and the rest waits for POLLOUT.
bool Tserial_event::StageAndWrite(int& staged, int& written) {
  for (;;) {
    if (staged == written) {
      staged = written = 0;
      int32_t read = ringRead_.load(std::memory_order_relaxed);
      const int32_t write = ringWrite_.load(std::memory_order_acquire);
      while (read != write && staged < kMaxWrite) {
        staging_[staged++] = ring_[read];
        read = (read + 1) % kRingSize;
      }
      ringRead_.store(read, std::memory_order_release);
      if (staged == 0)
        return true;
    }
    ssize_t n = ::write(fd_, staging_ + written, static_cast<size_t>(staged - written));
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR)
        return true;
      return false;
    }
    written += static_cast<int>(n);
    if (written < staged)
      return true;
    if (auto sent = onDataSent_.Get(); sent && *sent && active_.load(std::memory_order_acquire))
      (*sent)();
  }
}

void Tserial_event::run() {
  active_.store(true, std::memory_order_release);
  if (auto connected = onConnected_.Get(); connected && *connected && active_.load())
    (*connected)();
  int staged = 0;
  int written = 0;
  bool running = true;
  while (running) {
    pollfd fds[2] = {{fd_, static_cast<short>(POLLIN | (staged > written ? POLLOUT : 0)), 0},
                     {wakeFd_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    if (fds[1].revents & POLLIN) {
      uint64_t count;
      ssize_t drained = read(wakeFd_, &count, sizeof count);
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
        ssize_t n = read(fd_, &byte, 1);
        if (n == 1) {
          auto received = onByteReceived_.Get();
          if (received && *received && active_.load(std::memory_order_acquire))
            (*received)(byte);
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
  if (auto disconnected = onDisconnected_.Get(); disconnected && *disconnected)
    (*disconnected)();
}

} // namespace kavro
