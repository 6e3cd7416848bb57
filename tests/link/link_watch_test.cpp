// The link watch over the engine, with a clock the test moves by hand.
#include "link/link_watch.h"

#include <gtest/gtest.h>

#include <functional>

#include "link/engine_test_support.h"

namespace kavro {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr milliseconds kStep{500};

class LinkWatchTest : public ::testing::Test {
public:
  // The altimeter sends bytes: the engine takes them and the link counts them.
  void Arrive(const std::string& bytes) {
    for (char c : bytes) {
      const auto byte = static_cast<uint8_t>(c);
      engine.ReceiveByte(byte);
      ++received;
      recent = recent << 8 | byte;
    }
  }
  std::optional<LinkOverrun> Look() { return watch.Look({engine.CurrentWait(), received, recent}); }
  void MakeReady() {
    engine.LinkUp(1);
    Arrive(">>");
    ASSERT_TRUE(engine.IsReady());
  }
  // Looks every half second, with `drip` arriving before each look while
  // drips last (-1: for ever), until an overrun; returns it and when.
  std::pair<std::optional<LinkOverrun>, milliseconds> Watch(const std::string& drip, int drips) {
    const auto start = now;
    std::optional<LinkOverrun> overrun = Look();
    for (int step = 1; !overrun && now - start < seconds(120); ++step) {
      now += kStep;
      if (drips < 0 || step <= drips)
        Arrive(drip);
      overrun = Look();
    }
    return {overrun, std::chrono::duration_cast<milliseconds>(now - start)};
  }

