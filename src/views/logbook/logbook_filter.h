#pragma once

#include <QSortFilterProxyModel>
#include <QStringList>

#include "views/logbook/logbook_table_model.h"

namespace kavro {

// Shows the rows whose rocket, date, location, motor, file, tags or notes
// hold every word of the search text, any case; sorts numbers as numbers.
class LogbookFilter : public QSortFilterProxyModel {
  Q_OBJECT

public:
  explicit LogbookFilter(LogbookTableModel& model, QObject* parent = nullptr);
  void SetSearch(const QString& text);

protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
  LogbookTableModel& model_;
  QStringList words_;
};

} // namespace kavro
