/*
 * Holds the backend-neutral half of the serial connection. connect records the name and builds the
 * device path; openPort ends any old port thread, asks the backend's OpenDevice, and FinishOpen
 * either records the failure or starts the thread in run. sendData fills the transmit ring under
 * sendMutex_, and TakeQueued, on the port thread, empties it into staging_. Callbacks sit in Slots
 * that hand out shared_ptr copies, so a callback is called without any lock held, and active_
 * gates all but the disconnect callback.
 */
#include "link/serial_event.h"

#include <fmt/format.h>

#include "link/device_path.h"

namespace kavro {

template <typename F> void Tserial_event::Slot<F>::Set(F f) {
  std::lock_guard lock(mutex_);
  // Setting a second non-empty callback over an installed one is ignored; clear the slot with an
  // empty one first.
  if (!f)
    callback_.reset();
  else if (!callback_)
    callback_ = std::make_shared<const F>(std::move(f));
}

std::string Tserial_event::CannotConnectText(const std::string& portName) {
  return fmt::format("Cannot Connect to {}", portName);
}

int32_t Tserial_event::connect(const std::string& portName) {
  {
    std::lock_guard lock(namesMutex_);
    // The name is stored before opening, so getPortName reports the attempted port even when the
    // open fails.
    portName_ = portName;
  }
  std::string path = DevicePathFor(portName);
  int32_t code = openPort(path.c_str(), 38400, 0);
  if (code != kOpenOk) {
    std::lock_guard lock(namesMutex_);
    // FinishOpen left only the bare reason; connect alone adds the "Cannot Connect to NAME: "
    // prefix, so a direct openPort caller gets the bare reason.
    lastOpenError_ = CannotConnectText(portName) + ": " + lastOpenError_;
    connected_.store(false, std::memory_order_release);
  }
  return code;
}

int32_t Tserial_event::openPort(const char* path, int32_t baudRate, int32_t parity) {
  // Only one port thread may wait on this object, so the old one ends first.
  disconnectAndWait();
  // The device is closed only after the old thread has been joined, so that thread never uses a
  // descriptor closed under it.
  ClosePort();
  // A null path fails with kNoPath and leaves portPath_ as it was.
  if (path == nullptr)
    return FinishOpen(kNoPath, "no device path", false);
  {
    std::lock_guard lock(namesMutex_);
    portPath_ = path;
  }
  baudRate_ = baudRate;
  parity_ = parity;
  std::string reason;
  bool denied = false;
  const int32_t result = OpenDevice(path, baudRate, parity, reason, denied);
  return FinishOpen(result, reason, denied);
}

int32_t Tserial_event::FinishOpen(int32_t result, const std::string& reason, bool denied) {
  if (result != kOpenOk) {
    // A backend can fail after the device is already open (e.g. kSettingsUnreadable with the
    // descriptor held), so it is closed here.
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
  // Cleared before the thread starts, or a stop left by the previous disconnect would end the new
  // thread at its first wake-up. connected_ is true from here; active_ becomes true only once run
  // begins.
  stopRequested_.store(false, std::memory_order_release);
  connected_.store(true, std::memory_order_release);
  thread_ = std::thread([this] { run(); });
  return kOpenOk;
}

void Tserial_event::disconnect() {
  // active_ drops first, so no byte, data-sent or connected callback runs after this call returns;
  // Wake interrupts the thread's wait so it sees stopRequested_.
  active_.store(false, std::memory_order_release);
  stopRequested_.store(true, std::memory_order_release);
  Wake();
}

void Tserial_event::JoinThread() {
  // The port thread cannot join itself (std::thread::join throws on that), so a call from inside a
  // callback returns without waiting.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
    thread_.join();
}

void Tserial_event::disconnectAndWait() {
  // With no thread, nothing is woken; the join below is then a no-op.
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
  // The indices wrap: write 5 and read 2040 give -2035 + 2048 = 13.
  return count < 0 ? count + kRingSize : count;
}

int32_t Tserial_event::sendData(const uint8_t* data, int32_t length) {
  // Zero bytes return -1; a negative length queues nothing and only wakes the port thread.
  if (length == 0)
    return -1;
  if (length < 0) {
    Wake();
    return 0;
  }
  std::lock_guard lock(sendMutex_);
  int32_t write = ringWrite_.load(std::memory_order_relaxed);
  // One slot stays empty to tell a full ring from an empty one, so at most 2047 bytes wait; with
  // 2040 queued, a 10-byte send queues 7 and returns 7.
  const int32_t read = ringRead_.load(std::memory_order_acquire);
  int32_t queued = 0;
  while (queued < length) {
    int32_t next = (write + 1) % kRingSize;
    if (next == read)
      break;
    ring_[write] = data[queued++];
    write = next;
  }
  // Published after the slots are written, so the port thread never reads a slot before its byte
  // is in place.
  ringWrite_.store(write, std::memory_order_release);
  Wake();
  return queued == length ? 0 : queued;
}

int Tserial_event::TakeQueued() {
  int staged = 0;
  // Only the port thread moves ringRead_, so its own index needs no ordering; the acquire on
  // ringWrite_ makes the producer's bytes visible.
  int32_t read = ringRead_.load(std::memory_order_relaxed);
  const int32_t write = ringWrite_.load(std::memory_order_acquire);
  while (read != write && staged < kMaxWrite) {
    staging_[staged++] = ring_[read];
    read = (read + 1) % kRingSize;
  }
  ringRead_.store(read, std::memory_order_release);
  return staged;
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

void Tserial_event::NotifyConnected() {
  // run sets active_ before calling this, so a disconnect in between suppresses the connected
  // callback.
  if (auto connected = onConnected_.Get(); connected && *connected && active_.load())
    (*connected)();
}

void Tserial_event::NotifyDisconnected() {
  // Not gated by active_, because run clears it just before announcing the disconnect.
  if (auto disconnected = onDisconnected_.Get(); disconnected && *disconnected)
    (*disconnected)();
}

void Tserial_event::NotifyDataSent() {
  if (auto sent = onDataSent_.Get(); sent && *sent && active_.load(std::memory_order_acquire))
    (*sent)();
}

void Tserial_event::Deliver(uint8_t byte) {
  // Called on the port thread for each byte; the shared_ptr copy keeps the callback alive even if
  // the slot is cleared meanwhile.
  auto received = onByteReceived_.Get();
  if (received && *received && active_.load(std::memory_order_acquire))
    (*received)(byte);
}

} // namespace kavro
