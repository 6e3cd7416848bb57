#pragma once

#include <array>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>

#include "link/altimeter_listener.h"
#include "link/transaction_recorder.h"

namespace kavro {

// Brings the altimeter engine's effects to the GUI thread as signals, in the
// order the engine reports them. Each signal is emitted on the GUI thread. Every effect is queued,
// even one reported on the GUI thread itself: the engine reports inside its lock, and a slot run
// there that asked the engine anything would deadlock. On the GUI thread the effects also feed a
// TransactionRecorder, which says what each command did (transactionFinished).
class QtAltimeterListener : public QObject, public AltimeterListener {
  Q_OBJECT

public:
  explicit QtAltimeterListener(QObject* parent = nullptr);

  void StatusTextChanged(int index, const std::string& text) override;
  void ReadyLightChanged(uint32_t color) override;
  void LinkStateChanged(LinkState state) override;
  void PortClosed() override;
  void RefusalShown() override;
  void SensorWindowShown(bool shown) override;
  void BaroValue(const BaroReading& reading) override;
  void AccValue(int32_t counts) override;
  void VersionReplyStored() override;
  void PyroReplyStored() override;
  void DownloadStarted() override;
  void DownloadProgress(int32_t position, int32_t maximum) override;
  void DownloadFinished(std::unique_ptr<DownloadedFlight> flight) override;
  void DownloadFailed(const std::string& why) override;
  void MemoryWriteAnswered(uint8_t address, bool matched) override;
  void MemoryReadDisagreed(uint8_t address, uint8_t first, uint8_t second) override;
  void MemoryByteRead(uint8_t address, uint8_t value) override;
  void ProfileRead(int32_t profileNumber, const Profile& profile) override;
  void TelemetryChannelRead(int32_t channel) override;
  void LatchTimesRead(const std::array<float, 4>& seconds) override;

  // The last status texts and ready light the GUI thread was given, for a
  // window made after they came.
  const QString& LastStatusText(int index) const { return statusTexts_.at(index); }
  std::optional<uint32_t> LastReadyLight() const { return readyLight_; }

signals:
  void statusText(int index, const QString& text);
  void readyLight(uint32_t color);
  void linkState(kavro::LinkState state);
  void portClosed();
  void refusalShown();
  void sensorWindowShown(bool shown);
  void baroValue(const kavro::BaroReading& reading);
  void accValue(int counts);
  void versionReplyStored();
  void pyroReplyStored();
  void downloadStarted();
  void downloadProgress(int position, int maximum);
  void downloadFinished(std::shared_ptr<DownloadedFlight> flight);
  void downloadFailed(const QString& why);
  void memoryWriteAnswered(int address, bool matched);
  void memoryReadDisagreed(int address, int first, int second);
  void memoryByteRead(int address, int value);
  // A command ended: after the linkState signal of the state that ended it.
  void transactionFinished(const kavro::TransactionOutcome& outcome);

private:
  template <typename F> void OnGuiThread(F effect);

  TransactionRecorder recorder_; // used on the GUI thread alone
  std::array<QString, 3> statusTexts_;
  std::optional<uint32_t> readyLight_;
};

} // namespace kavro
