#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "link/byte_output.h"

namespace kavro {

// The program's one connection to a serial port. A port thread of its own
// sleeps until the device has a byte or a write is done or a wake-up comes,
// hands every received byte to the byte callback one at a time, and writes
// the bytes queued by sendChar/sendData in writes of at most 1023 bytes.
//
// What the device is and how the thread waits differs by system: the
// POSIX backend (serial_event_posix.cpp) opens a tty with termios and waits
// in poll() on it and an eventfd; the Win32 backend (serial_event_win32.cpp)
// opens \\.\COMn with overlapped I/O and waits in WaitForMultipleObjects on
// the port's receive event, its writes and a wake-up event. Everything
// else, the send ring, the callbacks and the open errors, is shared
// (serial_event.cpp).
class Tserial_event : public ByteOutput {
public:
  using Callback = std::function<void()>;
  using ByteCallback = std::function<void(uint8_t)>;

  // Open error codes.
  static constexpr int32_t kOpenOk = 0;
  static constexpr int32_t kSettingsUnreadable = 1; // the device has no line settings to read
  static constexpr int32_t kTimeoutsFailed = 2;
  static constexpr int32_t kLineSettingsFailed = 4;
  static constexpr int32_t kOpenFailed = 8;
  static constexpr int32_t kNoPath = 16;

  static constexpr int kRingSize = 2048;
  static constexpr int kMaxWrite = 1023;

  Tserial_event();
  ~Tserial_event() override; // stops the port thread and waits for it
  Tserial_event(const Tserial_event&) = delete;
  Tserial_event& operator=(const Tserial_event&) = delete;

  // Opens the device named portName (see DevicePathFor) at 38400 8N1 and
  // starts the port thread; returns 0 or an open error code. A running port
  // thread is ended first. On failure lastOpenError() says why.
  int32_t connect(const std::string& portName);
  int32_t openPort(const char* path, int32_t baudRate, int32_t parity);

  // Asks the port thread to stop; does not wait.
  void disconnect();
  // disconnect, then waits until the port thread has ended.
  void disconnectAndWait();
  bool isConnected() const { return connected_.load(std::memory_order_acquire); }
  std::string getPortName() const;
  // The device path of the last open.
  std::string getPortPath() const;
  // Why the last open failed: "Cannot Connect to NAME: reason".
  std::string lastOpenError() const;
  // The last open failed because the user may not open the device; the
  // reason then says how to get the permission.
  bool lastOpenDenied() const;

  // Queues bytes for the port thread without blocking. Any thread may call
  // these: the engine queues from the thread that runs the commands (the GUI
  // thread in the program, the command's thread in kavro) and also from the
  // port thread itself, when a reply byte calls for an answer (CR to a
  // prompt, "Y"/"N" to an echo, the next "R"/"W" of a transaction). The
  // producer side of the ring is therefore guarded by sendMutex_; see ring_.
  int32_t sendData(const uint8_t* data, int32_t length) override;
  int32_t sendChar(uint8_t byte) { return sendData(&byte, 1); }
  // Bytes queued and not yet handed to the device.
  int32_t queuedBytes() const;

  // A non-empty callback is installed only into an empty slot; an empty one
  // always clears the slot.
  void setOnConnected(Callback callback);
  void setOnDisconnected(Callback callback);
  void setOnDataSent(Callback callback);
  void setOnByteReceived(ByteCallback callback);

  // The text the open failure is shown with, and its caption.
  static std::string CannotConnectText(const std::string& portName);
  static constexpr const char* kOpenErrorCaption = "Serial Open Error";

private:
  // A callback slot that the GUI thread may set while the port thread calls it.
  template <typename F> class Slot {
  public:
    void Set(F f);
    std::shared_ptr<const F> Get() const {
      std::lock_guard lock(mutex_);
      return callback_;
    }

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<const F> callback_;
  };

  // The device and the wake-up of the port thread, as the system has them.
  struct Native;

  // Shared by the backends.
  int32_t FinishOpen(int32_t result, const std::string& reason, bool denied);
  // Moves up to kMaxWrite queued bytes into staging_; returns how many.
  int TakeQueued();
  void NotifyConnected();
  void NotifyDisconnected();
  void NotifyDataSent();
  void Deliver(uint8_t byte);

  // Per backend.
  int32_t OpenDevice(const char* path, int32_t baudRate, int32_t parity, std::string& reason,
                     bool& denied);
  void run();
  // Win32 only: reads and delivers what the device has received.
  bool DrainReceived();
  // Writes staged bytes, taking queued ones when all staged are written;
  // false on a write error. staged > written afterwards means a write is
  // still under way.
  bool StageAndWrite(int& staged, int& written);
  void Wake();
  void JoinThread();
  void ClosePort();

  std::atomic<bool> active_{false};
  std::atomic<bool> connected_{false};
  std::atomic<bool> stopRequested_{false};
  int32_t baudRate_ = 0;
  int32_t parity_ = 0;
  std::unique_ptr<Native> native_;
  std::thread thread_;
  mutable std::mutex namesMutex_;
  std::string portPath_;
  std::string portName_;
  std::string lastOpenError_;
  bool lastOpenDenied_ = false;

  uint8_t staging_[kMaxWrite + 1] = {};
  // The transmit ring is single-producer, single-consumer: one producer at a
  // time writes slots and then publishes ringWrite_ (release); only the port
  // thread reads slots and then publishes ringRead_ (release). Two producers
  // running at once would read the same ringWrite_, fill the same slots and
  // publish over each other: bytes of one would be lost or interleaved with
  // the other's, and a write index could be published over a slot still
  // being filled, so the port thread would send a stale byte. The engine
  // sends from two threads (its own lock happens to serialize them, but the
  // ring must not rely on a caller's lock), so sendMutex_ makes producers
  // take turns; it is held only while copying into the ring, and the
  // consumer needs no lock.
  std::mutex sendMutex_;
  uint8_t ring_[kRingSize] = {};
  std::atomic<int32_t> ringWrite_{0};
  std::atomic<int32_t> ringRead_{0};

  Slot<Callback> onConnected_;
  Slot<Callback> onDisconnected_;
  Slot<Callback> onDataSent_;
  Slot<ByteCallback> onByteReceived_;
};

} // namespace kavro
