#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "link/altimeter_link.h"
#include "sim/altimeter_emulator.h"
#include "ui/qt_altimeter_listener.h"

namespace kavro::test {

// The emulated altimeter on a real pseudo-terminal and a link to it that
// reports to a Qt listener, wired as the program wires them, for the
// altimeter windows.
class EmulatedAltimeter {
public:
  ~EmulatedAltimeter();

  // Starts the emulator and connects; true once the link is Ready.
  bool Start(sim::EmulatorOptions options = {});
  // Starts the emulator and connects without waiting for the handshake.
  bool Connect(sim::EmulatorOptions options);

  sim::AltimeterEmulator& emulator() { return *emulator_; }
  AltimeterLink& link() { return *link_; }
  TVORN2& engine() { return link_->engine(); }
  QtAltimeterListener& listener() { return listener_; }
  // What a window is given: the link while it exists.
  std::function<AltimeterLink*()> LinkWhileConnected();

  // Every byte either side sent was taken by the other, and the link is
  // Ready again.
  bool Quiet();
  // The bytes the emulator received after the first `from`.
  std::vector<uint8_t> ReceivedSince(size_t from) const;
  size_t ReceivedCount() const;

private:
  std::unique_ptr<sim::AltimeterEmulator> emulator_;
  // Made before the link that reports to it, and ended after it.
  QtAltimeterListener listener_;
  std::unique_ptr<AltimeterLink> link_;
};

} // namespace kavro::test
