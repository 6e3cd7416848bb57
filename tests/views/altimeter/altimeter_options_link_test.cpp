// The configuration window's loads and saves against the emulated altimeter
// on a real pseudo-terminal.
#include <functional>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include "app/app_test_support.h"
#include "link/profile_codec.h"
#include "views/altimeter/altimeter_options_fixture.h"
#include "views/altimeter/arrow_buttons.h"
#include "views/altimeter/latch_times_form.h"

namespace kavro::test {

// Each slot runs between the fixture's Init and Cleanup; OpenWithAltimeter opens the window
// against the emulated altimeter.
class AltimeterOptionsLinkTest : public QObject, protected OptionsWindowFixture {
  Q_OBJECT

private slots:
  void init() { Init(); }
  void cleanup() { Cleanup(); }

  void Profile1SavesTheExampleByteForByte() {
    QVERIFY(OpenWithAltimeter());
    form().MainAlt1Edit->setText(QStringLiteral("500"));
    form().Sampling1ComboBox->setCurrentIndex(2);
    // The received count is taken before Save, so ReceivedSince compares only the traffic of this
    // save.
    const size_t start = altimeter_->ReceivedCount();
    form().SaveP1Btn->click();
    QVERIFY(Settled());
    const Bytes written = {50, 2, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0x01, 0xF4, 0x03, 0x9B};
    // Profile 1 occupies the 15 bytes from 0x20; both the emulator's memory and the byte stream
    // that wrote it must match.
    QCOMPARE(MemoryAt(altimeter_->emulator(), 0x20, 15), written);
    QCOMPARE(altimeter_->ReceivedSince(start), WriteTraffic(0x20, written));
    QCOMPARE(Messages(), QStringList());
  }

  void Profile2WritesItsDelaysInFiveMsUnits() {
    QVERIFY(OpenWithAltimeter());
    form().ApogeeDelayEdit->setText(QStringLiteral("1.5"));
    // Values are written high byte first: 1.5 s is 300 units, sent as 0x01 0x2C; 0.1 s is 20
    // units, sent as 0x00 0x14; 1000 ft is sent as 0x03 0xE8.
    form().MainDelayEdit->setText(QStringLiteral("0.1"));
    form().SaveP2Btn->click();
    QVERIFY(Settled());
    // 200/s, Apogee after 1.5 s (300), 1000 ft and its 903 counts (hidden,
    // still written), Altitude DN after 0.1 s (20) at 800 ft and 911 counts.
    QCOMPARE(
        MemoryAt(altimeter_->emulator(), 0x30, 15),
        (Bytes{200, 2, 0x01, 0x2C, 0x03, 0xE8, 0x03, 0x87, 3, 0x00, 0x14, 0x03, 0x20, 0x03, 0x8F}));
    QCOMPARE(Messages(), QStringList());
  }

