/*
 * Proxy over the logbook model that sorts by Qt::UserRole and keeps a row only when its search
 * text holds every lowercased, space-separated search word; an empty search keeps all rows.
 */
#include "views/logbook/logbook_filter.h"

namespace kavro {

LogbookFilter::LogbookFilter(LogbookTableModel& model, QObject* parent)
    : QSortFilterProxyModel(parent), model_(model) {
  setSourceModel(&model);
  setSortRole(Qt::UserRole);
}

void LogbookFilter::SetSearch(const QString& text) {
  words_ = text.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  invalidateRowsFilter();
}

bool LogbookFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  const QString& haystack = model_.searchText(sourceRow);
  for (const QString& word : words_)
    if (!haystack.contains(word))
      return false;
  return true;
}

} // namespace kavro
