// How the best estimate's figures are written: a sigma never shows as zero
// while it is not.
#include <QTest>

#include "app/app_test_support.h"
#include "analysis/estimate_texts.h"

namespace kavro::test {

// Each row gives a value and sigma with the expected feet text, one decimal by default, and
// seconds text, three decimals by default.
class EstimateTextTest : public QObject {
  Q_OBJECT

private slots:
  void ASmallSigmaGetsOneMoreDigit_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("sigma");
    QTest::addColumn<QString>("value_text");
    QTest::addColumn<QString>("seconds_text");
    QTest::newRow("usual") << 412.34 << 3.14 << QStringLiteral("412.3 ft \u00b1 3.1")
                           << QStringLiteral("412.340 s \u00b1 3.140");
    QTest::newRow("below the last digit")
        << 1.40213 << 0.0002 << QStringLiteral("1.4021 ft \u00b1 0.0002")
        << QStringLiteral("1.4021 s \u00b1 0.0002");
    // 0.03 would read 0.0 at one decimal, so the feet text gains a digit to read 237.71 ± 0.03; at
    // three decimals the seconds already show 0.030.
    QTest::newRow("rounds to zero at one decimal")
        << 237.712 << 0.03 << QStringLiteral("237.71 ft \u00b1 0.03")
        << QStringLiteral("237.712 s \u00b1 0.030");
    // 0.05 rounds to 0.1 at one decimal, which is not zero, so no extra digit is added.
    QTest::newRow("half the last digit") << 10.0 << 0.05 << QStringLiteral("10.0 ft \u00b1 0.1")
                                         << QStringLiteral("10.000 s \u00b1 0.050");
  }
  void ASmallSigmaGetsOneMoreDigit() {
    QFETCH(double, value);
    QFETCH(double, sigma);
    QFETCH(QString, value_text);
    QFETCH(QString, seconds_text);
    const EstimatedFigure figure = EstimatedFigure::Given(value, sigma);
    QCOMPARE(QString::fromStdString(EstimatedValueText(figure, "ft")), value_text);
    QCOMPARE(QString::fromStdString(EstimatedSecondsText(figure)), seconds_text);
  }
};

KAVRO_APP_TEST(EstimateTextTest);

} // namespace kavro::test

#include "estimate_text_test.moc"
