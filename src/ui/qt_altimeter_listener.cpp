#include "ui/qt_altimeter_listener.h"

namespace kavro {

QtAltimeterListener::QtAltimeterListener(QObject* parent) : QObject(parent) {}

template <typename F> void QtAltimeterListener::OnGuiThread(F effect) {
  QMetaObject::invokeMethod(this, std::move(effect), Qt::QueuedConnection);
}

void QtAltimeterListener::StatusTextChanged(int index, const std::string& text) {
  OnGuiThread([this, index, text = QString::fromStdString(text)] { emit statusText(index, text); });
}

void QtAltimeterListener::DownloadStarted() {
  OnGuiThread([this] { emit downloadStarted(); });
}

void QtAltimeterListener::DownloadFinished(std::unique_ptr<DownloadedFlight> flight) {
  std::shared_ptr<DownloadedFlight> shared = std::move(flight);
  OnGuiThread([this, shared] { emit downloadFinished(shared); });
}

void QtAltimeterListener::DownloadFailed(const std::string& why) {
  OnGuiThread([this, why = QString::fromStdString(why)] { emit downloadFailed(why); });
}

} // namespace kavro
