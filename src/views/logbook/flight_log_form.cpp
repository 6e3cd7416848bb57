/*
 * Runs the Flight Log window. The logbook's flights go into model_, which filter_ narrows and
 * sorts for FlightsGrid. The open logbook is fetched through logbook_ at each use and may be null;
 * problem_ then gives the text shown. Cell edits reach the logbook through the writer the model is
 * given. Selections are mapped from filter_ rows back to model_ rows to find file paths for the
 * open and compare signals. A scan job reports progress and, when finished, the table is read
 * again and any skipped files are listed.
 */
#include "views/logbook/flight_log_form.h"

#include <algorithm>
#include <iterator>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/file_io.h"

namespace kavro {
namespace {

// The text may carry an & for a keyboard shortcut, so the accessible name is given on its own as a
// full phrase.
QPushButton* Button(const char* text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setAccessibleName(QString::fromLatin1(name));
  return button;
}

// A CSV field, quoted when it holds a comma, a quote or a line end.
std::string CsvField(const QString& text) {
  // Plain text is returned unchanged. For example, He said "hi" becomes "He said ""hi""" and Black
  // Rock, NV becomes "Black Rock, NV".
  std::string field = text.toStdString();
  if (field.find_first_of(",\"\n\r") == std::string::npos)
    return field;
  std::string quoted = "\"";
  for (char c : field)
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

} // namespace

// filter_ is built over model_, so model_ has to be declared, and so constructed, before it.
TFlightLogForm::TFlightLogForm(UserDialogs& dialogs, std::function<logbook::Logbook*()> logbook,
                               std::function<std::string()> problem, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), logbook_(std::move(logbook)),
      problem_(std::move(problem)), model_(this), filter_(model_, this) {
  setWindowTitle(QStringLiteral("Flight Log"));
  setObjectName(QStringLiteral("FlightLogForm"));
  SearchEdit = new QLineEdit(this);
  SearchEdit->setPlaceholderText(QStringLiteral("Search rocket, date, place, motor, tags, notes"));
  SearchEdit->setAccessibleName(QStringLiteral("Search flights"));
  SearchEdit->setClearButtonEnabled(true);
  // The clear button is a control of its own: named, and reached by Tab.
  if (auto* clear = SearchEdit->findChild<QToolButton*>()) {
    clear->setAccessibleName(QStringLiteral("Clear the search"));
    clear->setFocusPolicy(Qt::TabFocus);
  }
  FlightsGrid = new QTableView(this);
  FlightsGrid->setAccessibleName(QStringLiteral("Flights"));
  FlightsGrid->setModel(&filter_);
  // The sort uses filter_'s sort role, Qt::UserRole, so each column orders by the model's UserRole
  // data rather than its shown text. The table opens sorted by date, oldest first.
  FlightsGrid->setSortingEnabled(true);
  FlightsGrid->sortByColumn(LogbookTableModel::kDate, Qt::AscendingOrder);
  FlightsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Extended selection lets several rows be picked for Compare.
  FlightsGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Whether a cell actually edits is left to the model's flags. The double-click handler below
  // opens the flight only where a cell is not editable.
  FlightsGrid->setEditTriggers(QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
  FlightsGrid->verticalHeader()->hide();
  FlightsGrid->setWordWrap(false);
  FlightsGrid->setTextElideMode(Qt::ElideMiddle); // a file's name matters more than its folder
  // The row height follows the font, plus 8 pixels; changeEvent sets it again when the font
  // changes.
  FlightsGrid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  FlightsGrid->horizontalHeader()->setStretchLastSection(true);
  // Runs after setModel, since the header's size hints need the model's column headings.
  SizeColumns();
  OpenButton = Button("&Open", "Open the selected flight", this);
  CompareButton = Button("&Compare", "Compare the selected flights on one graph", this);
  ExportButton = Button("&Export CSV...", "Export the table as CSV", this);
  RefreshButton = Button("&Refresh", "Read the logbook again", this);
  StatusLabel = new QLabel(this);
  StatusLabel->setAccessibleName(QStringLiteral("Logbook status"));
  ScanProgress = new QProgressBar(this);
  ScanProgress->setAccessibleName(QStringLiteral("Folder scan progress"));
  ScanProgress->hide();
  CancelScanButton = Button("Cancel Scan", "Cancel the folder scan", this);
  CancelScanButton->hide();
  // A toggle: its state, pressed or not, says whether the list is shown.
  SkippedButton = Button("", "List of the skipped files", this);
  SkippedButton->setCheckable(true);
  SkippedButton->hide();
  SkippedList = new QListWidget(this);
  SkippedList->setAccessibleName(QStringLiteral("Files the last scan skipped, with the reasons"));
  SkippedList->hide();

  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {OpenButton, CompareButton, ExportButton, RefreshButton})
    buttons->addWidget(button);
  buttons->addStretch();
  buttons->addWidget(ScanProgress);
  buttons->addWidget(CancelScanButton);
  buttons->addWidget(SkippedButton);
  buttons->addWidget(StatusLabel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SearchEdit);
  layout->addWidget(FlightsGrid, 3);
  layout->addWidget(SkippedList, 1);
  layout->addLayout(buttons);
  resize(1000, 520);

  // Called when a cell is edited. The tags column goes to SetTags and any other column to
  // SetNotes. Without an open logbook, the edit fails with problem_'s text.
  model_.SetWriter([this](int64_t id, LogbookTableModel::Column column, const std::string& text) {
    logbook::Logbook* logbook = logbook_();
    if (!logbook)
      return Status::Fail(problem_());
    return column == LogbookTableModel::kTags ? logbook->SetTags(id, text)
                                              : logbook->SetNotes(id, text);
  });
  connect(SearchEdit, &QLineEdit::textChanged, this, &TFlightLogForm::SetSearch);
  connect(OpenButton, &QPushButton::clicked, this, &TFlightLogForm::OpenButtonClick);
  connect(CompareButton, &QPushButton::clicked, this, &TFlightLogForm::CompareButtonClick);
  connect(ExportButton, &QPushButton::clicked, this, &TFlightLogForm::ExportButtonClick);
  connect(RefreshButton, &QPushButton::clicked, this, &TFlightLogForm::Refresh);
  // A double-click on notes or tags edits them; anywhere else it opens.
  connect(FlightsGrid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (!(filter_.flags(index) & Qt::ItemIsEditable))
      OpenButtonClick();
  });
  // A write that failed leaves a writeProblem on the model, and ShowCount puts that in the status
  // line in place of the count.
  connect(&model_, &LogbookTableModel::dataChanged, this, &TFlightLogForm::ShowCount);
  connect(CancelScanButton, &QPushButton::clicked, &scan_, &LogbookScanJob::Cancel);
  // StartScan sets the range to 0..0, which shows a busy bar until the first progress report gives
  // the real total.
  connect(&scan_, &LogbookScanJob::progress, this,
          [this](int done, int total, const QString& path) {
            ScanProgress->setMaximum(total);
            ScanProgress->setValue(done);
            StatusLabel->setText(path);
          });
  // Refresh is called first because it writes the count to the status line; the scan summary then
  // replaces it.
  connect(&scan_, &LogbookScanJob::finished, this,
          [this](const QString& summary, const QStringList& skipped) {
            ScanProgress->hide();
            CancelScanButton->hide();
            Refresh();
            StatusLabel->setText(summary);
            ShowSkipped(skipped);
          });
  connect(SkippedButton, &QPushButton::toggled, this, [this](bool shown) {
    SkippedList->setVisible(shown);
    // Keeps Show or Hide in the text in step with the pressed state.
    SkippedButton->setText(SkippedButtonText());
  });
}

void TFlightLogForm::SizeColumns() {
  // Wide enough for the heading and a typical entry in the window's font;
  // the notes take what is left.
  const char* const typical[] = {"Wild Goose Mk II",
                                 "2026-12-31",
                                 "Black Rock Desert",
                                 "K1100T-14",
                                 "12345.6",
                                 "1234.5",
                                 "123.4",
                                 "123.4",
                                 "200",
                                 "/home/flyer/flights/wild-goose-3.kdf",
                                 "L2, club",
                                 ""};
  // One sample per column, so adding a column fails to compile until a sample is added here.
  static_assert(std::size(typical) == LogbookTableModel::kColumnCount);
  const QFontMetrics metrics = FlightsGrid->fontMetrics();
  const int padding = metrics.horizontalAdvance(QStringLiteral("MM"));
  QHeaderView& header = *FlightsGrid->horizontalHeader();
  // Each width is the larger of the header's hint and the sample plus two M's. The empty last
  // sample leaves the notes at their heading width before the stretch.
  for (int column = 0; column < LogbookTableModel::kColumnCount; ++column)
    FlightsGrid->setColumnWidth(
        column, std::max(header.sectionSizeHint(column),
                         metrics.horizontalAdvance(QLatin1String(typical[column])) + padding));
}

void TFlightLogForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A font change invalidates both the row height and the widths taken from the old font.
  if (event->type() == QEvent::FontChange) {
    FlightsGrid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    SizeColumns();
  }
}

