// The main window tells the user once when the altimeter link waits too
// long: the emulated device on a real pseudo-terminal, the watch's clock
// moved by hand and the task timer's tick called by the test.
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

#include "app/app_test_support.h"
#include "sim/altimeter_emulator.h"
#include "support/test_support.h"

namespace kavro::test {

namespace {

// Generous: the waits end as soon as the condition holds.
constexpr int kLinkWait = 30000;

bool Matches(const QString& text, const char* pattern) {
  return QRegularExpression(QString::fromLatin1(pattern)).match(text).hasMatch();
}

} // namespace

class LinkOverrunTest : public QObject {
  Q_OBJECT

private slots:
  void init() { dir_ = std::make_unique<TempDir>(); }
  void cleanup() {
    run_.reset();
    emulator_.reset();
    dir_.reset();
  }

  void ASwitchedOffAltimeterIsAwaitedQuietly() {
    sim::EmulatorFaults faults;
    faults.stallAfterBytes = 0; // takes the link-up's CR and says nothing
    Start(faults);
    QVERIFY(QTest::qWaitFor([this] { return emulator_->ReceivedCount() > 0; }, kLinkWait));
    Tick();
    run_->linkTime += std::chrono::hours(1);
    Tick();
    QCOMPARE(run_->dialogs.Messages().size(), size_t{0});
    QCOMPARE(Engine().GetLinkState(), LinkState::Connecting);
  }

  void OtherDataWhereThePromptShouldBeIsToldOnce() {
    sim::EmulatorFaults faults;
    faults.babble = true;
    Start(faults);
    PassTheDeadlineWhileTheDeviceTalks();
    QCOMPARE(run_->dialogs.Messages().size(), size_t{1});
    const DialogCall told = run_->dialogs.Messages().front();
    QVERIFY2(Matches(told.text, "^No altimeter prompt: received [0-9]+ bytes of other data; is "
                                "this the altimeter's port\\?\nSelecting the COM port again "
                                "reconnects\\.$"),
             qPrintable(told.text));
    QCOMPARE(told.caption, QStringLiteral("Altimeter comm problem"));
    QCOMPARE(told.icon, MessageIcon::Exclamation);
    // Once, however long the wait goes on; the link keeps waiting.
    run_->linkTime += std::chrono::minutes(5);
    Tick();
    Tick();
    QCOMPARE(run_->dialogs.Messages().size(), size_t{1});
    QCOMPARE(Engine().GetLinkState(), LinkState::Connecting);
  }

  void ACommandLeftUnansweredIsToldOncePerWait() {
    sim::EmulatorFaults faults;
    faults.trickle = true;
    Start(faults);
    AskVersionWhenReady();
    PassTheDeadlineWhileTheDeviceTalks();
    QCOMPARE(run_->dialogs.Messages().size(), size_t{1});
    const char* versionText = "^No version reply within 10 seconds: received [0-9]+ bytes? "
                              "\\((\\.\\.\\. )?00( 00)*\\)\\.\nSelecting the COM port again "
                              "reconnects\\.$";
    QVERIFY2(Matches(run_->dialogs.Messages()[0].text, versionText),
             qPrintable(run_->dialogs.Messages()[0].text));
    // The link stays busy, as it always has without time-outs.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(Engine().GetLinkState(), LinkState::ReadingVersion);
    QCOMPARE(run_->window->StatusPanelText(1), QStringLiteral("Altimeter Busy"));
    run_->linkTime += std::chrono::minutes(5);
    Tick();
    QCOMPARE(run_->dialogs.Messages().size(), size_t{1});

    // Connecting again begins new waits. One that overruns while a message
    // is open is told when it has closed, never in a box over the box.
    run_->dialogs.onMessage = [this](const MessageRequest&) {
      run_->dialogs.onMessage = {};
      AskVersionWhenReady();
      PassTheDeadlineWhileTheDeviceTalks();
      QCOMPARE(run_->dialogs.Messages().size(), size_t{2});
    };
    AskVersionWhenReady();
    PassTheDeadlineWhileTheDeviceTalks();
    QVERIFY(!run_->dialogs.onMessage); // the second wait was told
    LookAfterNewBytes();
    QCOMPARE(run_->dialogs.Messages().size(), size_t{3});
    for (const DialogCall& told : run_->dialogs.Messages())
      QVERIFY2(Matches(told.text, versionText), qPrintable(told.text));
  }

private:
  void Start(const sim::EmulatorFaults& faults) {
    sim::EmulatorOptions options;
    options.faults = faults;
    emulator_ = std::make_unique<sim::AltimeterEmulator>(options);
    const Status started = emulator_->Start();
    QVERIFY2(started.ok(), started.error.c_str());
    const std::string settings = dir_->file("DataAnalyzer.INI");
    WriteText(settings, "[Settings]\nCOMPort=" + emulator_->PortPath() + "\n");
    run_ = std::make_unique<RunningWindow>();
    QVERIFY(run_->Start(QString::fromStdString(settings)));
  }

  TVORN2& Engine() { return run_->window->context().altimeter(); }
  void Tick() { run_->window->TaskTimerTimer(); }

  // Connects again, as selecting the COM port does, and sends the version
  // command straight to the engine.
  void AskVersionWhenReady() {
    AltimeterLink& link = run_->window->context().link();
    if (!Engine().IsReady())
      QCOMPARE(link.Connect(emulator_->PortPath()), 0);
    QVERIFY(QTest::qWaitFor([this] { return Engine().IsReady(); }, kLinkWait));
    QVERIFY(Engine().RequestVersion().ok());
  }

  // A tick once the device has sent more, so the watch sees it still talk.
  void LookAfterNewBytes() {
    AltimeterLink& link = run_->window->context().link();
    const uint64_t seen = link.BytesReceived();
    QVERIFY(QTest::qWaitFor([&] { return link.BytesReceived() > seen; }, kLinkWait));
    Tick();
  }

  // Looks at the start of the wait and twice more, 6 s apart on the
  // watch's clock: past the deadline of 10 s, and never silent for as long.
  void PassTheDeadlineWhileTheDeviceTalks() {
    LookAfterNewBytes();
    for (int look = 1; look < 3; ++look) {
      run_->linkTime += std::chrono::seconds(6);
      LookAfterNewBytes();
    }
  }

  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<sim::AltimeterEmulator> emulator_;
  std::unique_ptr<RunningWindow> run_;
};

KAVRO_APP_TEST(LinkOverrunTest);

} // namespace kavro::test

#include "link_overrun_test.moc"
