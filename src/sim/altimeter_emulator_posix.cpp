#include "sim/altimeter_emulator.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <fmt/format.h>

#include "core/emulator_registry.h"

namespace kavro::sim {
namespace {

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::vector<uint8_t> ToBytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

uint8_t SampleByte(const IntSeries& series, size_t i, int shift) {
  return i < series.size() ? static_cast<uint8_t>(series[i] >> shift) : 0xFF;
}

} // namespace

FlightImage PackFlight(const RocketDB& db) {
  FlightImage image;
  if (db.HardwareType != 0) {
    image.hardwareType = static_cast<uint16_t>(db.HardwareType);
    image.firmwareMajor = static_cast<uint16_t>(db.FirmwareMajor);
    image.firmwareMinor = static_cast<uint16_t>(db.FirmwareMinor);
    image.sensorCode = static_cast<uint16_t>(db.AccSensorType * 16 + db.BaroSensorType);
  }
  image.config = db.ConfigImage;
  const IntSeries& acc = db.ReceivedAccHi();
  image.records.reserve(static_cast<size_t>(RocketDB::kMaxSampleCount) * 4);
  for (size_t i = 0; i < static_cast<size_t>(RocketDB::kMaxSampleCount); ++i) {
    image.records.push_back(SampleByte(acc, i, 2));
    image.records.push_back(SampleByte(db.AccBaroLo, i, 0));
    image.records.push_back(SampleByte(db.BaroHi, i, 2));
    image.records.push_back(SampleByte(db.State, i, 0));
  }
  return image;
}

AltimeterEmulator::AltimeterEmulator(EmulatorOptions options)
    : options_(std::move(options)), accReading_(options_.sensorAcc) {
  // The configuration image a download carries is the settings memory as it
  // was, so the memory starts from the served flight's image. A flight that
  // carries none (all zero) leaves the memory erased.
  const auto& image = options_.flight.config;
  if (std::any_of(image.begin(), image.end(), [](uint8_t byte) { return byte != 0; }))
    std::copy(image.begin(), image.end(), memory_.begin());
  else
    memory_.fill(0xFF);
  if (options_.flight.records.empty())
    options_.flight.records.assign(static_cast<size_t>(RocketDB::kMaxSampleCount) * 4, 0xFF);
}

AltimeterEmulator::~AltimeterEmulator() {
  Stop();
}

std::string AltimeterEmulator::PortPath() const {
  return options_.linkPath.empty() ? devicePath_ : options_.linkPath;
}

Status AltimeterEmulator::Start() {
  char name[256] = {};
  if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
    return Status::Fail(fmt::format("cannot open a pseudo-terminal: {}", std::strerror(errno)));
  devicePath_ = name;
  // A program started meanwhile must not inherit the line, or closing it
  // here would not hang it up.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // A fresh slave is in cooked mode; the altimeter's line is raw.
  termios raw{};
  tcgetattr(slave_, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave_, TCSANOW, &raw);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (!options_.linkPath.empty()) {
    struct stat existing {};
    if (lstat(options_.linkPath.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode))
      unlink(options_.linkPath.c_str());
    if (symlink(devicePath_.c_str(), options_.linkPath.c_str()) != 0) {
      std::string error = fmt::format("cannot link {} to {}: {}", options_.linkPath, devicePath_,
                                      std::strerror(errno));
      options_.linkPath.clear();
      Stop();
      return Status::Fail(error);
    }
    // Not being listed does not keep the emulator from serving its link.
    std::error_code ignored;
    registryError_ =
        RegisterEmulatorLink(std::filesystem::absolute(options_.linkPath, ignored).string(),
                             registryEntry_)
            .error;
  }
  thread_ = std::thread([this] { Run(); });
  return Status::Ok();
}

void AltimeterEmulator::Stop() {
  UnregisterEmulatorLink(registryEntry_);
  registryEntry_.clear();
  if (stopFd_ >= 0) {
    uint64_t one = 1;
    ssize_t written = write(stopFd_, &one, sizeof one);
    (void)written;
  }
  if (thread_.joinable())
    thread_.join();
  HangUp();
  if (stopFd_ >= 0)
    close(stopFd_);
  stopFd_ = -1;
  if (!options_.linkPath.empty())
    unlink(options_.linkPath.c_str());
  options_.linkPath.clear();
}

int AltimeterEmulator::QueuedForFarSide() const {
  int queued = 0;
  if (slave_ < 0 || ioctl(slave_, TIOCINQ, &queued) != 0)
    return 0;
  return queued;
}

void AltimeterEmulator::HangUp() {
  if (master_ >= 0)
    close(master_);
  if (slave_ >= 0)
    close(slave_);
  master_ = slave_ = -1;
  hungUp_ = true;
}

std::vector<uint8_t> AltimeterEmulator::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::array<uint8_t, 256> AltimeterEmulator::Memory() const {
  std::lock_guard lock(mutex_);
  return memory_;
}

void AltimeterEmulator::SetMemory(uint8_t address, uint8_t value) {
  std::lock_guard lock(mutex_);
  memory_[address] = value;
}

// Waits up to the given time; true when asked to stop.
bool AltimeterEmulator::WaitForStop(int milliseconds) {
  pollfd fd{stopFd_, POLLIN, 0};
  return poll(&fd, 1, milliseconds) > 0;
}

bool AltimeterEmulator::SendBytes(const uint8_t* bytes, size_t count) {
  size_t done = 0;
  while (done < count) {
    if (master_ < 0)
      return false;
    size_t chunk = count - done;
    const long stall = options_.faults.stallAfterBytes;
    if (stall >= 0) {
      const uint64_t sent = sentCount_.load();
      if (sent >= static_cast<uint64_t>(stall))
        return true; // stalled: the rest is swallowed
      chunk = std::min<size_t>(chunk, static_cast<size_t>(stall) - sent);
    }
    if (options_.pace) {
      // Absolute targets keep the pace from drifting. A line left idle for a
      // while between replies starts a new run; within a reply a late wake
      // is caught up, as the altimeter's own sending never pauses.
      chunk = std::min<size_t>(chunk, 16);
      const int64_t now = NowNs();
      int64_t due =
          pacedStartNs_ + static_cast<int64_t>(pacedBytes_ * 1'000'000'000ull / kBytesPerSecond);
      if (done == 0 && !replyContinues_ && due < now - 50'000'000) {
        pacedStartNs_ = now;
        pacedBytes_ = 0;
        due = now;
      }
      if (due > now) {
        pollfd fd{stopFd_, POLLIN, 0};
        const int64_t wait = due - now;
        timespec timeout{static_cast<time_t>(wait / 1'000'000'000),
                         static_cast<long>(wait % 1'000'000'000)};
        if (ppoll(&fd, 1, &timeout, nullptr) > 0)
          return false;
      }
      pacedBytes_ += chunk;
    }
    pollfd fds[2] = {{master_, POLLOUT, 0}, {stopFd_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR)
      return false;
    if (fds[1].revents & POLLIN)
      return false;
    ssize_t n = write(master_, bytes + done, chunk);
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR)
        continue;
      return false;
    }
    done += static_cast<size_t>(n);
    sentCount_ += static_cast<uint64_t>(n);
  }
  return true;
}

void AltimeterEmulator::Run() {
  nextDripNs_ = NowNs(); // babble starts at once
  for (;;) {
    int timeout = Drip();
    if (streaming_)
      timeout = timeout < 0 ? 10 : std::min(timeout, 10);
    pollfd fds[2] = {{master_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    int ready = poll(fds, 2, timeout);
    if (ready < 0 && errno != EINTR)
      return;
    if (fds[1].revents & POLLIN)
      return;
    if (fds[0].revents & POLLIN) {
      uint8_t buffer[256];
      ssize_t n = read(master_, buffer, sizeof buffer);
      for (ssize_t i = 0; i < n; ++i) {
        {
          std::lock_guard lock(mutex_);
          received_.push_back(buffer[i]);
        }
        if (!options_.faults.babble) // a device that is not the altimeter answers nothing
          Handle(buffer[i]);
        ++receivedCount_;
        if (hungUp_)
          return;
      }
    } else if (fds[0].revents & (POLLHUP | POLLERR)) {
      if (WaitForStop(10))
        return;
    }
    if (streaming_ && ready == 0) {
      StreamSensors();
    }
  }
}

int AltimeterEmulator::Drip() {
  if (!options_.faults.babble && !trickling_)
    return -1;
  const int64_t interval =
      std::chrono::duration_cast<std::chrono::nanoseconds>(kDripInterval).count();
  int64_t now = NowNs();
  if (now >= nextDripNs_) {
    if (options_.faults.babble) {
      // Text as a position receiver prints it; never a ">".
      SendBytes(ToBytes(fmt::format("position fix {:05d}, 7 satellites\r\n", dripCount_++)));
    } else {
      SendByte(0);
    }
    // A late wake is not caught up: the device only ever dribbles.
    now = NowNs();
    nextDripNs_ = now + interval;
  }
  return static_cast<int>((nextDripNs_ - now + 999'999) / 1'000'000);
}

void AltimeterEmulator::SetOrientation(Orientation orientation) {
  accReading_ = options_.orientationAcc[static_cast<size_t>(orientation)];
}

void AltimeterEmulator::AllowFrames(long frames) {
  framesAllowed_ = frames < 0 ? -1 : frames;
}

void AltimeterEmulator::StreamSensors() {
  long allowed = framesAllowed_.load();
  do {
    if (allowed == 0)
      return; // held until more frames are allowed
  } while (allowed > 0 && !framesAllowed_.compare_exchange_weak(allowed, allowed - 1));
  const uint16_t baro = options_.sensorBaro;
  const uint16_t acc = accReading_.load();
  SendBytes({'B', static_cast<uint8_t>(baro >> 8), static_cast<uint8_t>(baro), 'A',
             static_cast<uint8_t>(acc >> 8), static_cast<uint8_t>(acc)});
}

void AltimeterEmulator::ServeVersion() {
  const FlightImage& f = options_.flight;
  std::vector<uint8_t> reply;
  for (uint16_t word : {f.hardwareType, f.firmwareMajor, f.firmwareMinor, f.sensorCode}) {
    reply.push_back(static_cast<uint8_t>(word >> 8));
    reply.push_back(static_cast<uint8_t>(word));
  }
  std::string lines = options_.firstVersionLine + "\n" + options_.buildDate + "\r\n>";
  reply.insert(reply.end(), lines.begin(), lines.end());
  SendBytes(reply);
}

void AltimeterEmulator::ServeDownload() {
  const FlightImage& f = options_.flight;
  std::vector<uint8_t> header;
  for (int i = 0; i < options_.noiseBeforeX; ++i) {
    uint8_t noise = static_cast<uint8_t>(i * 37 + 11);
    header.push_back(noise == 'X' ? 'Y' : noise);
  }
  header.push_back('X');
  for (uint16_t word : {f.hardwareType, f.firmwareMajor, f.firmwareMinor, f.sensorCode}) {
    header.push_back(static_cast<uint8_t>(word >> 8));
    header.push_back(static_cast<uint8_t>(word));
  }
  header.insert(header.end(), f.config.begin(), f.config.end());
  header.push_back('\r');
  recordsSent_ = 0;
  if (!SendBytes(header))
    return;
  // The records follow the header without a break on the line.
  replyContinues_ = true;
  struct ReplyEnd {
    bool& continues;
    ~ReplyEnd() { continues = false; }
  } replyEnd{replyContinues_};
  const int total = static_cast<int>(f.records.size() / 4);
  const int hangUpAt = options_.faults.hangUpAfterRecords;
  int record = 0;
  while (record < total) {
    if (record == hangUpAt) {
      // Closing the master discards what the far side has not read yet, so
      // the records sent are let through first.
      // Bytes may still sit between the two sides when the queue reads
      // empty once, so it must stay empty for a few looks.
      for (int wait = 0, empty = 0; wait < 500 && empty < 3; ++wait) {
        empty = QueuedForFarSide() > 0 ? 0 : empty + 1;
        if (WaitForStop(2))
          return;
      }
      HangUp();
      return;
    }
    int end = std::min(total, record + 64);
    if (hangUpAt > record)
      end = std::min(end, hangUpAt);
    if (!SendBytes(f.records.data() + static_cast<size_t>(record) * 4,
                   static_cast<size_t>(end - record) * 4))
      return;
    record = end;
    recordsSent_ = record;
  }
  SendByte('>');
}

void AltimeterEmulator::Handle(uint8_t byte) {
  switch (mode_) {
  case Mode::Command:
    if (options_.faults.trickle && byte != '\r') {
      // The command is never answered; zero bytes trickle out instead.
      if (!trickling_)
        nextDripNs_ = NowNs();
      trickling_ = true;
      return;
    }
    if (streaming_) {
      // The stream runs until the program sends CR.
      if (byte == '\r') {
        streaming_ = false;
        SendByte('>');
      }
      return;
    }
    switch (byte) {
    case '\r':
    case 'z':
    case '1':
    case '2':
      SendByte('>');
      break;
    case 'r':
      SendBytes({'T', '>'}); // the radio test's end, then the prompt
      break;
    case 's':
      SendBytes({options_.pyroReply[0], options_.pyroReply[1], options_.pyroReply[2], '>'});
      break;
    case 'v':
      ServeVersion();
      break;
    case 'a':
      streaming_ = true;
      StreamSensors();
      break;
    case 'd':
      ServeDownload();
      break;
    case 'W':
      mode_ = Mode::WriteAddress;
      break;
    case 'R':
      mode_ = Mode::ReadAddress;
      break;
    case 'c':
      mode_ = Mode::CloseDigit;
      break;
    default:
      break;
    }
    return;
  case Mode::WriteAddress:
    address_ = byte;
    mode_ = Mode::WriteValue;
    return;
  case Mode::WriteValue: {
    {
      std::lock_guard lock(mutex_);
      previousValue_ = memory_[address_];
      memory_[address_] = byte;
    }
    const bool corrupt = options_.faults.corruptEchoAddress == address_;
    SendBytes({static_cast<uint8_t>(corrupt ? address_ ^ 0x01 : address_), byte});
    mode_ = Mode::WriteAnswer;
    return;
  }
  case Mode::WriteAnswer:
    // A refused byte is not kept.
    if (byte == 'N') {
      std::lock_guard lock(mutex_);
      memory_[address_] = previousValue_;
    }
    mode_ = Mode::Command;
    SendByte('>');
    return;
  case Mode::ReadAddress: {
    uint8_t value;
    {
      std::lock_guard lock(mutex_);
      value = memory_[byte];
    }
    const bool disagree = options_.faults.disagreeReadAddress == byte;
    SendBytes({value, static_cast<uint8_t>(disagree ? value ^ 0x5A : value), '>'});
    mode_ = Mode::Command;
    return;
  }
  case Mode::CloseDigit:
    mode_ = Mode::Command;
    SendByte('>');
    return;
  }
}

} // namespace kavro::sim
