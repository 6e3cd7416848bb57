#pragma once

#include <memory>

#include <QObject>
#include <QString>

#include "link/altimeter_listener.h"

namespace kavro {

// Brings the altimeter engine's effects to the GUI thread as signals, in the
// order the engine reports them. Every effect is queued, even one reported
// on the GUI thread itself: the engine reports inside its lock, and a slot
// run there that asked the engine anything would deadlock.
class QtAltimeterListener : public QObject, public AltimeterListener {
  Q_OBJECT

public:
  explicit QtAltimeterListener(QObject* parent = nullptr);

  void StatusTextChanged(int index, const std::string& text) override;
  void DownloadStarted() override;
  void DownloadFinished(std::unique_ptr<DownloadedFlight> flight) override;
  void DownloadFailed(const std::string& why) override;

signals:
  void statusText(int index, const QString& text);
  void downloadStarted();
  void downloadFinished(std::shared_ptr<DownloadedFlight> flight);
  void downloadFailed(const QString& why);

private:
  template <typename F> void OnGuiThread(F effect);
};

} // namespace kavro