  // The fields show defaults until Load: Save asks before writing them,
  // No writes nothing, and a page read this opening is written unasked. The
  // status bar says what was read and written.
  void SavingValuesNeverReadAsksFirstAndEachTransferIsConfirmed() {
    // With no standing answers, a question that nobody answers takes its default, No.
    dialogs_->standingAnswers.clear();
    QVERIFY(OpenWithAltimeter());
    // Settings the fields can show and write back.
    sim::AltimeterEmulator& emulator = altimeter_->emulator();
    // Both profiles and the telemetry byte at 'F' are given values the window can show, so each
    // Load below succeeds and the Save after it writes them back.
    SetMemory(emulator, 0x20, {50, 2, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0x01, 0xF4, 0x03, 0x9B});
    SetMemory(emulator, 0x30,
              {200, 2, 0x01, 0x2C, 0x03, 0xE8, 0x03, 0x87, 3, 0x00, 0x14, 0x03, 0x20, 0x03, 0x8F});
    // Channel 3 is the channel the final status message names once the telemetry page has been
    // loaded and saved.
    emulator.SetMemory('F', 3);
    form().show();
    const QString question =
        QStringLiteral("Save to VORN: These values were not read from the altimeter. "
                       "Write them anyway?");
    // Each page's Load and Save are paired, and the same sequence runs for all three pages.
    const std::vector<std::pair<QPushButton*, QPushButton*>> pages{
        {form().LoadP1Btn, form().SaveP1Btn},
        {form().LoadP2Btn, form().SaveP2Btn},
        {form().LoadTelemChannelBitBtn, form().SaveTelemChannelBitBtn}};
    for (const auto& [load, save] : pages) {
      dialogs_->calls.clear();
      const size_t sent = altimeter_->ReceivedCount();
      save->click(); // unanswered: No, the default
      QCOMPARE(Messages(), QStringList{question});
      // The question offers exactly Yes and No.
      QCOMPARE(dialogs_->Messages()[0].buttons, kButtonYes | kButtonNo);
      // Answered No, Save sends nothing: the link is quiet and the received count has not moved.
      QVERIFY(altimeter_->Quiet());
      QCOMPARE(altimeter_->ReceivedCount(), sent);

      // Loading the page marks its fields as read for this opening, so the next Save must not ask.
      load->click();
      QVERIFY(Settled());
      dialogs_->calls.clear();
      save->click();
      QVERIFY(Settled());
      // Read this opening: written without the question.
      QCOMPARE(Messages().join(QLatin1Char('|')), QString());
      QVERIFY(altimeter_->ReceivedCount() > sent);
    }
    QCOMPARE(form().statusBar()->currentMessage(),
             QStringLiteral("Telemetry channel 3 written to the altimeter"));

    // Opened again, the window asks again; Yes writes.
    form().hide();
    form().show();
    dialogs_->calls.clear();
    // Yes is queued as the next answer, so the question is still asked and the write then goes
    // ahead.
    dialogs_->messageAnswers = {kButtonYes};
    form().SaveP2Btn->click();
    QVERIFY(Settled());
    QCOMPARE(Messages(), QStringList{question});
    QCOMPARE(form().statusBar()->currentMessage(),
             QStringLiteral("Profile 2 written to the altimeter"));
    // A Load's status message says read, where a Save's says written.
    form().LoadP1Btn->click();
    QVERIFY(Settled());
    QCOMPARE(form().statusBar()->currentMessage(),
             QStringLiteral("Profile 1 read from the altimeter"));
  }

  void LoadingPutsTheProfilesBackIntoTheFields() {
    QVERIFY(OpenWithAltimeter());
    sim::AltimeterEmulator& emulator = altimeter_->emulator();
    // Profile 2: 20/s; Altitude UP at 1234 ft after 1.5 s; Apogee after 0.1 s.
    SetMemory(emulator, 0x30,
              {20, 4, 0x01, 0x2C, 0x04, 0xD2, 0x03, 0x7E, 2, 0x00, 0x14, 0x02, 0x58, 0x03, 0x8F});
    form().LoadP2Btn->click();
    QVERIFY(Settled());
    // Profile 2's main altitude is hidden because its trigger is Apogee, yet it is still loaded:
    // 0x02 0x58 is 600.
    QCOMPARE(Profile2Texts(), (QStringList{"1.5", "Altitude UP", "1234", "0.1", "Apogee", "600",
                                           "20", "(820 Seconds)"}));
    // Altitude UP on the apogee channel shows its altitude; Apogee on the main channel hides it.
    QVERIFY(!form().ApogeeAltEdit->isHidden());
    QVERIFY(!form().ApogeeFeetLabel->isHidden());
    QVERIFY(form().MainAltEdit->isHidden());
    QVERIFY(form().MainFeetLabel->isHidden());

    // Profile 1 shows its rate and main altitude; a rate the window does
    // not offer leaves the list and its time as they were.
    SetMemory(emulator, 0x20, {10, 2, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0x04, 0xD2, 0x03, 0x7E});
    form().LoadP1Btn->click();
    QVERIFY(Settled());
    // 10 is a rate the list offers, so the list and the 1638-second time both follow it; the
    // altitude bytes 0x04 0xD2 give 1234.
    QCOMPARE(form().Sampling1ComboBox->currentText(), QStringLiteral("10"));
    QCOMPARE(form().SampleTimeLabel1->text(), QStringLiteral("(1638 Seconds)"));
    QCOMPARE(form().MainAlt1Edit->text(), QStringLiteral("1234"));
    // 33 at 0x20 is not in the rate list; 0x2C is the altitude's low byte, so 0x04D3 gives 1235.
    emulator.SetMemory(0x20, 33);
    emulator.SetMemory(0x2C, 0xD3);
    form().LoadP1Btn->click();
    QVERIFY(Settled());
    // The rate stays at 10 while the altitude from the same load still changes, so one unknown
    // value does not stop the rest of the load.
    QCOMPARE(form().Sampling1ComboBox->currentText(), QStringLiteral("10"));
    QCOMPARE(form().SampleTimeLabel1->text(), QStringLiteral("(1638 Seconds)"));
    QCOMPARE(form().MainAlt1Edit->text(), QStringLiteral("1235"));
    // An unoffered rate shows no message.
    QCOMPARE(Messages(), QStringList());
  }

