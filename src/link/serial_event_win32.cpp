#include "link/serial_event.h"

#include <algorithm>

#include <windows.h>

#include "core/win32_error.h"
#include "link/port_permission.h"

namespace kavro {
namespace {

// An overlapped operation with its own manual-reset event.
struct Overlapped {
  Overlapped() { state.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
  ~Overlapped() { CloseHandle(state.hEvent); }
  Overlapped(const Overlapped&) = delete;
  Overlapped& operator=(const Overlapped&) = delete;
  void Reset() {
    HANDLE event = state.hEvent;
    state = OVERLAPPED{};
    state.hEvent = event;
    ResetEvent(event);
  }
  bool Done() const { return WaitForSingleObject(state.hEvent, 0) == WAIT_OBJECT_0; }
  OVERLAPPED state{};
};

// Starts an overlapped write; its completion sets the event whether it
// finishes at once or later. False on a write error.
bool StartWrite(HANDLE port, Overlapped& write, const uint8_t* data, int length) {
  write.Reset();
  return WriteFile(port, data, static_cast<DWORD>(length), nullptr, &write.state) ||
         GetLastError() == ERROR_IO_PENDING;
}

// What one read takes at most: the bytes still go to the engine one at a
// time, but a read per byte is slow where each read is a round trip (Wine).
constexpr DWORD kReadChunk = 1024;

// Bytes received and not yet read; false when the port cannot say (it is
// gone).
bool BytesWaiting(HANDLE port, DWORD& count) {
  DWORD errors = 0;
  COMSTAT status{};
  if (!ClearCommError(port, &errors, &status))
    return false;
  count = status.cbInQue;
  return true;
}

BYTE ParityFor(int32_t parity) {
  return parity == 1 ? ODDPARITY : parity == 2 ? EVENPARITY : NOPARITY;
}

} // namespace

// The Win32 backend: \\.\COMn opened for overlapped I/O; the port thread
// waits in WaitForMultipleObjects on the port's receive event
// (WaitCommEvent), its write and a wake-up event.
struct Tserial_event::Native {
  HANDLE port = INVALID_HANDLE_VALUE;
  // Auto-reset: one wake-up per SetEvent, however many came before.
  HANDLE wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  Overlapped write;
};

Tserial_event::Tserial_event() : native_(std::make_unique<Native>()) {}

Tserial_event::~Tserial_event() {
  disconnectAndWait();
  ClosePort();
  if (native_->wake != nullptr)
    CloseHandle(native_->wake);
}

int32_t Tserial_event::OpenDevice(const char* path, int32_t baudRate, int32_t parity,
                                  std::string& reason, bool& denied) {
  // No sharing: a COM port is one program's at a time.
  HANDLE port = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OVERLAPPED, nullptr);
  if (port == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    denied = IsPermissionError(static_cast<int>(error));
    reason = denied ? NoPermissionText(path) : Win32ErrorText(error);
    return kOpenFailed;
  }
  native_->port = port;
  DCB settings{};
  settings.DCBlength = sizeof settings;
  if (!GetCommState(port, &settings)) {
    reason = "not a serial device";
    return kSettingsUnreadable;
  }
  // No time-outs: the port thread waits for bytes with WaitCommEvent and
  // then reads as many as the port holds, so no read has to wait.
  COMMTIMEOUTS timeouts{};
  if (!SetCommTimeouts(port, &timeouts) || !SetCommMask(port, EV_RXCHAR)) {
    reason = "not a serial device";
    return kTimeoutsFailed;
  }
  settings.BaudRate = static_cast<DWORD>(baudRate);
  settings.ByteSize = 8;
  settings.StopBits = ONESTOPBIT;
  settings.Parity = ParityFor(parity);
  settings.fParity = settings.Parity != NOPARITY;
  settings.fBinary = TRUE;
  // No flow control of any kind; DTR and RTS held inactive.
  settings.fOutxCtsFlow = FALSE;
  settings.fOutxDsrFlow = FALSE;
  settings.fDsrSensitivity = FALSE;
  settings.fDtrControl = DTR_CONTROL_DISABLE;
  settings.fRtsControl = RTS_CONTROL_DISABLE;
  settings.fOutX = FALSE;
  settings.fInX = FALSE;
  settings.fNull = FALSE;
  settings.fErrorChar = FALSE;
  settings.fAbortOnError = FALSE;
  if (!SetCommState(port, &settings)) {
    reason = "the line settings cannot be applied";
    return kLineSettingsFailed;
  }
  // A port starts with nothing to read: a prompt left from an earlier
  // session would otherwise be taken for an answer to this one.
  PurgeComm(port, PURGE_RXCLEAR | PURGE_TXCLEAR);
  return kOpenOk;
}

void Tserial_event::ClosePort() {
  if (native_->port != INVALID_HANDLE_VALUE) {
    CloseHandle(native_->port);
    native_->port = INVALID_HANDLE_VALUE;
  }
}

void Tserial_event::Wake() {
  if (native_->wake != nullptr)
    SetEvent(native_->wake);
}

// A write that is still under way leaves staged > written; its completion
// is collected here on the next call.
bool Tserial_event::StageAndWrite(int& staged, int& written) {
  Overlapped& pending = native_->write;
  for (;;) {
    if (staged > written) {
      if (!pending.Done())
        return true;
      DWORD done = 0;
      if (!GetOverlappedResult(native_->port, &pending.state, &done, FALSE))
        return false;
      written += static_cast<int>(done);
      if (written < staged) {
        // The device took part of the write (a time-out cannot cut it
        // short here, but a driver may); the rest goes next.
        if (!StartWrite(native_->port, pending, staging_ + written, staged - written))
          return false;
        continue;
      }
      NotifyDataSent();
    }
    written = 0;
    staged = TakeQueued();
    if (staged == 0)
      return true;
    if (!StartWrite(native_->port, pending, staging_, staged))
      return false;
  }
}

// Reads what the device has received and hands it over byte by byte;
// false when the device is gone.
bool Tserial_event::DrainReceived() {
  Overlapped reading;
  uint8_t received[kReadChunk];
  for (;;) {
    DWORD waiting = 0;
    if (!BytesWaiting(native_->port, waiting))
      return false;
    if (waiting == 0)
      return true;
    reading.Reset();
    DWORD got = 0;
    // The bytes asked for are there, so a pending read ends at once.
    if (!ReadFile(native_->port, received, std::min(waiting, kReadChunk), &got, &reading.state) &&
        (GetLastError() != ERROR_IO_PENDING ||
         !GetOverlappedResult(native_->port, &reading.state, &got, TRUE)))
      return false;
    for (DWORD i = 0; i < got; ++i)
      Deliver(received[i]);
  }
}

void Tserial_event::run() {
  active_.store(true, std::memory_order_release);
  NotifyConnected();
  Overlapped waiting;
  DWORD events = 0;
  bool waitPending = false;
  int staged = 0;
  int written = 0;
  for (;;) {
    if (!waitPending) {
      if (!DrainReceived())
        break;
      waiting.Reset();
      if (WaitCommEvent(native_->port, &events, &waiting.state))
        continue; // a byte came already
      if (GetLastError() != ERROR_IO_PENDING)
        break;
      waitPending = true;
      // A byte that came between the reads and the wait may have raised no
      // event: it is read now; later ones end the wait.
      if (!DrainReceived())
        break;
    }
    if (!StageAndWrite(staged, written))
      break;
    HANDLE handles[3] = {native_->wake, waiting.state.hEvent, native_->write.state.hEvent};
    const DWORD count = staged > written ? 3 : 2;
    if (WaitForMultipleObjects(count, handles, FALSE, INFINITE) == WAIT_FAILED)
      break;
    if (stopRequested_.load(std::memory_order_acquire))
      break;
    if (waiting.Done()) {
      waitPending = false;
      DWORD ignored = 0;
      // Wine ends a pending wait as aborted when the port is written or
      // asked for its state; the wait is simply made again.
      if (!GetOverlappedResult(native_->port, &waiting.state, &ignored, FALSE) &&
          GetLastError() != ERROR_OPERATION_ABORTED)
        break;
    }
  }
  active_.store(false, std::memory_order_release);
  // The wait and a write may still be under way: they end before the port
  // is closed.
  CancelIo(native_->port);
  DWORD ignored = 0;
  if (waitPending)
    GetOverlappedResult(native_->port, &waiting.state, &ignored, TRUE);
  if (staged > written)
    GetOverlappedResult(native_->port, &native_->write.state, &ignored, TRUE);
  ClosePort();
  connected_.store(false, std::memory_order_release);
  NotifyDisconnected();
}

} // namespace kavro
