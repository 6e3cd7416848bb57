/*
 * Serves a flight record's samples to a table view, as raw integer readings or as interpreted
 * values with three decimals. FillIfStale compares the record's raw-data stamp with the stamp of
 * the last fill and resets the model to the sample count. data and CellText then read the record's
 * series on each request, so only the row count and the stamp are held here. ValuesChanged asks
 * the view to format every cell again after values change in place.
 */
#include "app/data_grid_model.h"

#include <fmt/printf.h>

namespace kavro {

namespace {

// Header captions by column, one table per kind; column 0 is the time in both.
constexpr const char* kRawHeaders[DataGridModel::kColumnCount] = {"MET", "Acc(HI)", "Acc/Baro(LO)",
                                                                  "Baro(HI)", "State"};
constexpr const char* kInterpretedHeaders[DataGridModel::kColumnCount] = {
    "MET", "Acc(ft/s/s)", "Velocity(ft/s)", "Alt(ft)(Inertial)", "Alt(ft)(Barometric)"};

// Gives empty text where the series is shorter than the table, so a short series leaves blank
// cells instead of reading past its end.
QString Integer(const IntSeries& series, size_t i) {
  if (i >= series.size())
    return {};
  return QString::number(series[i]);
}

QString Fixed3(const FloatSeries& series, size_t i) {
  if (i >= series.size())
    return {};
  return QString::fromStdString(fmt::sprintf("%.3f", static_cast<double>(series[i])));
}

} // namespace

DataGridModel::DataGridModel(Kind kind, FlightDocument& document, QObject* parent)
    : QAbstractTableModel(parent), kind_(kind), document_(document) {}

bool DataGridModel::FillIfStale() {
  const RocketDB& db = document_.record();
  if (db.RawDataStamp == stamp_)
    return false;
  // The stamp is taken even for a flight without samples, so that stamp is not acted on again; the
  // call still returns true.
  stamp_ = db.RawDataStamp;
  // A flight without samples leaves the rows as they were.
  if (db.SampleCount > 0) {
    // A full reset rather than row inserts, because the row count may shrink as well as grow.
    beginResetModel();
    rows_ = db.SampleCount;
    endResetModel();
  }
  return true;
}

void DataGridModel::ValuesChanged() {
  // Covers every cell from (0, 0) to the last row and column, for the display role only.
  if (rows_ > 0)
    emit dataChanged(index(0, 0), index(rows_ - 1, kColumnCount - 1), {Qt::DisplayRole});
}

int DataGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int DataGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid())
    return {};
  if (role == Qt::DisplayRole)
    return CellText(index.row(), index.column());
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole)
    return {};
  if (orientation == Qt::Vertical)
    return section + 1;
  if (section < 0 || section >= kColumnCount)
    return {};
  return QString::fromLatin1(kind_ == Kind::Raw ? kRawHeaders[section]
                                                : kInterpretedHeaders[section]);
}

QString DataGridModel::CellText(int row, int column) const {
  // Before the first fill the rows below the header are empty.
  if (stamp_ == 0 || row < 0)
    return {};
  const RocketDB& db = document_.record();
  const auto i = static_cast<size_t>(row);
  if (column == 0) {
    if (row >= db.SampleCount)
      return {};
    // MET is worked out from the row: row 250 at a 0.004 s period gives 1.000.
    return QString::fromStdString(
        fmt::sprintf("%.3f", static_cast<double>(static_cast<float>(row) * db.SamplePeriod)));
  }
  if (kind_ == Kind::Raw) {
    switch (column) {
    case 1:
      return Integer(db.AccHi, i);
    case 2:
      return Integer(db.AccBaroLo, i);
    case 3:
      return Integer(db.BaroHi, i);
    case 4:
      return Integer(db.State, i);
    }
    return {};
  }
  switch (column) {
  case 1:
    return Fixed3(db.Acceleration, i);
  case 2:
    return Fixed3(db.Velocity, i);
  case 3:
    return Fixed3(db.InertialAltitude, i);
  case 4:
    return Fixed3(db.BaroAltitude, i);
  }
  return {};
}

} // namespace kavro
