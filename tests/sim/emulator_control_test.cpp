// Turning the emulated altimeter and metering its sensor frames, through
// its methods and through vorn-sim's control lines.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "sim/altimeter_emulator.h"
#include "sim/emulator_control.h"

namespace kavro::sim {
namespace {

using Bytes = std::vector<uint8_t>;

// The program's end of the emulator's line, raw.
class Line {
public:
  explicit Line(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY)) {
    termios raw{};
    tcgetattr(fd_, &raw);
    cfmakeraw(&raw);
    tcsetattr(fd_, TCSANOW, &raw);
  }
  ~Line() { close(fd_); }
  bool ok() const { return fd_ >= 0; }
  void Send(uint8_t byte) { ASSERT_EQ(write(fd_, &byte, 1), 1); }
  // Reads exactly count bytes; fewer only when the line stays silent for a
  // minute, which only a broken emulator does.
  Bytes Read(size_t count) {
    Bytes bytes;
    while (bytes.size() < count) {
      pollfd fd{fd_, POLLIN, 0};
      if (poll(&fd, 1, 60000) <= 0)
        break;
      uint8_t buffer[64];
      const ssize_t n = read(fd_, buffer, std::min(sizeof buffer, count - bytes.size()));
      if (n <= 0)
        break;
      bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
  }

private:
  int fd_;
};

Bytes Frames(uint16_t acc, int count) {
  Bytes bytes;
  for (int i = 0; i < count; ++i)
    bytes.insert(bytes.end(), {'B', 0x03, 0xAF, 'A', static_cast<uint8_t>(acc >> 8),
                               static_cast<uint8_t>(acc & 0xFF)});
  return bytes;
}

TEST(EmulatorControl, FramesCarryTheOrientationAndStopAtTheirAllowance) {
  AltimeterEmulator emulator(EmulatorOptions{});
  ASSERT_TRUE(emulator.Start().ok());
  Line line(emulator.DevicePath());
  ASSERT_TRUE(line.ok());
  emulator.AllowFrames(0);
  line.Send('a');
  emulator.SetOrientation(Orientation::MinusOneG);
  emulator.AllowFrames(2);
  EXPECT_EQ(line.Read(12), Frames(424, 2));
  // Had a third frame gone out, it would arrive before these.
  emulator.SetOrientation(Orientation::PlusOneG);
  emulator.AllowFrames(1);
  EXPECT_EQ(line.Read(6), Frames(600, 1));
  emulator.SetOrientation(Orientation::ZeroG);
  emulator.AllowFrames(1);
  EXPECT_EQ(line.Read(6), Frames(512, 1));
  // CR ends the stream with the prompt.
  emulator.AllowFrames(0);
  line.Send('\r');
  EXPECT_EQ(line.Read(1), Bytes{'>'});
}

TEST(EmulatorControl, ControlLinesTurnMeterAndShow) {
  AltimeterEmulator emulator(EmulatorOptions{});
  EXPECT_EQ(emulator.AccReading(), 500); // lying on the pad until turned
  struct Case {
    const char* line;
    std::string reply;
    uint16_t acc;
    long frames;
  };
  const Case cases[] = {
      {"orient -1", "orientation -1 g", 424, -1},
      {"  orient   +1 ", "orientation +1 g", 600, -1},
      {"orient 0", "orientation 0 g", 512, -1},
      {"orient 2", "orient takes +1, 0 or -1, not 2", 512, -1},
      {"frames 64", "frames: 64 more", 512, 64},
      {"frames -3", "frames takes a count of frames or all, not -3", 512, 64},
      {"frames all", "frames: all", 512, -1},
      {"", "", 512, -1},
      {"turn",
       "unknown control line \"turn\": use orient +1|0|-1, frames N|all or memory "
       "ADDRESS [COUNT]",
       512, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplyControlLine(emulator, c.line), c.reply) << c.line;
    EXPECT_EQ(emulator.AccReading(), c.acc) << c.line;
    EXPECT_EQ(emulator.FramesAllowed(), c.frames) << c.line;
  }
  emulator.SetMemory(0x14, 0x00);
  emulator.SetMemory(0x15, 0x6A);
  EXPECT_EQ(ApplyControlLine(emulator, "memory 0x14 3"), "memory 0x14: 00 6A FF");
  EXPECT_EQ(ApplyControlLine(emulator, "memory 21"), "memory 0x15: 6A");
  EXPECT_EQ(ApplyControlLine(emulator, "memory 0xFF 2"),
            "memory takes a count that stays within the 256 bytes, not 2");
  EXPECT_EQ(ApplyControlLine(emulator, "memory 256"),
            "memory takes an address from 0 to 255 (or 0x00 to 0xFF), not 256");
}

} // namespace
} // namespace kavro::sim
