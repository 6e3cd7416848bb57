#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/rocket_db.h"
#include "link/link_state.h"

namespace kavro {

class AltimeterLink;

// What one look at the link sees.
struct LinkSight {
  LinkWait wait;
  uint64_t bytesReceived = 0;
  uint64_t recentBytes = 0; // the last eight bytes received, the latest lowest
};

// A wait that went on too long: no byte came for the silence limit, or the
// wait's own deadline passed while other bytes kept coming.
struct LinkOverrun {
  enum class Kind { Silence, Deadline };
  Kind kind = Kind::Silence;
  LinkWait wait;
  std::chrono::seconds allowed{0}; // the silence limit, or the wait's deadline
  uint64_t received = 0;           // bytes since the wait began
  uint64_t recentBytes = 0;

  // What was awaited and what arrived, lower-case first as the tool's
  // messages are. waitingFor, when given, names the wait in the silence
  // message in place of the watch's own name for it.
  std::string Message(std::string_view waitingFor = {}) const;
};

// Watches the link's waits for the altimeter. Each wait (a prompt, a reply,
// a sensor frame, a settings-memory transaction, a whole download) has a
// deadline of its own from when the watch first saw it, which bytes
// arriving do not push back, so a device that talks but never answers is
// found out; and no byte for the silence limit ends any wait too. The
// owner looks now and then; the clock is injected, so tests drive time.
class LinkWatch {
public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // The limit of the program, and kavro's when --timeout is not given.
  static constexpr std::chrono::seconds kDefaultLimit{10};
  // The line carries 3840 bytes a second; a download is the "X", the four
  // identity words, the configuration image, a CR and the records.
  static constexpr int64_t kLineBytesPerSecond = 3840;
  static constexpr int64_t kFlightBytes =
      1 + 8 + RocketDB::kConfigSize + 1 + int64_t{RocketDB::kMaxSampleCount} * 4;

  // limit: the silence limit, which is also each prompt's and reply's
  // deadline and a download's margin beyond the line's pace.
  explicit LinkWatch(std::chrono::seconds limit, Clock clock = std::chrono::steady_clock::now);

  // Notes what the link shows now; returns the overrun of the wait in
  // progress, every time it is looked at, until another wait begins.
  std::optional<LinkOverrun> Look(const LinkSight& sight);
  std::optional<LinkOverrun> Look(AltimeterLink& link);

  // How long a wait in this state may take.
  std::chrono::seconds Allowance(LinkState state) const;

private:
  using TimePoint = std::chrono::steady_clock::time_point;

  std::chrono::seconds limit_;
  Clock clock_;
  std::optional<LinkWait> wait_; // none before the first look
  TimePoint waitStart_;
  TimePoint quietSince_; // the later of the wait's start and the last byte seen
  uint64_t bytesAtStart_ = 0;
  uint64_t bytesSeen_ = 0;
};

} // namespace kavro
