#include "link/altimeter_link.h"

namespace kavro {

AltimeterLink::AltimeterLink(AltimeterListener& listener)
    : listener_(listener), engine_(replies_, output_, listener) {}

AltimeterLink::~AltimeterLink() {
  // Nothing may be thrown from here; a trace that cannot be written is lost.
  (void)Disconnect();
}

int32_t AltimeterLink::TracingOutput::sendData(const uint8_t* data, int32_t length) {
  link_.trace_.Record('>', data, length);
  if (length > 0)
    link_.sent_.fetch_add(static_cast<uint64_t>(length), std::memory_order_acq_rel);
  return link_.port_.sendData(data, length);
}

void AltimeterLink::InstallCallbacks() {
  // Installed before the port opens, so that no early byte finds an empty slot.
  port_.setOnByteReceived([this](uint8_t byte) {
    trace_.Record('<', &byte, 1);
    engine_.ReceiveByte(byte);
    recent_.store(recent_.load(std::memory_order_relaxed) << 8 | byte, std::memory_order_release);
    received_.fetch_add(1, std::memory_order_acq_rel);
  });
  port_.setOnDisconnected([this] {
    engine_.LinkLost();
    listener_.PortClosed();
  });
}

void AltimeterLink::RemoveCallbacks() {
  port_.setOnByteReceived({});
  port_.setOnDisconnected({});
}

int32_t AltimeterLink::Connect(const std::string& portName) {
  // A download cut short because the user chose a port again did not end in
  // a hang-up, whatever the old port's closing looks like.
  if (port_.isConnected())
    engine_.AbortDownload("download abandoned: the port was chosen again");
  trace_.StartClock();
  InstallCallbacks();
  const int32_t code = port_.connect(portName);
  if (code != Tserial_event::kOpenOk) {
    RemoveCallbacks();
    return code;
  }
  lastConnected_ = portName;
  engine_.LinkUp(1);
  return code;
}

Status AltimeterLink::Disconnect() {
  port_.disconnectAndWait();
  return trace_.WriteIfChanged();
}

bool AltimeterLink::IsConnected() const {
  return port_.isConnected();
}

std::string AltimeterLink::PortName() const {
  return port_.getPortName();
}

std::string AltimeterLink::LastOpenError() const {
  return port_.lastOpenError();
}

bool AltimeterLink::LastOpenDenied() const {
  return port_.lastOpenDenied();
}

void AltimeterLink::SetTracePath(std::string path) {
  trace_.SetPath(std::move(path));
}

Status AltimeterLink::WriteTrace() {
  return trace_.Write();
}

} // namespace kavro
