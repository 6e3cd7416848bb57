// Peek and poke through the settings memory of the emulated altimeter.
#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "link/altimeter_link.h"
#include "views/altimeter/altimeter_diags_form.h"
#include "views/altimeter/emulated_altimeter_window.h"
#include "views/altimeter/peek_form.h"
#include "views/altimeter/poke_form.h"

namespace kavro::test {

class PeekPokeFormTest : public QObject {
  Q_OBJECT

private slots:
  // The poke and peek forms share the diagnostics window of one emulated altimeter. Each request
  // is asynchronous: Waiting() is true right after the click, and the test polls until it clears
  // within kLinkWait.
  void APokedByteReadsBackByPeek() {
    EmulatedAltimeterWindow altimeter;
    QVERIFY(altimeter.Start({}, true));
    TV2_PokeForm& poke = altimeter.diags().PokeForm();
    TV2_PeekForm& peek = altimeter.diags().PeekForm();
    QCOMPARE(poke.windowTitle(), QStringLiteral("V2_PokeForm"));
    QCOMPARE(poke.LocationEdit->text(), QStringLiteral("0"));
    QCOMPARE(poke.DataEdit->text(), QStringLiteral("0"));
    QCOMPARE(peek.windowTitle(), QStringLiteral("V2_PeekForm"));
    QCOMPARE(peek.Edit1->text(), QStringLiteral("Edit1"));
    QCOMPARE(peek.ReturnedPeekDataLabel->text(), QStringLiteral("- - - - - - -"));

    // Both fields accept $ and 0x hex prefixes. $46 is 70 and 0x05 is 5, so the result label
    // reports decimal 70 while memory index 0x46 holds 5.
    poke.LocationEdit->setText(QStringLiteral("$46"));
    poke.DataEdit->setText(QStringLiteral("0x05"));
    poke.PokeButton->click();
    QVERIFY(poke.Waiting());
    QVERIFY(QTest::qWaitFor([&] { return !poke.Waiting(); }, kLinkWait));
    QCOMPARE(poke.PokeResultLabel->text(), QStringLiteral("Stored 5 at location 70."));
    QCOMPARE(altimeter.emulator().Memory()[0x46], 5);

    // The altimeter is settled before the peek, so the peek's exchange does not overlap the end of
    // the poke's.
    QVERIFY(altimeter.Settle());
    peek.Edit1->setText(QStringLiteral("70"));
    peek.PeekButton->click();
    QVERIFY(QTest::qWaitFor([&] { return !peek.Waiting(); }, kLinkWait));
    QCOMPARE(peek.ReturnedPeekDataLabel->text(), QStringLiteral("5"));
    // The accessible name puts "Returned data: " before the value, while the visible text is the
    // bare number.
    QCOMPARE(
        QAccessible::queryAccessibleInterface(peek.ReturnedPeekDataLabel)->text(QAccessible::Name),
        QStringLiteral("Returned data: 5"));
    QVERIFY(altimeter.dialogs().Messages().empty());
  }

  // The emulator corrupts its echo only for address 0x20, which is 32. The form then answers N
  // instead of confirming, and that byte stays 0xFF.
  void AnEchoThatDiffersIsReportedNotStored() {
    sim::EmulatorOptions options;
    options.faults.corruptEchoAddress = 0x20;
    EmulatedAltimeterWindow altimeter;
    QVERIFY(altimeter.Start(options, true));
    TV2_PokeForm& poke = altimeter.diags().PokeForm();
    poke.LocationEdit->setText(QStringLiteral("32"));
    poke.DataEdit->setText(QStringLiteral("9"));
    poke.PokeButton->click();
    QVERIFY(QTest::qWaitFor([&] { return !poke.Waiting(); }, kLinkWait));
    QCOMPARE(poke.PokeResultLabel->text(),
             QStringLiteral("Not stored: the altimeter's echo of location 32 did not match, so "
                            "it was answered N."));
    QVERIFY(altimeter.Settle()); // the altimeter has taken the answer
    QCOMPARE(altimeter.emulator().Memory()[0x20], 0xFF);
  }