  // Two copies that differ at a byte the fields show leave every field as
  // it was and say which byte; the two latch-time bytes read after a
  // profile feed nothing, so they change nothing.
  void AReadWithDisagreeingCopiesKeepsTheFieldsAndSaysWhichByte() {
    // This is the same profile 2 as in the load test, so a load that succeeds shows the apogee
    // delay as 1.5.
    const Bytes profile2 = {20, 4, 0x01, 0x2C, 0x04, 0xD2, 0x03, 0x7E,
                            2,  0, 0x14, 0x02, 0x58, 0x03, 0x8F};
    struct Case {
      int address;
      QStringList messages;
    };
    // Each message names the byte, what it holds, and both copies received; 'L' lies outside
    // profile 2's bytes.
    const Case cases[] = {
        {0x3B,
         {"Load from VORN: Loading profile 2 did not complete: the two copies the altimeter sent "
          "of byte 0x3B (channel 2 altitude, high byte: 0x02 and 0x58) differ.\n\nThe fields "
          "keep the values they had. A noisy line causes this: load again."}},
        {0x30,
         {"Load from VORN: Loading profile 2 did not complete: the two copies the altimeter sent "
          "of byte 0x30 (sample rate: 0x14 and 0x4E) differ.\n\nThe fields keep the values they "
          "had. A noisy line causes this: load again."}},
        {'L', {}},
    };
    for (const Case& c : cases) {
      // Each case restarts the fixture, so the emulator is opened with that case's faulty address.
      Restart();
      sim::EmulatorOptions options;
      options.faults.disagreeReadAddress = c.address;
      QVERIFY(OpenWithAltimeter(options));
      SetMemory(altimeter_->emulator(), 0x30, profile2);
      const QStringList before = Profile2Texts();
      form().LoadP2Btn->click();
      QVERIFY(Settled());
      QCOMPARE(Messages(), c.messages);
      // Every message shown carries the exclamation icon.
      for (const DialogCall& message : dialogs_->Messages())
        QCOMPARE(message.icon, MessageIcon::Exclamation);
      // With no message the load went through, so the apogee delay shows 1.5; otherwise all eight
      // texts are unchanged.
      if (c.messages.empty())
        QCOMPARE(Profile2Texts().at(0), QStringLiteral("1.5"));
      else
        QCOMPARE(Profile2Texts(), before);
    }
  }

  void ATelemetryOrLatchReadWithDisagreeingCopiesChangesNothing() {
    sim::EmulatorOptions options;
    // 'F' is the telemetry byte, so the read of value 4 is dropped and the selector stays at 0.
    options.faults.disagreeReadAddress = 'F';
    QVERIFY(OpenWithAltimeter(options));
    altimeter_->emulator().SetMemory('F', 4);
    form().LoadTelemChannelBitBtn->click();
    QVERIFY(Settled());
    QCOMPARE(form().TelemChannelPosition(), 0);
    QCOMPARE(Messages(),
             QStringList{"Load from VORN: Loading the telemetry channel did not complete: the two "
                         "copies the altimeter sent of byte 0x46 (telemetry channel: 0x04 and "
                         "0x5E) differ.\n\nThe fields keep the values they had. A noisy line "
                         "causes this: load again."});

    Restart();
    // 'J' falls among the eight latch-time bytes set from 'H' on; after the failed read, the first
    // latch field still reads 0.25.
    options.faults.disagreeReadAddress = 'J';
    QVERIFY(OpenWithAltimeter(options));
    SetMemory(altimeter_->emulator(), 'H', {0, 100, 0, 100, 0, 100, 0, 100});
    form().LatchTime1->trigger();
    latch().LoadBtn->click();
    QVERIFY(Settled());
    QCOMPARE(latch().P1C1Edit->text(), QStringLiteral("0.25"));
    QCOMPARE(Messages(),
             QStringList{"Load from VORN: Loading the latch times did not complete: the two "
                         "copies the altimeter sent of byte 0x4A (profile 1 channel 2 latch time, "
                         "high byte: 0x00 and 0x5A) differ.\n\nThe fields keep the values they "
                         "had. A noisy line causes this: load again."});
  }

