#pragma once

#include <cstdint>

#include <QAbstractTableModel>

#include "ui/flight_document.h"

namespace kavro {

// A data table over the flight record: the raw samples or the interpreted
// values, one row per sample. Cells are formatted when the view asks for
// them, so a full flight is ready at once; only the row count is kept here.
class DataGridModel : public QAbstractTableModel {
  Q_OBJECT

public:
  enum class Kind { Raw, Interpreted };
  static constexpr int kColumnCount = 5;
  // Rows below the header before the first fill.
  static constexpr int kEmptyRows = 4;

  DataGridModel(Kind kind, FlightDocument& document, QObject* parent = nullptr);

  // Takes the record's flight when its raw-data stamp differs from the one
  // of the last fill; returns whether it did.
  bool FillIfStale();
  int32_t Stamp() const { return stamp_; }
  // The values of the held flight changed in place (a calibration nudge):
  // the rows shown are formatted again.
  void ValuesChanged();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The text of a cell below the header row; empty where the series has no
  // element for the row.
  QString CellText(int row, int column) const;

private:
  Kind kind_;
  FlightDocument& document_;
  int32_t stamp_ = 0;
  int rows_ = kEmptyRows;
};

} // namespace kavro
