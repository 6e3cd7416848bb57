#pragma once

#include <array>
#include <cstdint>

#include <QStringList>
#include <QTableWidget>

#include "core/rocket_db.h"
#include "ui/settings.h"

class QFocusEvent;

namespace kavro {

// The motor table of the flight information window: a header row of ten
// column titles over fourteen rows of free text that the program keeps but
// never reads. Grid row 0 is the header; rows 1 to 14 are the table's rows
// 0 to 13. Cells are edited in place, Tab moves from cell to cell, and the
// columns are resized by dragging the header.
class MotorsGrid : public QTableWidget {
  Q_OBJECT

public:
  static constexpr int kColumnCount = 10;
  static constexpr int kGridRowCount = RocketDB::kMotorRowCount; // with the header row
  using ColumnWidths = std::array<int32_t, kColumnCount>;
  // The widths the table has before the settings are applied.
  static constexpr ColumnWidths kInitialWidths = AppSettings::kInitialMotorColumnWidths;

  explicit MotorsGrid(QWidget* parent = nullptr);

  // The header row's titles, written when the window is created.
  void WriteHeaderRow();
  QStringList HeaderRow() const;

  // The ten cells of grid row 1 to 14, left to right.
  QStringList RowCells(int gridRow) const;
  // Fills grid row 1 to 14 from lines: one line per cell, cells without a
  // line left empty, lines beyond the tenth ignored.
  void SetRowCells(int gridRow, const StringList& lines);
  QString Cell(int column, int gridRow) const;
  void SetCell(int column, int gridRow, const QString& text);

  void SetColumnWidths(const ColumnWidths& widths);
  ColumnWidths ColumnWidthsInUse() const;

  // Ends an edit in progress, keeping what was typed, so that it is stored.
  void CommitOpenEditor();

signals:
  // The user moved into the table (click or keyboard).
  void entered();
  // The user dragged a column's edge, or a width was applied.
  void columnResized(int column, int width);

protected:
  void focusInEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;

private:
  int StartingWidth(int column) const;
};

} // namespace kavro