  void AWriteTheAltimeterRefusesSaysWhichBytes() {
    sim::EmulatorOptions options;
    // The emulator answers the write of 0x2B with a wrong echo, so Save reports that byte as
    // refused.
    options.faults.corruptEchoAddress = 0x2B;
    QVERIFY(OpenWithAltimeter(options));
    form().MainAlt1Edit->setText(QStringLiteral("500"));
    form().SaveP1Btn->click();
    QVERIFY(Settled());
    QCOMPARE(Messages(),
             QStringList{"Save to VORN: Saving profile 1 did not complete: the altimeter refused "
                         "byte 0x2B (channel 2 altitude, high byte).\n\nA value too large for its "
                         "field, or a noisy line, causes this. Check the values and save again."});
    QCOMPARE(dialogs_->Messages().front().icon, MessageIcon::Exclamation);

    // An altitude beyond two bytes: its high byte (273) and its counts' low
    // byte (-120) do not fit.
    dialogs_->calls.clear();
    form().MainAlt1Edit->setText(QStringLiteral("70000"));
    form().SaveP1Btn->click();
    QVERIFY(Settled());
    // Two refused bytes are named together in one message.
    QCOMPARE(Messages(),
             QStringList{"Save to VORN: Saving profile 1 did not complete: the altimeter refused "
                         "bytes 0x2B (channel 2 altitude, high byte) and 0x2E (channel 2 "
                         "barometric counts, low byte).\n\nA value too large for its field, or a "
                         "noisy line, causes this. Check the values and save again."});

    Restart();
    // 'L' lies in the latch times, so it is the latch window's Save that reports byte 0x4C.
    options.faults.corruptEchoAddress = 'L';
    QVERIFY(OpenWithAltimeter(options));
    // The latch window is opened and its data entry enabled before Save is pressed.
    form().LatchTime1->trigger();
    latch().EnableDataEntry1->trigger();
    latch().SaveBtn->click();
    QVERIFY(Settled());
    QCOMPARE(Messages(),
             QStringList{"Save to VORN: Saving the latch times did not complete: the altimeter "
                         "refused byte 0x4C (profile 2 channel 1 latch time, high byte).\n\nA "
                         "value too large for its field, or a noisy line, causes this. Check the "
                         "values and save again."});
  }

  // Without a Ready link each command sends nothing; Profile 1's load and
  // the latch-time buttons say nothing, the others show the refusal.
  void CommandsRefusedWithoutReadyShowTheMessageOrStaySilent() {
    // Each command carries a name for the failure text, a press, and whether it shows the refusal.
    struct Command {
      const char* name;
      std::function<void()> press;
      bool tells;
    };
    const std::vector<Command> commands = {
        {"SaveP1", [this] { form().SaveP1Btn->click(); }, true},
        {"LoadP1", [this] { form().LoadP1Btn->click(); }, false},
        {"SaveP2", [this] { form().SaveP2Btn->click(); }, true},
        {"LoadP2", [this] { form().LoadP2Btn->click(); }, true},
        {"SaveTelem", [this] { form().SaveTelemChannelBitBtn->click(); }, true},
        {"LoadTelem", [this] { form().LoadTelemChannelBitBtn->click(); }, true},
        {"LatchLoad", [this] { latch().LoadBtn->click(); }, false},
        {"LatchSave", [this] { latch().SaveBtn->click(); }, false},
    };
    // A link that never hears a prompt, and no link at all.
    for (bool linked : {true, false}) {
      Restart();
      sim::EmulatorOptions options;
      // Stalling after 0 bytes means the emulator sends nothing, so the connected link never
      // becomes Ready.
      options.faults.stallAfterBytes = 0;
      if (linked) {
        QVERIFY(altimeter_->Connect(options));
        // The window gets the link that is connected but not Ready.
        OpenWith(altimeter_->LinkWhileConnected());
      } else {
        // A factory that returns null gives the window no link at all.
        OpenWith([] { return nullptr; });
      }
      form().LatchTime1->trigger();
      latch().EnableDataEntry1->trigger();
      for (const Command& command : commands) {
        dialogs_->calls.clear();
        command.press();
        // A refused command shows either kRefusal or nothing, as its tells flag says.
        QCOMPARE(Messages(), command.tells ? QStringList{kRefusal} : QStringList());
        // No refused command may leave a transaction pending.
        QVERIFY2(!form().TransactionPending(), command.name);
      }
      if (linked) // the link-up's CR only
        QCOMPARE(altimeter_->link().BytesSent(), uint64_t{1});
    }
  }

