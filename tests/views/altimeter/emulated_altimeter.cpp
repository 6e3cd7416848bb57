/*
 * Stands up the emulated altimeter on a pseudo-terminal and an AltimeterLink to its port that
 * reports to the owned listener. Start adds a wait for Quiet, which compares the byte counts each
 * side sent and received. The destructor ends the link before the emulator and the listener.
 */
#include "views/altimeter/emulated_altimeter.h"

#include <QTest>

namespace kavro::test {
namespace {

// Generous: the waits end as soon as the condition holds.
constexpr int kLinkWait = 30000;

} // namespace

EmulatedAltimeter::~EmulatedAltimeter() {
  link_.reset();
}

// False if the emulator cannot start; otherwise true only when the link's Connect returns 0.
bool EmulatedAltimeter::Connect(sim::EmulatorOptions options) {
  emulator_ = std::make_unique<sim::AltimeterEmulator>(std::move(options));
  if (!emulator_->Start().ok())
    return false;
  link_ = std::make_unique<AltimeterLink>(listener_);
  return link_->Connect(emulator_->PortPath()) == 0;
}

bool EmulatedAltimeter::Start(sim::EmulatorOptions options) {
  return Connect(std::move(options)) && Quiet();
}

std::function<AltimeterLink*()> EmulatedAltimeter::LinkWhileConnected() {
  return [this] { return link_.get(); };
}

bool EmulatedAltimeter::Quiet() {
  return QTest::qWaitFor(
      [this] {
        return engine().IsReady() && emulator_->ReceivedCount() == link_->BytesSent() &&
               link_->BytesReceived() == emulator_->SentCount();
      },
      kLinkWait);
}

std::vector<uint8_t> EmulatedAltimeter::ReceivedSince(size_t from) const {
  const std::vector<uint8_t> all = emulator_->Received();
  // A `from` past the end is clamped to the size, so it yields an empty vector.
  return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
}

size_t EmulatedAltimeter::ReceivedCount() const {
  return emulator_->Received().size();
}

} // namespace kavro::test
