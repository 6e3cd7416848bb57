#pragma once

#include <optional>

#include <QLocale>
#include <QString>

namespace kavro {

// Numbers the user types and reads in a window, in the user's own locale:
// the digits printf's "%.Nf" gives, with the locale's decimal separator,
// minus sign and digits, and no grouping.
QString LocaleFixed(double value, int decimals, const QLocale& locale = QLocale());

// The number in text read in the locale (surrounding blanks allowed, group
// separators not), or nothing when it is not one or does not fit a 32-bit
// float.
std::optional<double> LocaleNumber(const QString& text, const QLocale& locale = QLocale());

} // namespace kavro