  // The label shows the channel that Save writes; a read shows the channel
  // read and moves the selector to it.
  void TheTelemetryChannelIsSavedFromTheLabelAndReadIntoIt() {
    QVERIFY(OpenWithAltimeter());
    // Four Ups from 0 put 4 on the label, and Save writes that 4 to 'F'.
    for (int i = 0; i < 4; ++i)
      form().SelectTelemChannelUpDown->UpButton->click();
    form().SaveTelemChannelBitBtn->click();
    QVERIFY(Settled());
    QCOMPARE(altimeter_->emulator().Memory()['F'], uint8_t{4});

    altimeter_->emulator().SetMemory('F', 2);
    form().LoadTelemChannelBitBtn->click();
    QVERIFY(Settled());
    // A read of 2 moves both the label and the selector, so the next Up goes to 3.
    QCOMPARE(form().TelemChannelPosition(), 2);
    QCOMPARE(form().TelemChannelLabel->text(), QStringLiteral("2"));
    form().SelectTelemChannelUpDown->UpButton->click();
    QCOMPARE(form().TelemChannelLabel->text(), QStringLiteral("3"));

    // A channel the selector cannot reach is shown as read, and Save refuses it.
    altimeter_->emulator().SetMemory('F', 8);
    form().LoadTelemChannelBitBtn->click();
    QVERIFY(Settled());
    // 8 is beyond the selector's 6: the label shows 8 while the selector's position stops at 6.
    QCOMPARE(form().TelemChannelLabel->text(), QStringLiteral("8"));
    QCOMPARE(form().TelemChannelPosition(), 6);

    // Save reads the label rather than the selector, so the 9 set here reaches Save's check, which
    // shows Invalid Channel and sends nothing.
    form().TelemChannelLabel->setText(QStringLiteral("9"));
    const size_t sent = altimeter_->ReceivedCount();
    form().SaveTelemChannelBitBtn->click();
    QCOMPARE(
        Messages(),
        QStringList{"Invalid Channel: Telemetry channel 9 in invalid.\nIt must be from 0 to 6."});
    QVERIFY(altimeter_->Quiet());
    QCOMPARE(altimeter_->ReceivedCount(), sent);
  }

  // The line closes (an adapter pulled out) while the window waits for the
  // altimeter: the user is told, the fields stay, nothing stays busy.
  void ALineLostMidTransactionIsReported() {
    struct Case {
      std::function<void()> press;
      QString message;
    };
    const Case cases[] = {
        {[this] { form().LoadP2Btn->click(); },
         "Load from VORN: Loading profile 2 did not complete: the link to the altimeter was lost "
         "before the altimeter had answered.\n\nThe fields keep the values they had."},
        {[this] { form().SaveP1Btn->click(); },
         "Save to VORN: Saving profile 1 did not complete: the link to the altimeter was lost "
         "before the altimeter had answered every byte.\n\nConnect to the altimeter again and "
         "save again."},
    };
    for (const Case& c : cases) {
      Restart();
      sim::EmulatorOptions options;
      options.faults.stallAfterBytes = 2; // the two prompts of the link-up
      QVERIFY(OpenWithAltimeter(options));
      // Profile 2's texts are kept to show that neither failure changes the fields.
      const QStringList before = Profile2Texts();
      c.press();
      // The stalled emulator leaves the command waiting, so the transaction is still pending when
      // the line closes.
      QVERIFY(form().TransactionPending());
      // Stopping the emulator closes the pseudo-terminal under the link.
      altimeter_->emulator().Stop();
      // The link gets up to 30 seconds to notice the loss and end the transaction.
      QVERIFY(QTest::qWaitFor([this] { return !form().TransactionPending(); }, 30000));
      QCOMPARE(Messages(), QStringList{c.message});
      QCOMPARE(Profile2Texts(), before);
      // Both buttons are enabled again afterwards.
      QVERIFY(form().LoadP2Btn->isEnabled() && form().SaveP1Btn->isEnabled());
    }
  }
};

KAVRO_APP_TEST(AltimeterOptionsLinkTest);

} // namespace kavro::test

#include "altimeter_options_link_test.moc"
