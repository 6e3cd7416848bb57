#include "views/analysis/motors_grid.h"

#include <algorithm>

#include <QFocusEvent>
#include <QHeaderView>

namespace kavro {

namespace {

const char* const kColumnTitles[MotorsGrid::kColumnCount] = {
    "#", "Length", "Weight", "Dia", "Case", "ProType", "ProWgt", "#Grains", "Grain Cfg", "Notes"};

// A column can be dragged this narrow, and no narrower, so that the
// settings' default of 15 pixels is kept as it is.
constexpr int kNarrowestColumn = 8;

// A cell that a screen reader names by its column and row, and by what it
// holds, so that an empty cell is announced too.
class MotorCell : public QTableWidgetItem {
public:
  QTableWidgetItem* clone() const override { return new MotorCell(*this); }

  QVariant data(int role) const override {
    if (role != Qt::AccessibleTextRole || !tableWidget())
      return QTableWidgetItem::data(role);
    const QTableWidgetItem* title = tableWidget()->horizontalHeaderItem(column());
    const QString where =
        QStringLiteral("%1, row %2").arg(title ? title->text() : QString()).arg(row() + 1);
    const QString content = text();
    return content.isEmpty() ? where + QStringLiteral(", empty")
                             : where + QStringLiteral(": ") + content;
  }
};

} // namespace

MotorsGrid::MotorsGrid(QWidget* parent) : QTableWidget(kGridRowCount - 1, kColumnCount, parent) {
  setItemPrototype(new MotorCell);
  for (int row = 0; row < rowCount(); ++row)
    for (int column = 0; column < kColumnCount; ++column)
      setItem(row, column, new MotorCell);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  QHeaderView* header = horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setMinimumSectionSize(kNarrowestColumn);
  header->setStretchLastSection(false);
  header->setHighlightSections(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  setTabKeyNavigation(true);
  setWordWrap(false);
  for (int column = 0; column < kColumnCount; ++column)
    setColumnWidth(column, kInitialWidths[column]);
  connect(header, &QHeaderView::sectionResized, this,
          [this](int column, int, int width) { emit columnResized(column, width); });
}

void MotorsGrid::WriteHeaderRow() {
  QStringList titles;
  for (const char* title : kColumnTitles)
    titles << QString::fromLatin1(title);
  setHorizontalHeaderLabels(titles);
  for (int column = 0; column < kColumnCount; ++column)
    if (columnWidth(column) == kInitialWidths[column])
      setColumnWidth(column, StartingWidth(column));
}

// The starting widths were chosen in pixels for a smaller font than most
// desktops have now: a column at its starting width widens to show its
// whole title. A width the user chose stays as it is.
int MotorsGrid::StartingWidth(int column) const {
  return std::max(kInitialWidths[column], horizontalHeader()->sectionSizeHint(column));
}

QStringList MotorsGrid::HeaderRow() const {
  QStringList titles;
  for (int column = 0; column < kColumnCount; ++column) {
    const QTableWidgetItem* title = horizontalHeaderItem(column);
    titles << (title ? title->text() : QString());
  }
  return titles;
}

QString MotorsGrid::Cell(int column, int gridRow) const {
  const QTableWidgetItem* cell = item(gridRow - 1, column);
  return cell ? cell->text() : QString();
}

void MotorsGrid::SetCell(int column, int gridRow, const QString& text) {
  item(gridRow - 1, column)->setText(text);
}

QStringList MotorsGrid::RowCells(int gridRow) const {
  QStringList cells;
  for (int column = 0; column < kColumnCount; ++column)
    cells << Cell(column, gridRow);
  return cells;
}

void MotorsGrid::SetRowCells(int gridRow, const StringList& lines) {
  for (int column = 0; column < kColumnCount; ++column)
    SetCell(column, gridRow,
            column < static_cast<int>(lines.size()) ? QString::fromStdString(lines[column])
                                                    : QString());
}

void MotorsGrid::SetColumnWidths(const ColumnWidths& widths) {
  for (int column = 0; column < kColumnCount; ++column)
    setColumnWidth(column, widths[column] == kInitialWidths[column]
                               ? StartingWidth(column)
                               : std::max(widths[column], kNarrowestColumn));
}

MotorsGrid::ColumnWidths MotorsGrid::ColumnWidthsInUse() const {
  ColumnWidths widths{};
  for (int column = 0; column < kColumnCount; ++column)
    widths[column] = columnWidth(column);
  return widths;
}

void MotorsGrid::CommitOpenEditor() {
  if (state() != QAbstractItemView::EditingState)
    return;
  if (QWidget* editor = indexWidget(currentIndex())) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

void MotorsGrid::focusInEvent(QFocusEvent* event) {
  QTableWidget::focusInEvent(event);
  // Coming back to the window is not moving into the table.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
    emit entered();
}

bool MotorsGrid::focusNextPrevChild(bool next) {
  // Tab past the last cell, or Shift+Tab before the first, leaves the table
  // instead of going round it again, so that the keyboard reaches the rest
  // of the window.
  const bool atEnd = next ? currentRow() == rowCount() - 1 && currentColumn() == columnCount() - 1
                          : currentRow() <= 0 && currentColumn() <= 0;
  if (atEnd && state() != QAbstractItemView::EditingState)
    return QWidget::focusNextPrevChild(next);
  return QTableWidget::focusNextPrevChild(next);
}

} // namespace kavro
