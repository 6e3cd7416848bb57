#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QObject>
#include <QString>
#include <QTimer>

#include "logbook/folder_scan.h"

namespace kavro {

// A folder scan on a thread of its own, with its own connection to the
// logbook, so that the window never waits for it. Progress is kept in
// atomics and shown by a timer on the GUI thread (about 30 times a second,
// however fast files go by); Poll does the same at once.
class LogbookScanJob : public QObject {
  Q_OBJECT

public:
  explicit LogbookScanJob(QObject* parent = nullptr);
  ~LogbookScanJob() override; // cancels a running scan and waits for it

  // False when a scan is running already.
  bool Start(const std::string& databasePath, std::vector<std::string> folders);
  void Cancel();
  bool running() const { return thread_.joinable(); }
  // Reports progress, and the end once the thread has finished.
  void Poll();

signals:
  void progress(int done, int total, const QString& path);
  // What the scan did ("12 added, 3 already in the logbook, 1 skipped"), or
  // why it stopped; skipped lists "path: reason" per file.
  void finished(const QString& summary, const QStringList& skipped);

private:
  void Run(std::string databasePath, std::vector<std::string> folders);

  std::thread thread_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> ended_{false};
  std::atomic<int> done_{0};
  std::atomic<int> total_{0};
  std::mutex mutex_; // guards what follows
  std::string currentPath_;
  QStringList skipped_;
  QString summary_;
  QTimer timer_;
};

} // namespace kavro
