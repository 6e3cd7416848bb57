/*
 * Builds the status texts shown after an export, with row counts always grouped as in US English.
 */
#include "ui/notice_texts.h"

#include <algorithm>

#include <QFileInfo>
#include <QLocale>

namespace kavro {

QString GroupedCount(qint64 count) {
  return QLocale(QLocale::English, QLocale::UnitedStates).toString(count);
}

qint64 DataRows(std::string_view text) {
  const auto lines = static_cast<qint64>(std::count(text.begin(), text.end(), '\n'));
  // Header plus three newline-ended lines has four newlines, so three rows; an empty text gives
  // zero, not minus one.
  return std::max<qint64>(0, lines - 1);
}

QString ExportedRowsText(qint64 rows, const QString& path) {
  return QStringLiteral("Exported %1 rows to %2")
      .arg(GroupedCount(rows), QFileInfo(path).fileName());
}

QString ExportedFileText(const QString& path) {
  return QStringLiteral("Exported %1").arg(QFileInfo(path).fileName());
}

} // namespace kavro