  // A text that is no byte is named, under the window's caption, and
  // nothing goes to the altimeter.
  void TextsThatAreNoByteSendNothing() {
    EmulatedAltimeterWindow altimeter;
    QVERIFY(altimeter.Start({}, true));
    TV2_PeekForm& peek = altimeter.diags().PeekForm();
    TV2_PokeForm& poke = altimeter.diags().PokeForm();
    // BytesSent is noted first, so the end can prove that none of the four rejected clicks reached
    // the link.
    const uint64_t sent = altimeter.link().BytesSent();
    peek.PeekButton->click(); // "Edit1", as the window opens
    // $100 is 256, one past the byte range, so it parses but fails the range check.
    peek.Edit1->setText(QStringLiteral("$100"));
    peek.PeekButton->click();
    poke.DataEdit->setText(QStringLiteral("twelve"));
    poke.PokeButton->click();
    // The data field still holds "twelve", yet only the location's message appears for this click,
    // so a bad location is reported in preference to bad data.
    poke.LocationEdit->setText(QStringLiteral("-1"));
    poke.PokeButton->click();
    QCOMPARE(altimeter.dialogs().MessageLines(),
             (QStringList{"Peek: 'Edit1' is not a valid integer value",
                          "Peek: Location 256 does not fit a byte: it takes 0 to 255 ($00 to $FF).",
                          "Poke: 'twelve' is not a valid integer value",
                          "Poke: Location -1 does not fit a byte: it takes 0 to 255 ($00 to "
                          "$FF)."}));
    QVERIFY(!peek.Waiting() && !poke.Waiting());
    QCOMPARE(altimeter.link().BytesSent(), sent);
  }

  // The adapter is pulled out while a byte is awaited: the user is told, and
  // nothing stays waiting or disabled.
  void AHangUpWhileWaitingIsToldAndLeavesNothingDisabled() {
    sim::EmulatorOptions options;
    options.faults.stallAfterBytes = 2; // the handshake's two prompts, then silence
    EmulatedAltimeterWindow altimeter;
    QVERIFY(altimeter.Start(options, true));
    TV2_PeekForm& peek = altimeter.diags().PeekForm();
    TV2_PokeForm& poke = altimeter.diags().PokeForm();
    peek.Edit1->setText(QStringLiteral("0x30"));
    peek.PeekButton->click();
    QVERIFY(peek.Waiting());
    // Stopping the emulator closes the port in mid-wait. The peek must end its wait with a message
    // rather than hang.
    altimeter.emulator().Stop();
    QVERIFY(QTest::qWaitFor([&] { return !peek.Waiting(); }, kLinkWait));
    QCOMPARE(altimeter.dialogs().MessageLines(),
             QStringList{"Peek: The altimeter's port closed before the byte at location 48 "
                         "arrived."});
    // No byte arrived, so the returned-data label keeps its placeholder.
    QCOMPARE(peek.ReturnedPeekDataLabel->text(), QStringLiteral("- - - - - - -"));
    QVERIFY(!poke.Waiting());
    for (QWidget* widget : std::initializer_list<QWidget*>{&peek, &poke, peek.PeekButton,
                                                           poke.PokeButton, &altimeter.diags()})
      QVERIFY(widget->isEnabled());
    // The link is gone: another peek is refused and says so.
    altimeter.dialogs().calls.clear();
    // calls was cleared just before, so front() is this click's message, not the earlier
    // port-closed one.
    peek.PeekButton->click();
    QCOMPARE(altimeter.dialogs().Messages().front().caption,
             QStringLiteral("Altimeter comm problem"));
  }
};

KAVRO_APP_TEST(PeekPokeFormTest);

} // namespace kavro::test

#include "peek_poke_form_test.moc"
