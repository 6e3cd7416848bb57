#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/status.h"
#include "link/altimeter_link.h"
#include "link/link_watch.h"
#include "link/transaction_recorder.h"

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
  // What the command under way, or the last one, did.
  TransactionRecorder transactions;

  const TransactionOutcome& command() const { return transactions.Latest(); }
};

// One connection of the kavro tool to an altimeter: the link, and the
// waiting of a command for what the engine reports.
class LinkSession : private AltimeterListener {
public:
  LinkSession(std::chrono::seconds silenceLimit, std::string tracePath);
  ~LinkSession() override;

  // Opens the port and brings the link to Ready.
  Status Connect(const std::string& port);
  // Waits until done(events) holds. Fails when the engine reports a
  // failure, when the altimeter hangs up, when no byte arrived for the
  // silence limit, or when the link's wait passed its deadline (LinkWatch);
  // onWake runs now and then while waiting (progress).
  Status WaitUntil(const std::function<bool(const LinkEvents&)>& done,
                   const std::string& waitingFor,
                   const std::function<void(const LinkEvents&)>& onWake = {});
  // Waits until the link is Ready after a command.
  Status WaitReady(const std::string& waitingFor);

  TVORN2& engine() { return link_.engine(); }
  // The altimeter's version and pyro replies.
  const AltimeterReplies& replies() { return link_.replies(); }
  // Runs f on the events under the lock.
  void WithEvents(const std::function<void(LinkEvents&)>& f);
  // Closes the port and writes the trace file, if one was asked for.
  Status Finish();

private:
  void Changed(const std::function<void()>& change);

  void LinkStateChanged(LinkState state) override;
  void PortClosed() override;
  void BaroValue(const BaroReading& reading) override;
  void AccValue(int32_t counts) override;
  void VersionReplyStored() override;
  void PyroReplyStored() override;
  void DownloadProgress(int32_t position, int32_t maximum) override;
  void DownloadFinished(std::unique_ptr<DownloadedFlight> flight) override;
  void DownloadFailed(const std::string& why) override;
  void MemoryWriteAnswered(uint8_t address, bool matched) override;
  void MemoryReadDisagreed(uint8_t address, uint8_t first, uint8_t second) override;
  void MemoryByteRead(uint8_t address, uint8_t value) override;
  void ProfileRead(int32_t profileNumber, const Profile& profile) override;
  void TelemetryChannelRead(int32_t channel) override;
  void LatchTimesRead(const std::array<float, 4>& seconds) override;

  LinkWatch watch_; // used by the waiting command's thread alone
  std::mutex mutex_;
  std::condition_variable changed_;
  LinkEvents events_;
  LinkState state_ = LinkState::Idle;
  AltimeterLink link_{*this};
};

} // namespace kavro::cli
