#pragma once

#include <functional>
#include <string>

#include <QStringList>
#include <QWidget>

#include "ui/user_dialogs.h"
#include "views/logbook/logbook_filter.h"
#include "views/logbook/logbook_scan_job.h"
#include "views/logbook/logbook_table_model.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;

namespace kavro {

// The Flight Log window: every flight of the logbook in a table that sorts
// by any column and narrows to the words typed in the search box. A
// double-click opens a flight, Compare hands the selected ones to the graph,
// notes and tags are edited in place and written back at once, and the
// table as shown can be exported as CSV.
class TFlightLogForm : public QWidget {
  Q_OBJECT

public:
  // logbook gives the open logbook or null; problem says then why.
  TFlightLogForm(UserDialogs& dialogs, std::function<logbook::Logbook*()> logbook,
                 std::function<std::string()> problem, QWidget* parent = nullptr);

  // Reads the flights again from the logbook.
  void Refresh();
  void SetSearch(const QString& text);
  // Scans the folders into the logbook on a thread of its own, showing its
  // progress; the table is read again when it ends.
  void StartScan(const std::vector<std::string>& folders);
  LogbookScanJob& scanJob() { return scan_; }
  // The last scan's files that could not be read, "path: reason" each.
  const QStringList& skippedFiles() const { return skipped_; }

  // The table as shown (visible rows in their order, every column) as CSV.
  std::string TableCsv() const;

  QLineEdit* SearchEdit = nullptr;
  QTableView* FlightsGrid = nullptr;
  QPushButton* OpenButton = nullptr;
  QPushButton* CompareButton = nullptr;
  QPushButton* ExportButton = nullptr;
  QPushButton* RefreshButton = nullptr;
  QLabel* StatusLabel = nullptr;
  QProgressBar* ScanProgress = nullptr;
  QPushButton* CancelScanButton = nullptr;
  // After a scan that skipped files: shows or hides their list, each with
  // the reason it could not be read.
  QPushButton* SkippedButton = nullptr;
  QListWidget* SkippedList = nullptr;

  LogbookTableModel& model() { return model_; }
  LogbookFilter& filter() { return filter_; }

signals:
  // The user asked to open the flight in this file.
  void openFlightRequested(const QString& path);
  // The user asked to see these flights' files on one graph.
  void compareRequested(const QStringList& paths);

public slots:
  void OpenButtonClick();
  void CompareButtonClick();
  void ExportButtonClick();

protected:
  void changeEvent(QEvent* event) override;

private:
  QStringList SelectedPaths() const;
  // Column widths from the font: a larger desktop font widens them.
  void SizeColumns();
  void ShowSkipped(const QStringList& skipped);
  QString SkippedButtonText() const;
  void ShowCount();

  UserDialogs& dialogs_;
  std::function<logbook::Logbook*()> logbook_;
  std::function<std::string()> problem_;
  LogbookTableModel model_;
  LogbookFilter filter_;
  LogbookScanJob scan_;
  QStringList skipped_;
};

} // namespace kavro
