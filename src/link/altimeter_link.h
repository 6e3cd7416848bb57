#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "core/status.h"
#include "link/altimeter_listener.h"
#include "link/altimeter_replies.h"
#include "link/byte_output.h"
#include "link/byte_trace.h"
#include "link/serial_event.h"
#include "link/vorn2.h"

namespace kavro {

// One link to the altimeter: the serial port, the engine, the listener that
// hears the engine's effects and the optional byte trace, wired together in
// this one place for the program, kavro and the tests.
//
// The port thread runs the engine and the listener; the destructor and
// Disconnect wait for it to end. An owner that is also the listener must
// call Disconnect in its own destructor, so that no effect reaches it while
// it is being torn down.
class AltimeterLink {
public:
  explicit AltimeterLink(AltimeterListener& listener);
  ~AltimeterLink(); // stops the port thread, waits for it, writes a pending trace
  AltimeterLink(const AltimeterLink&) = delete;
  AltimeterLink& operator=(const AltimeterLink&) = delete;

  // Opens the port named portName (a link already open is ended first) with
  // the port's callbacks installed: each received byte goes to the trace,
  // then to the engine; a hang-up tells the engine (LinkLost), then the
  // listener (PortClosed). Then the engine's LinkUp(1) starts the handshake.
  // Returns the port's open error code (0 = ok); on failure no callback is
  // left installed and LastOpenError() says why.
  int32_t Connect(const std::string& portName);
  // Ends the link and waits for the port thread (the engine has been told
  // by the time this returns); then writes the trace when one is set and
  // has changed. Returns the trace write's outcome.
  Status Disconnect();
  bool IsConnected() const;
  // The port last asked for, whether it opened or not: the configured port.
  std::string PortName() const;
  // The last port that opened; empty before the first. Connect and this
  // are called from the thread that owns the link.
  const std::string& LastConnectedPort() const { return lastConnected_; }
  std::string LastOpenError() const;
  // The last open failed for lack of permission (see Tserial_event).
  bool LastOpenDenied() const;

  // Records every byte in both directions ("%.6f > 3E" lines: seconds since
  // the link was first made, direction, hex byte); empty = no trace.
  // WriteTrace writes it atomically; Disconnect and the destructor write it
  // too when it changed. Failures are returned, never thrown.
  void SetTracePath(std::string path);
  Status WriteTrace();

  TVORN2& engine() { return engine_; }
  Tserial_event& port() { return port_; }
  // The altimeter's version and pyro replies, with their ready flags: the
  // link's own, apart from every flight record.
  AltimeterReplies& replies() { return replies_; }

  // Bytes the engine has taken from the port, and bytes it has queued to
  // it, since construction: a waiting command sees from these that the line
  // is alive, a test that both sides have settled.
  uint64_t BytesReceived() const { return received_.load(std::memory_order_acquire); }
  uint64_t BytesSent() const { return sent_.load(std::memory_order_acquire); }
  // The last eight bytes received, the latest in the lowest byte: what a
  // reply that never ended was made of.
  uint64_t RecentBytes() const { return recent_.load(std::memory_order_acquire); }

private:
  // The engine's way out to the port: every byte is traced, then queued.
  // The engine sends inside its own lock, so the trace keeps the wire order.
  class TracingOutput : public ByteOutput {
  public:
    explicit TracingOutput(AltimeterLink& link) : link_(link) {}
    int32_t sendData(const uint8_t* data, int32_t length) override;

  private:
    AltimeterLink& link_;
  };

  void InstallCallbacks();
  void RemoveCallbacks();

  AltimeterListener& listener_;
  AltimeterReplies replies_;
  ByteTrace trace_;
  std::atomic<uint64_t> received_{0};
  std::atomic<uint64_t> sent_{0};
  std::atomic<uint64_t> recent_{0}; // written by the port thread alone
  std::string lastConnected_;
  Tserial_event port_;
  TracingOutput output_{*this};
  TVORN2 engine_;
};

} // namespace kavro
