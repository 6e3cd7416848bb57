#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/rocket_db.h"
#include "core/status.h"
#include "link/serial_event.h"
#include "link/vorn2.h"

namespace kavro::cli {

// What the engine reported, as the command-line tool keeps it.
struct LinkEvents {
  bool hungUp = false;
  int32_t progress = 0;
  int32_t progressMaximum = 0;
  std::unique_ptr<DownloadedFlight> flight;
  std::string failure;
  std::vector<BaroReading> baro;
  std::vector<int32_t> acc;
  bool versionStored = false;
  bool pyroStored = false;
  bool profileRead = false;
  Profile profile;
  bool channelRead = false;
  int32_t channel = 0;
  bool latchRead = false;
  std::array<float, 4> latchTimes{};
  std::vector<uint8_t> refusedAddresses; // writes answered "N"
  int32_t writesAnswered = 0;
};

// One connection of the kavro tool to an altimeter: the serial port, the
// engine, a listener that wakes the waiting command, and the byte trace.
class LinkSession : private AltimeterListener {
public:
  LinkSession(RocketDB& db, std::chrono::seconds silenceLimit, std::string tracePath);
  ~LinkSession() override;

  // Opens the port and brings the link to Ready.
  Status Connect(const std::string& port);
  // Waits until done(events) holds. Fails when the altimeter hangs up, or
  // when no byte arrived for the silence limit (stall(events) then says
  // what to report); onWake runs now and then while waiting (progress).
  Status WaitUntil(const std::function<bool(const LinkEvents&)>& done,
                   const std::string& waitingFor,
                   const std::function<void(const LinkEvents&)>& onWake = {});
  // Waits until the link is Ready after a command.
  Status WaitReady(const std::string& waitingFor);

  TVORN2& engine() { return engine_; }
  // Runs f on the events under the lock.
  void WithEvents(const std::function<void(LinkEvents&)>& f);
  // Writes the trace file, if one was asked for.
  Status Finish();

private:
  class TracingOutput : public ByteOutput {
  public:
    explicit TracingOutput(LinkSession& session) : session_(session) {}
    int32_t sendData(const uint8_t* data, int32_t length) override;

  private:
    LinkSession& session_;
  };

  void Trace(char direction, const uint8_t* bytes, int32_t length);
  void Changed(const std::function<void()>& change);

  void LinkStateChanged(int32_t state) override;
  void BaroValue(const BaroReading& reading) override;
  void AccValue(int32_t counts) override;
  void VersionReplyStored() override;
  void PyroReplyStored() override;
  void DownloadProgress(int32_t position, int32_t maximum) override;
  void DownloadFinished(std::unique_ptr<DownloadedFlight> flight) override;
  void DownloadFailed(const std::string& why) override;
  void MemoryWriteAnswered(uint8_t address, bool matched) override;
  void ProfileRead(int32_t profileNumber, const Profile& profile) override;
  void TelemetryChannelRead(int32_t channel) override;
  void LatchTimesRead(const std::array<float, 4>& seconds) override;

  std::chrono::seconds silenceLimit_;
  std::string tracePath_;
  std::mutex mutex_;
  std::condition_variable changed_;
  LinkEvents events_;
  int32_t state_ = -1;
  std::chrono::steady_clock::time_point lastByte_;
  std::chrono::steady_clock::time_point start_;
  std::string trace_;
  Tserial_event port_;
  TracingOutput output_{*this};
  TVORN2 engine_;
};

} // namespace kavro::cli