  AltimeterReplies replies;
  test::BufferOutput output;
  test::RecordingListener listener;
  TVORN2 engine{replies, output, listener};
  std::chrono::steady_clock::time_point now{};
  uint64_t received = 0;
  uint64_t recent = 0;
  LinkWatch watch{seconds(5), [this] { return now; }};
};

TEST_F(LinkWatchTest, EachWaitEndsWithWhatWasAwaitedAndWhatArrived) {
  const std::string zero(1, '\0');
  const std::string babble = "fix 00042 sats 7\r\n"; // 18 bytes, no prompt
  struct Case {
    const char* name;
    std::function<void(LinkWatchTest&)> start;
    std::string drip;
    int drips; // -1: for ever
    milliseconds at;
    LinkOverrun::Kind kind;
    std::string message;
  };
  const auto linkUp = [](LinkWatchTest& t) { t.engine.LinkUp(1); };
  const auto version = [](LinkWatchTest& t) {
    t.MakeReady();
    ASSERT_TRUE(t.engine.RequestVersion().ok());
  };
  const auto download = [](LinkWatchTest& t) {
    t.MakeReady();
    ASSERT_TRUE(t.engine.StartDownload().ok());
  };
  const Case cases[] = {
      {"switched off", linkUp, "", 0, milliseconds(5500), LinkOverrun::Kind::Silence,
       "no reply from the altimeter for 5 seconds while waiting for the altimeter's prompt"},
      {"babble", linkUp, babble, -1, milliseconds(5500), LinkOverrun::Kind::Deadline,
       "no altimeter prompt: received 198 bytes of other data; is this the altimeter's port?"},
      // The first prompt came after 2 s: the second is awaited within the
      // deadline of the first.
      {"one prompt, then babble",
       [](LinkWatchTest& t) {
         t.engine.LinkUp(1);
         t.Look();
         t.now += seconds(2);
         t.Arrive(">");
       },
       babble, -1, milliseconds(3500), LinkOverrun::Kind::Deadline,
       "no altimeter prompt: received 127 bytes of other data; is this the altimeter's port?"},
      {"trickled version", version, zero, -1, milliseconds(5500), LinkOverrun::Kind::Deadline,
       "no version reply within 5 seconds: received 11 bytes (... 00 00 00 00 00 00 00 00)"},
      // Part of a reply, then nothing: the deadline comes before the silence.
      {"stalled version", version, std::string("\x00\x02\x00", 3), 1, milliseconds(5500),
       LinkOverrun::Kind::Deadline,
       "no version reply within 5 seconds: received 3 bytes (00 02 00)"},
      {"chirp, babble",
       [](LinkWatchTest& t) {
         t.MakeReady();
         ASSERT_TRUE(t.engine.SendCommandByte('z').ok());
       },
       "?", -1, milliseconds(5500), LinkOverrun::Kind::Deadline,
       "no prompt after the command within 5 seconds: received 11 bytes (... 3F 3F 3F 3F 3F 3F 3F "
       "3F)"},
      // 65802 bytes take 18 s at the line's pace, and the limit is added.
      {"trickled download", download, zero, -1, milliseconds(23500), LinkOverrun::Kind::Deadline,
       "no complete flight within 23 seconds: received 47 of its 65802 bytes (... 00 00 00 00 00 "
       "00 "
       "00 00)"},
      {"stalled download", download, "X", 1, milliseconds(6000), LinkOverrun::Kind::Silence,
       "no reply from the altimeter for 5 seconds while waiting for the flight data"},
      // Zeros where a frame's "B" is awaited never make a frame.
      {"frames that never come",
       [](LinkWatchTest& t) {
         t.MakeReady();
         ASSERT_TRUE(t.engine.BeginSensorStream().ok());
       },
       zero, -1, milliseconds(5500), LinkOverrun::Kind::Deadline,
       "no sensor frame within 5 seconds: received 11 bytes (... 00 00 00 00 00 00 00 00)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.start(*this);
    const auto [overrun, at] = Watch(c.drip, c.drips);
    ASSERT_TRUE(overrun.has_value());
    EXPECT_EQ(at, c.at);
    EXPECT_EQ(overrun->kind, c.kind);
    EXPECT_EQ(overrun->Message(), c.message);
    // Said again at every look until another wait begins.
    EXPECT_EQ(Look()->Message(), c.message);
    engine.LinkUp(1);
    EXPECT_FALSE(Look().has_value());
  }
}

TEST_F(LinkWatchTest, KavroNamesItsOwnWaitInTheSilenceMessage) {
  engine.LinkUp(1);
  Look();
  now += seconds(6);
  const std::optional<LinkOverrun> overrun = Look();
  ASSERT_TRUE(overrun.has_value());
  EXPECT_EQ(overrun->Message("the prompt after the sensor stream"),
            "no reply from the altimeter for 5 seconds while waiting for the prompt after the "
            "sensor stream");
  EXPECT_EQ(overrun->received, 0u);
  EXPECT_TRUE(overrun->wait.afterLinkUp);
}

// Waits that keep being answered never overrun: each frame of a stream is a
// reply of its own, a download at the line's pace fits its deadline, and a
// link that is Ready or Idle awaits nothing however long it is quiet.
TEST_F(LinkWatchTest, AnsweredWaitsNeverOverrun) {
  MakeReady();
  ASSERT_TRUE(engine.BeginSensorStream().ok());
  for (int frame = 0; frame < 100; ++frame) {
    ASSERT_FALSE(Look().has_value()) << frame;
    now += seconds(4);
    Arrive(std::string("B\x03\xAF"
                       "A\x01\xF4",
                       6));
  }
  ASSERT_TRUE(engine.StopSensorStream().ok());
  Arrive(">");
  ASSERT_TRUE(engine.IsReady());
  now += std::chrono::hours(1);
  EXPECT_FALSE(Look().has_value());

  ASSERT_TRUE(engine.StartDownload().ok());
  std::string flight = "X" + std::string(8 + RocketDB::kConfigSize, '\x01') + "\r" +
                       std::string(size_t{RocketDB::kMaxSampleCount} * 4, '\x02');
  ASSERT_EQ(static_cast<int64_t>(flight.size()), LinkWatch::kFlightBytes);
  // Half a second's worth of the line before each look.
  const size_t chunk = LinkWatch::kLineBytesPerSecond / 2;
  for (size_t at = 0; at < flight.size(); at += chunk) {
    ASSERT_FALSE(Look().has_value()) << at;
    now += kStep;
    Arrive(flight.substr(at, chunk));
  }
  EXPECT_EQ(engine.GetLinkState(), LinkState::Waiting);
  EXPECT_NE(listener.flight, nullptr);

  engine.LinkLost();
  now += std::chrono::hours(1);
  EXPECT_FALSE(Look().has_value());
}

} // namespace
} // namespace kavro