QString TFlightLogForm::SkippedButtonText() const {
  // Three files while pressed read "Hide 3 Skipped Files"; one file while not pressed reads "Show
  // 1 Skipped File".
  const QString files = skipped_.size() == 1
                            ? QStringLiteral("1 Skipped File")
                            : QStringLiteral("%1 Skipped Files").arg(skipped_.size());
  return (SkippedButton->isChecked() ? QStringLiteral("Hide ") : QStringLiteral("Show ")) + files;
}

void TFlightLogForm::ShowSkipped(const QStringList& skipped) {
  skipped_ = skipped;
  SkippedList->clear();
  for (const QString& line : skipped) {
    // A long path pushes the reason out of sight: the tip shows it whole.
    auto* item = new QListWidgetItem(line, SkippedList);
    item->setToolTip(line);
  }
  // The button and list appear, pressed and open, only when something was skipped. An empty list
  // hides both.
  SkippedButton->setVisible(!skipped.isEmpty());
  SkippedButton->setChecked(!skipped.isEmpty());
  SkippedList->setVisible(!skipped.isEmpty());
  // setChecked emits toggled only when the state changes, so the text is also set here for a scan
  // whose pressed state stays the same while the count changes.
  SkippedButton->setText(SkippedButtonText());
}

void TFlightLogForm::StartScan(const std::vector<std::string>& folders) {
  logbook::Logbook* logbook = logbook_();
  if (!logbook) {
    StatusLabel->setText(QString::fromStdString(problem_()));
    return;
  }
  // When the job refuses to start, the form is left as it was.
  if (!scan_.Start(logbook->path(), folders))
    return;
  ScanProgress->setRange(0, 0);
  ScanProgress->show();
  CancelScanButton->show();
  StatusLabel->setText(QStringLiteral("Scanning..."));
}

