#include <QTest>

#include "app/app_test_support.h"
#include "ui/locale_number.h"

namespace kavro::test {

class LocaleNumberTest : public QObject {
  Q_OBJECT

  const QLocale german_{QLocale::German, QLocale::Germany};
  const QLocale arabic_{QLocale::Arabic, QLocale::Egypt};

private slots:
  // printf's digits, rounded from the exact binary value (ties to even),
  // with the locale's symbols and no grouping.
  void ShowsPrintfDigitsWithTheLocalesSymbols() {
    struct Case {
      double value;
      int decimals;
      const QLocale& locale;
      QString text;
    };
    const QLocale c = QLocale::c();
    const Case cases[] = {
        {0.0625, 3, c, "0.062"},
        {0.0635, 3, c, "0.064"}, // just above the tie in binary
        {68.125, 2, c, "68.12"},
        {-2.204, 3, c, "-2.204"},
        {1234567.5, 3, c, "1234567.500"},
        {1234567.5, 3, german_, "1234567,500"},
        {-0.5, 2, german_, "-0,50"},
        {10.25, 2, arabic_, arabic_.toString(10.25, 'f', 2)},
        {std::numeric_limits<double>::infinity(), 3, german_, "inf"},
    };
    for (const Case& k : cases)
      QCOMPARE(LocaleFixed(k.value, k.decimals, k.locale), k.text);
  }

  void ReadsNumbersInTheLocaleOnly() {
    struct Case {
      const char* text;
      const QLocale& locale;
      std::optional<double> value;
    };
    const QLocale c = QLocale::c();
    const Case cases[] = {
        {" 12.5 ", c, 12.5},
        {"-3", c, -3.0},
        {"1e3", c, 1000.0},
        {"3.4e38", c, 3.4e38},
        {"3.5e38", c, std::nullopt}, // beyond a float
        {"", c, std::nullopt},
        {"abc", c, std::nullopt},
        {"12abc", c, std::nullopt},
        {"1,000", c, std::nullopt}, // no grouping
        {"inf", c, std::nullopt},
        {"nan", c, std::nullopt},
        {"2,5", german_, 2.5},
        {"2.5", german_, std::nullopt},
        {"1.000,5", german_, std::nullopt},
    };
    for (const Case& k : cases)
      QVERIFY2(LocaleNumber(QLatin1String(k.text), k.locale) == k.value, k.text);
    // What a locale shows, it reads back, minus signs with their
    // directional marks too.
    for (const QLocale& locale : {QLocale::c(), german_, arabic_, QLocale(QLocale::Hebrew),
                                  QLocale(QLocale::Persian), QLocale(QLocale::Swedish)})
      for (double value : {-1234.25, 0.5})
        QCOMPARE(LocaleNumber(LocaleFixed(value, 2, locale), locale), std::optional(value));
  }
};

KAVRO_APP_TEST(LocaleNumberTest);

} // namespace kavro::test

#include "locale_number_test.moc"
