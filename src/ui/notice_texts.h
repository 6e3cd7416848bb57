#pragma once

#include <string_view>

#include <QString>

namespace kavro {

// A count with thousands grouped by commas ("16,384"), whatever the locale.
QString GroupedCount(qint64 count);

// The lines of a table after its one header line.
qint64 DataRows(std::string_view text);

// "Exported 16,374 rows to flight.csv": the rows after the header lines.
QString ExportedRowsText(qint64 rows, const QString& path);

// "Exported flight.eng": for files that are not tables of rows.
QString ExportedFileText(const QString& path);

} // namespace kavro
