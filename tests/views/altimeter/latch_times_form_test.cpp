// The latch-time window, reached from the configuration window.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/app_test_support.h"
#include "views/altimeter/altimeter_options_fixture.h"
#include "views/altimeter/latch_times_form.h"

namespace kavro::test {

class LatchTimesFormTest : public QObject, protected OptionsWindowFixture {
  Q_OBJECT

private slots:
  void init() { Init(); }
  void cleanup() { Cleanup(); }

  // Opening the window must reset it every time, not just the first: each of the four edits is
  // disabled and shows 0.25, the unlock item is unchecked, and only Load is enabled. The locked
  // lambda is reused after a cancel to prove that reset.
  void LatchWindowLocksItsFieldsEachTimeItIsShown() {
    OpenWith({});
    form().LatchTime1->trigger();
    TV2_LatchTimesForm& l = latch();
    QVERIFY(l.isVisible());
    QCOMPARE(l.windowTitle(), QStringLiteral("Change Latch Times"));
    const QList<QLineEdit*> edits = {l.P1C1Edit, l.P1C2Edit, l.P2C1Edit, l.P2C2Edit};
    auto locked = [&] {
      for (QLineEdit* edit : edits)
        if (edit->isEnabled() || edit->text() != QStringLiteral("0.25"))
          return false;
      return !l.EnableDataEntry1->isChecked() && l.LoadBtn->isEnabled() && !l.SaveBtn->isEnabled();
    };
    QVERIFY(locked());
    QStringList texts;
    for (QLabel* label : l.findChildren<QLabel*>())
      texts << label->text();
    for (const char* note :
         {"Latch Time options are available with VORN firmware 1.7 only.",
          "Important notes:", "Channel 1 Latch Time", "Channel 2 Latch Time", "seconds"})
      QVERIFY2(texts.contains(QLatin1String(note)), note);

    // Triggering the unlock item enables all four edits and Save, and leaves the item checked.
    l.EnableDataEntry1->trigger();
    for (QLineEdit* edit : edits)
      QVERIFY(edit->isEnabled());
    QVERIFY(l.SaveBtn->isEnabled() && l.LoadBtn->isEnabled());
    QVERIFY(l.EnableDataEntry1->isChecked());
    l.EnableDataEntry1->trigger(); // the item only unlocks
    QVERIFY(l.EnableDataEntry1->isChecked());
    QVERIFY(l.SaveBtn->isEnabled());

    // A typed value that is then cancelled must not survive: reopening through the same menu
    // action brings back the locked state, with 0.25 in every edit.
    l.P1C1Edit->setText(QStringLiteral("1.5"));
    l.CancelBtn->click();
    QVERIFY(!l.isVisible());
    form().LatchTime1->trigger();
    QVERIFY(locked());
    // Checking the item, as a screen reader may, unlocks as well.
    l.EnableDataEntry1->setChecked(true);
    QVERIFY(l.SaveBtn->isEnabled() && l.P2C2Edit->isEnabled());
  }

  // Times are held as counts of 5 ms, two bytes each, high byte first. On load, the erased pair
  // 0xFF, 0xFF shows as 0.25 and 100 counts shows as 0.50, with two decimals. On save, 0.25 s
  // becomes 50, 1 becomes 200, 2.5 becomes 500 (0x01, 0xF4), and "0.5 s" becomes 100, so a
  // trailing unit is accepted.
  void LatchTimesAreReadWithTwoDecimalsAndSavedInFiveMsUnits() {
    QVERIFY(OpenWithAltimeter());
    // Erased, 0.5 s, 1.5 s and 5 s.
    SetMemory(altimeter_->emulator(), 'H', {0xFF, 0xFF, 0, 100, 0x01, 0x2C, 0x03, 0xE8});
    form().LatchTime1->trigger();
    latch().LoadBtn->click();
    QVERIFY(Settled());
    QCOMPARE((QStringList{latch().P1C1Edit->text(), latch().P1C2Edit->text(),
                          latch().P2C1Edit->text(), latch().P2C2Edit->text()}),
             (QStringList{"0.25", "0.50", "1.50", "5.00"}));

    latch().EnableDataEntry1->trigger();
    latch().P1C1Edit->setText(QStringLiteral("0.25"));
    latch().P1C2Edit->setText(QStringLiteral("1"));
    latch().P2C1Edit->setText(QStringLiteral("2.5"));
    latch().P2C2Edit->setText(QStringLiteral("0.5 s"));
    // ReceivedCount marks where the save starts, so only the save's own bytes are compared.
    const size_t start = altimeter_->ReceivedCount();
    latch().SaveBtn->click();
    QVERIFY(Settled());
    const Bytes counts = {0, 50, 0, 200, 0x01, 0xF4, 0, 100};
    QCOMPARE(MemoryAt(altimeter_->emulator(), 'H', 8), counts);
    Bytes traffic = WriteTraffic('H', counts);
    // The write traffic for the eight counts must be followed by the bytes 'c', '1', in exactly
    // this order.
    traffic.insert(traffic.end(), {'c', '1'});
    QCOMPARE(altimeter_->ReceivedSince(start), traffic);
    QCOMPARE(Messages(), QStringList());
  }
};

KAVRO_APP_TEST(LatchTimesFormTest);

} // namespace kavro::test

#include "latch_times_form_test.moc"