void TFlightLogForm::Refresh() {
  logbook::Logbook* logbook = logbook_();
  std::vector<logbook::LoggedFlight> flights;
  // Without a logbook, status starts as the problem and the model gets an empty list, so the table
  // is cleared.
  Status status = logbook ? Status::Ok() : Status::Fail(problem_());
  if (logbook)
    flights = logbook->List({}, status);
  model_.SetFlights(std::move(flights));
  if (!status.ok())
    StatusLabel->setText(QString::fromStdString(status.error));
  else
    ShowCount();
}

void TFlightLogForm::ShowCount() {
  // A pending write problem takes the place of the count until the next ShowCount finds none.
  if (!model_.writeProblem().isEmpty()) {
    StatusLabel->setText(model_.writeProblem());
    return;
  }
  // For example, a search that leaves 5 of 40 logged flights reads "5 of 40 flights".
  StatusLabel->setText(
      QStringLiteral("%1 of %2 flights").arg(filter_.rowCount()).arg(model_.rowCount()));
}

// Callable from outside the form: text that differs from the box is put in the box first, and
// textChanged calls back here with equal text, so the filter is applied once.
void TFlightLogForm::SetSearch(const QString& text) {
  if (SearchEdit->text() != text)
    SearchEdit->setText(text); // comes back here through textChanged
  else {
    filter_.SetSearch(text);
    ShowCount();
  }
}

QStringList TFlightLogForm::SelectedPaths() const {
  QStringList paths;
  for (const QModelIndex& index : FlightsGrid->selectionModel()->selectedRows()) {
    // Rows are in filter_ order, so each is mapped back to its model_ row before the flight is
    // looked up.
    const logbook::LoggedFlight& flight = model_.flight(filter_.mapToSource(index).row());
    // Flights with no path, or whose file is marked missing, are left out, so paths can be fewer
    // than the selected rows.
    if (!flight.path().empty() && !flight.missing())
      paths << QString::fromStdString(flight.path());
  }
  return paths;
}

void TFlightLogForm::OpenButtonClick() {
  const QStringList paths = SelectedPaths();
  // Only the first usable path is opened, even when several rows are selected.
  if (!paths.isEmpty())
    emit openFlightRequested(paths.front());
}

void TFlightLogForm::CompareButtonClick() {
  const QStringList paths = SelectedPaths();
  // Two usable paths are needed; selected rows whose files are missing do not count.
  if (paths.size() >= 2)
    emit compareRequested(paths);
  else
    StatusLabel->setText(QStringLiteral("Select two or more flights whose files are there"));
}

std::string TFlightLogForm::TableCsv() const {
  std::string csv;
  for (int column = 0; column < LogbookTableModel::kColumnCount; ++column)
    csv += (column ? "," : "") +
           CsvField(model_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
  csv += '\n';
  for (int row = 0; row < filter_.rowCount(); ++row) {
    for (int column = 0; column < LogbookTableModel::kColumnCount; ++column)
      csv += (column ? "," : "") + CsvField(filter_.index(row, column).data().toString());
    csv += '\n';
  }
  return csv;
}

void TFlightLogForm::ExportButtonClick() {
  const QString path =
      dialogs_.SaveFile({QStringLiteral("Comma Separated Values (*.csv)|*.csv|All Files (*.*)|*.*"),
                         QStringLiteral(".csv"), QString(), true});
  // An empty path means the dialog was cancelled, and nothing is written.
  if (path.isEmpty())
    return;
  if (const Status written = WriteFileAtomically(path.toStdString(), TableCsv()); !written.ok())
    dialogs_.Tell(QString::fromStdString(written.error), QStringLiteral("Export Error"),
                  MessageIcon::Error);
}

} // namespace kavro
