/*
 * Runs a logbook folder scan on a worker thread and reports it to the GUI thread by polling. Start
 * resets the shared state and launches Run, which opens its own logbook connection and records
 * each scan step under the mutex. The timer calls Poll, which emits progress and, once ended_ is
 * set, joins the thread, stops the timer and emits finished. Cancel only sets the flag handed to
 * ScanFolders; the destructor sets it too and joins.
 */
#include "views/logbook/logbook_scan_job.h"

namespace kavro {

LogbookScanJob::LogbookScanJob(QObject* parent) : QObject(parent) {
  // 33 ms gives about 30 progress reports a second.
  timer_.setInterval(33);
  connect(&timer_, &QTimer::timeout, this, &LogbookScanJob::Poll);
}

LogbookScanJob::~LogbookScanJob() {
  cancel_ = true;
  if (thread_.joinable())
    thread_.join();
}

bool LogbookScanJob::Start(const std::string& databasePath, std::vector<std::string> folders) {
  if (running())
    return false;
  // ended_ must be false before the thread starts, or the first Poll would join the new thread at
  // once and report the last scan's end.
  cancel_ = false;
  ended_ = false;
  done_ = 0;
  total_ = 0;
  skipped_.clear();
  thread_ = std::thread(&LogbookScanJob::Run, this, databasePath, std::move(folders));
  timer_.start();
  return true;
}

void LogbookScanJob::Cancel() {
  cancel_ = true;
}

void LogbookScanJob::Run(std::string databasePath, std::vector<std::string> folders) {
  Status status;
  auto logbook = logbook::Logbook::Open(databasePath, status);
  QString summary;
  if (logbook) {
    const logbook::ScanResult result = logbook::ScanFolders(
        *logbook, folders,
        [this](const logbook::ScanStep& step) {
          std::lock_guard lock(mutex_);
          currentPath_ = step.path;
          if (step.outcome == logbook::FileOutcome::Skipped)
            skipped_ << QString::fromStdString(step.path + ": " + step.reason);
          total_ = static_cast<int>(step.total);
          done_ = static_cast<int>(step.done);
        },
        &cancel_);
    status = result.status;
    summary = QStringLiteral("%1 added, %2 already in the logbook, %3 skipped")
                  .arg(result.added)
                  .arg(result.known)
                  .arg(result.skipped);
    if (result.cancelled)
      summary += QStringLiteral(" (cancelled)");
  }
  std::lock_guard lock(mutex_);
  // If the logbook could not be opened, summary is still empty and the text shown is whatever
  // error Open left in status.
  summary_ = status.ok() ? summary : QString::fromStdString(status.error);
  // Set last, under the lock, so Poll reads summary_ and skipped_ only once they are complete.
  ended_ = true;
}

void LogbookScanJob::Poll() {
  if (!running())
    return;
  QString path;
  {
    std::lock_guard lock(mutex_);
    path = QString::fromStdString(currentPath_);
  }
  emit progress(done_, total_, path);
  if (!ended_)
    return;
  // The join also makes running() false, so later ticks before the timer stops return at once.
  thread_.join();
  timer_.stop();
  QStringList skipped;
  QString summary;
  {
    std::lock_guard lock(mutex_);
    skipped = skipped_;
    summary = summary_;
  }
  emit finished(summary, skipped);
}

} // namespace kavro
