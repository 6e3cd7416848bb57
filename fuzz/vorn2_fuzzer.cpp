// Feeds arbitrary byte streams to the altimeter's receive engine. The first
// byte picks the command the link starts from, so every state sees random
// bytes; a byte 0xF0-0xFF met while the link is Ready starts another command.
// One met while the link is Idle (state -1, which ignores every byte) does
// what the calibration window's GO does, so the link goes on through the
// calibration positions 11 and 12 and back round.
#include <cstdint>
#include <cstdlib>

#include "link/byte_output.h"
#include "link/vorn2.h"

namespace {

class NullOutput : public kavro::ByteOutput {
public:
  int32_t sendData(const uint8_t*, int32_t length) override { return length == 0 ? -1 : 0; }
};

class ApplyingListener : public kavro::AltimeterListener {
public:
  explicit ApplyingListener(kavro::RocketDB& db) : db_(db) {}
  void DownloadFinished(std::unique_ptr<kavro::DownloadedFlight> flight) override {
    if (!flight || flight->records.size() != size_t{kavro::RocketDB::kMaxSampleCount} * 4)
      std::abort();
    kavro::ApplyDownload(*flight, db_);
  }

private:
  kavro::RocketDB& db_;
};

void StartCommand(kavro::TVORN2& engine, uint8_t pick) {
  switch (pick % 16) {
  case 0:
    engine.SendCommandByte('z');
    break;
  case 1:
    engine.StartRadioTest();
    break;
  case 2:
    engine.RequestPyroStatus();
    break;
  case 3:
    engine.RequestVersion();
    break;
  case 4:
    engine.StartDownload();
    break;
  case 5:
    engine.BeginSensorStream();
    break;
  case 6:
    engine.ReadProfile(1 + pick / 16 % 2);
    break;
  case 7:
    engine.WriteProfile(1 + pick / 16 % 2, kavro::Profile{200, 2, 1.5f, 70000, 900, 3, 0, -5, 923});
    break;
  case 8:
    engine.ReadTelemetryChannel();
    break;
  case 9:
    engine.WriteTelemetryChannel(pick % 7);
    break;
  case 10:
    engine.ReadLatchTimes();
    break;
  case 11:
    engine.WriteLatchTimes({0.25f, 1, 400, 2});
    break;
  case 12:
    engine.CalibrationStep();
    engine.CalibrationStep();
    break;
  case 13:
    engine.PeekMemory(pick);
    break;
  case 14:
    engine.PokeMemory(pick, pick / 16);
    break;
  default:
    engine.LinkUp(1);
    break;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  kavro::RocketDB db;
  kavro::AltimeterReplies replies;
  NullOutput output;
  ApplyingListener listener(db);
  kavro::TVORN2 engine(replies, output, listener);
  engine.LinkUp(1);
  engine.ReceiveByte('>');
  engine.ReceiveByte('>');
  StartCommand(engine, data[0]);
  for (size_t i = 1; i < size; ++i) {
    if (data[i] >= 0xF0 && engine.IsReady()) {
      StartCommand(engine, data[i]);
    } else if (data[i] >= 0xF0 && engine.GetLinkState() == kavro::LinkState::Idle) {
      engine.CalSampleCount = 0; // as the task timer does before GO is offered
      engine.CalibrationStep();
    } else {
      engine.ReceiveByte(data[i]);
    }
  }
  engine.LinkLost();
  return 0;
}
