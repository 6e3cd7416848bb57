#pragma once

#include <functional>
#include <vector>

#include <QAbstractTableModel>

#include "core/status.h"
#include "logbook/logbook.h"

namespace kavro {

// The logbook's flights as a table: one row per flight, numbers sorted as
// numbers (Qt::UserRole), notes and tags editable in place. An edit is
// handed to the writer first and shown only when it was written.
class LogbookTableModel : public QAbstractTableModel {
  Q_OBJECT

public:
  enum Column {
    kRocket,
    kDate,
    kLocation,
    kMotor,
    kApogee,
    kMaxVelocity,
    kDrogueRate,
    kMainRate,
    kRate,
    kFile,
    kTags,
    kNotes,
    kColumnCount
  };
  // Writes notes (column kNotes) or tags (kTags) of a flight.
  using TextWriter = std::function<Status(int64_t id, Column column, const std::string& text)>;

  explicit LogbookTableModel(QObject* parent = nullptr);

  void SetFlights(std::vector<logbook::LoggedFlight> flights);
  void SetWriter(TextWriter writer) { writer_ = std::move(writer); }
  const logbook::LoggedFlight& flight(int row) const { return flights_[static_cast<size_t>(row)]; }
  // What the search box matches a row against, in lower case.
  const QString& searchText(int row) const { return search_[static_cast<size_t>(row)]; }
  // The last edit that could not be written ("" after one that was).
  const QString& writeProblem() const { return writeProblem_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
  QString SearchTextOf(const logbook::LoggedFlight& flight) const;

  std::vector<logbook::LoggedFlight> flights_;
  std::vector<QString> search_;
  TextWriter writer_;
  QString writeProblem_;
};

} // namespace kavro
