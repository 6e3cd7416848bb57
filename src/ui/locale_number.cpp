#include "ui/locale_number.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/number_format.h"

namespace kavro {

QString LocaleFixed(double value, int decimals, const QLocale& locale) {
  // The digits come from the printf-exact formatter, so that a value shows
  // as it is rounded everywhere else; only the symbols are the locale's.
  std::string digits;
  AppendFixed(digits, value, decimals);
  // A value read from a damaged file shows as printf writes it.
  if (!std::isfinite(value))
    return QString::fromStdString(digits);
  const QList<uint> zero = locale.zeroDigit().toUcs4();
  const char32_t zeroCode = zero.isEmpty() ? U'0' : static_cast<char32_t>(zero.front());
  QString text;
  for (char c : digits) {
    if (c == '.') {
      text += locale.decimalPoint();
    } else if (c == '-') {
      text += locale.negativeSign();
    } else {
      const char32_t code = zeroCode + static_cast<char32_t>(c - '0');
      text += QString::fromUcs4(&code, 1);
    }
  }
  return text;
}

std::optional<double> LocaleNumber(const QString& text, const QLocale& locale) {
  QLocale strict = locale;
  strict.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
  // The directional marks some locales put around the minus sign are
  // invisible to the user, and the parser does not take them back.
  QString plain = text.trimmed();
  for (char16_t mark : {u'\u200E', u'\u200F', u'\u061C'})
    plain.remove(QChar(mark));
  bool ok = false;
  const double value = strict.toDouble(plain, &ok);
  if (!ok || !std::isfinite(value) ||
      std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
    return std::nullopt;
  return value;
}

} // namespace kavro
