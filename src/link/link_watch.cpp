/*
 * Turns periodic looks at the link into overruns: LinkWatch::Look records when each wait began and
 * when a byte last arrived, and reports silence past the limit or a wait's deadline passing. A
 * wait is identified by LinkWait::number, so a new number restarts both clocks and the byte count.
 * LinkOverrun::Message then names the wait through NamesOf and reports how many bytes came and the
 * last ones in hex.
 */
#include "link/link_watch.h"

#include <algorithm>

#include <fmt/format.h>

#include "link/altimeter_link.h"

namespace kavro {
namespace {

// How a wait is named: after "no" in a deadline's message, and after
// "waiting for" in the silence message (as kavro names its waits).
struct WaitNames {
  const char* missing;
  const char* awaited;
};

// Idle and Ready have no names, which Look takes to mean nothing is awaited, so they never
// overrun; a value outside the enum falls to the final nullopt too.
std::optional<WaitNames> NamesOf(const LinkWait& wait) {
  switch (wait.state) {
  case LinkState::Idle:
  case LinkState::Ready:
    return std::nullopt; // nothing is awaited
  case LinkState::Connecting:
    return WaitNames{"altimeter prompt", "the altimeter's prompt"};
  case LinkState::Waiting:
    if (wait.afterLinkUp)
      return WaitNames{"altimeter prompt", "the altimeter's prompt"};
    return WaitNames{"prompt after the command", "the prompt after the command"};
  case LinkState::StreamingSensors:
  case LinkState::CalibratingPlusOneG:
  case LinkState::CalibratingZeroG:
  case LinkState::CalibratingMinusOneG:
    return WaitNames{"sensor frame", "sensor frames"};
  case LinkState::ReadingPyroStatus:
    return WaitNames{"pyro status", "the pyro status"};
  case LinkState::ReadingVersion:
    return WaitNames{"version reply", "the version reply"};
  case LinkState::Downloading:
    return WaitNames{"complete flight", "the flight data"};
  case LinkState::RadioTesting:
    return WaitNames{"end of the radio test", "the end of the radio test"};
  case LinkState::WritingProfile:
    return WaitNames{"reply to the profile write", "the profile write"};
  case LinkState::ReadingProfile:
    return WaitNames{"reply to the profile read", "the profile"};
  case LinkState::ReadingTelemetryChannel:
    return WaitNames{"reply to the telemetry channel read", "the telemetry channel"};
  case LinkState::WritingTelemetryChannel:
    return WaitNames{"reply to the telemetry channel write", "the telemetry channel write"};
  case LinkState::ReadingLatchTimes:
    return WaitNames{"reply to the latch-time read", "the latch times"};
  case LinkState::WritingLatchTimes:
    return WaitNames{"reply to the latch-time write", "the latch-time write"};
  case LinkState::WritingMemoryBytes:
    return WaitNames{"reply to the settings-memory write", "the settings-memory write"};
  case LinkState::PeekingMemory:
    return WaitNames{"reply to the peek", "the peeked byte"};
  case LinkState::PokingMemory:
    return WaitNames{"reply to the poke", "the poke"};
  }
  return std::nullopt;
}

// Singular only for exactly one: 1 second, 10 seconds.
std::string SecondCount(std::chrono::seconds duration) {
  return fmt::format("{} second{}", duration.count(), duration.count() == 1 ? "" : "s");
}

std::string ByteCount(uint64_t count) {
  return fmt::format("{} byte{}", count, count == 1 ? "" : "s");
}

// The last bytes received in hexadecimal, oldest first: "00 3E", or
// "... 00 00 00 00 00 00 00 00" when more came before them.
std::string RecentText(uint64_t received, uint64_t recentBytes) {
  // recentBytes holds the latest byte in its lowest eight bits, so counting i down prints oldest
  // first: received 2 with 0x003E gives 00 3E; received 20 gives ... and eight bytes.
  const uint64_t shown = std::min<uint64_t>(received, 8);
  std::string text = received > shown ? "..." : "";
  for (uint64_t i = shown; i-- > 0;)
    text += fmt::format("{}{:02X}", text.empty() ? "" : " ", (recentBytes >> (8 * i)) & 0xFF);
  return text;
}

} // namespace

std::string LinkOverrun::Message(std::string_view waitingFor) const {
  // A wait without names falls back to generic ones, though Look itself never builds such an
  // overrun.
  const WaitNames names = NamesOf(wait).value_or(WaitNames{"reply", "a reply"});
  if (kind == Kind::Silence)
    return fmt::format("no reply from the altimeter for {} while waiting for {}",
                       SecondCount(allowed), waitingFor.empty() ? names.awaited : waitingFor);
  // Deadline messages from here, most specific first: nothing at all, stray data during the
  // link-up handshake, a download's progress against its total, then any other wait.
  if (received == 0)
    return fmt::format("no {} within {}: received nothing", names.missing, SecondCount(allowed));
  if (wait.afterLinkUp)
    return fmt::format("no altimeter prompt: received {} of other data; is this the altimeter's "
                       "port?",
                       ByteCount(received));
  const std::string recent = RecentText(received, recentBytes);
  if (wait.state == LinkState::Downloading)
    return fmt::format("no {} within {}: received {} of its {} bytes ({})", names.missing,
                       SecondCount(allowed), received, LinkWatch::kFlightBytes, recent);
  return fmt::format("no {} within {}: received {} ({})", names.missing, SecondCount(allowed),
                     ByteCount(received), recent);
}

LinkWatch::LinkWatch(std::chrono::seconds limit, Clock clock)
    : limit_(limit), clock_(std::move(clock)) {}

std::chrono::seconds LinkWatch::Allowance(LinkState state) const {
  if (state != LinkState::Downloading)
    return limit_;
  // The line's pace, rounded up to whole seconds, and the limit to spare.
  const int64_t pace = (kFlightBytes + kLineBytesPerSecond - 1) / kLineBytesPerSecond;
  return std::chrono::seconds(pace) + limit_;
}

std::optional<LinkOverrun> LinkWatch::Look(AltimeterLink& link) {
  // The wait first: bytes that arrive in between count for the wait seen.
  LinkSight sight;
  sight.wait = link.engine().CurrentWait();
  sight.bytesReceived = link.BytesReceived();
  sight.recentBytes = link.RecentBytes();
  return Look(sight);
}

std::optional<LinkOverrun> LinkWatch::Look(const LinkSight& sight) {
  const TimePoint now = clock_();
  // A wait number not seen before restarts the deadline, the silence clock and the byte baseline;
  // the first look starts a wait too.
  if (!wait_ || wait_->number != sight.wait.number) {
    waitStart_ = quietSince_ = now;
    bytesAtStart_ = bytesSeen_ = sight.bytesReceived;
  }
  // The handshake goes from Connecting to Waiting within one wait.
  wait_ = sight.wait;
  // Any change in the count is activity and restarts the silence clock.
  if (sight.bytesReceived != bytesSeen_) {
    bytesSeen_ = sight.bytesReceived;
    quietSince_ = now;
  }
  if (!NamesOf(*wait_))
    return std::nullopt;
  LinkOverrun overrun;
  overrun.wait = *wait_;
  overrun.received = bytesSeen_ - bytesAtStart_;
  overrun.recentBytes = sight.recentBytes;
  // Silence is checked first and against limit_; strict comparisons mean exactly the limit is not
  // yet an overrun. Outside a download the allowance equals limit_, so a deadline can only fire
  // there while bytes keep arriving.
  if (now - quietSince_ > limit_) {
    overrun.kind = LinkOverrun::Kind::Silence;
    overrun.allowed = limit_;
    return overrun;
  }
  overrun.allowed = Allowance(wait_->state);
  // waitStart_ stays put until the wait number changes, so once past the allowance each further
  // look reports the overrun again.
  if (now - waitStart_ > overrun.allowed) {
    overrun.kind = LinkOverrun::Kind::Deadline;
    return overrun;
  }
  return std::nullopt;
}

} // namespace kavro
