// Downloads through the main window from the emulated altimeter on a real
// pseudo-terminal, connected at start-up as the settings file says.
#include <QAction>
#include <QCoreApplication>
#include <QTest>

#include "app/app_test_support.h"
#include "core/kdf_file.h"
#include "sim/altimeter_emulator.h"
#include "sim/flight_generator.h"
#include "support/test_support.h"
#include "views/flight/chart_form.h"

namespace kavro::test {

namespace {

// Generous: the waits end as soon as the condition holds.
constexpr int kLinkWait = 30000;

// Only the seed is set; every other plan field keeps its default.
void GenerateFlight(uint64_t seed, RocketDB& db) {
  sim::FlightPlan plan;
  plan.seed = seed;
  sim::GenerateFlight(plan, db);
}

} // namespace

// Each test starts an emulator serving a generated flight, writes a settings file naming its port,
// and starts the window from that file. The test then waits until the altimeter link reports
// ready.
class DownloadTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    dir_ = std::make_unique<TempDir>();
    settings_ = QString::fromStdString(dir_->file("DataAnalyzer.INI"));
  }
  void cleanup() {
    // The window goes first, while the emulator it is connected to still runs; the directory
    // holding the settings file goes last.
    run_.reset();
    emulator_.reset();
    dir_.reset();
  }

  void ADownloadReplacesTheFlightAndLeavesItUnnamed() {
    RocketDB served;
    GenerateFlight(11, served);
    StartWithAltimeter(served, {});
    // The connection text stays in panel 0 after the engine's first texts.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(run_->window->StatusPanelText(0), QString::fromStdString(emulator_->PortPath()));
    // Opening a named file first gives the download a held flight and a name to replace.
    const QString held = QString::fromStdString(dir_->file("held.kdf"));
    WriteGeneratedFlight(held.toStdString(), 5, 1500);
    run_->dialogs.fileAnswers = {held};
    run_->window->Open1Click();
    QVERIFY(run_->window->SaveEnabled());
    // A graph on screen shows the downloaded flight once it has arrived.
    run_->window->ViewGraphBtnClick();
    QCOMPARE(run_->window->Windows().Graph().Chart1->PointCount(kSeries1),
             static_cast<int>(run_->window->context().db().BaroAltitude.size()));

    run_->window->DownloadFlightData1Click();
    // The document swaps in a new record when the download is complete.
    const auto db = [this]() -> const RocketDB& { return run_->window->context().db(); };
    // BaroHi matches only after the record is swapped; qWaitFor returns true then, or false after
    // kLinkWait ms.
    QVERIFY(QTest::qWaitFor([&] { return db().BaroHi == served.BaroHi; }, kLinkWait));
    QCOMPARE(db().ReceivedAccHi(), served.ReceivedAccHi());
    QCOMPARE(db().State, served.State);
    QVERIFY(!db().Acceleration.empty());
    QCOMPARE(run_->window->Windows().Graph().Chart1->PointCount(kSeries1),
             static_cast<int>(db().BaroAltitude.size()));
    // The downloaded flight has no file behind it, so saving is disabled and the name is cleared.
    QVERIFY(!run_->window->SaveEnabled());
    QVERIFY(run_->window->CurrentFileName().isEmpty());
    // The caption no longer names the file whose flight is gone.
    QCOMPARE(run_->window->windowTitle(), QStringLiteral("Kavro Aerospace VORN Data Analyzer"));
    QCOMPARE(run_->dialogs.Messages().size(), size_t{0});
  }

  void AHangUpMidDownloadKeepsTheHeldFlightAndItsName() {
    sim::EmulatorFaults faults;
    // The emulator hangs up after 500 records, which the message reports as 500 of 16384.
    faults.hangUpAfterRecords = 500;
    RocketDB served;
    GenerateFlight(12, served);
    StartWithAltimeter(served, faults);
    const QString held = QString::fromStdString(dir_->file("held.kdf"));
    WriteGeneratedFlight(held.toStdString(), 5, 1500);
    run_->dialogs.fileAnswers = {held};
    run_->window->Open1Click();
    const RocketDB& db = run_->window->context().db();
    // A copy, compared after the failed download to show the held record kept its data.
    const auto heldBaro = db.BaroHi;

    run_->window->DownloadFlightData1Click();
    QVERIFY(QTest::qWaitFor([&] { return !run_->dialogs.Messages().empty(); }, kLinkWait));
    QCOMPARE(run_->dialogs.MessageLines(),
             QStringList{"Download Failed: The download did not finish: the altimeter hung up "
                         "after 500 of 16384 records; the flight held before is unchanged."});
    QCOMPARE(run_->dialogs.Messages().front().icon, MessageIcon::Exclamation);
    QCOMPARE(db.BaroHi, heldBaro);
    QVERIFY(run_->window->SaveEnabled());
    QCOMPARE(run_->window->CurrentFileName(), held);
    QVERIFY(run_->window->windowTitle().endsWith(QStringLiteral(" - held.kdf")));
  }

  // The variable is set only while the window starts, yet the download is traced, so the trace
  // target must be taken at start-up.
  void KavroTraceWritesTheLineAsTheCliDoes() {
    const std::string trace = dir_->file("vorn.trace");
    {
      const ScopedEnvironment tracing("KAVRO_TRACE", trace);
      RocketDB served;
      GenerateFlight(13, served);
      StartWithAltimeter(served, {});
    }
    run_->window->DownloadFlightData1Click();
    QVERIFY(QTest::qWaitFor([this] { return run_->window->context().db().DataLoaded != 0; },
                            kLinkWait));
    // Any question asked while closing is answered No, so Close can finish.
    run_->dialogs.messageAnswers = {kButtonNo};
    QVERIFY(run_->Close());
    // Lines "seconds direction byte": the handshake's CR out, the prompt in,
    // the download command "d" out and the header marker "X" in.
    const QString text = QString::fromStdString(ReadText(trace));
    QVERIFY(text.contains(QStringLiteral(" > 0D\n")));
    QVERIFY(text.contains(QStringLiteral(" < 3E\n")));
    QVERIFY(text.contains(QStringLiteral(" > 64\n")));
    QVERIFY(text.contains(QStringLiteral(" < 58\n")));
    // One line per byte, so a count this high shows the whole download was traced, not just the
    // handshake.
    QVERIFY(text.count(QLatin1Char('\n')) > 65000);
  }

private:
  // Packs the served flight for the emulator and applies the faults. It then writes a settings
  // file with COMPort set to the emulator's pseudo-terminal, and starts the window from it.
  void StartWithAltimeter(const RocketDB& served, const sim::EmulatorFaults& faults) {
    sim::EmulatorOptions options;
    options.flight = sim::PackFlight(served);
    options.faults = faults;
    emulator_ = std::make_unique<sim::AltimeterEmulator>(options);
    const Status started = emulator_->Start();
    QVERIFY2(started.ok(), started.error.c_str());
    WriteText(settings_.toStdString(), "[Settings]\nCOMPort=" + emulator_->PortPath() + "\n");
    run_ = std::make_unique<RunningWindow>();
    QVERIFY(run_->Start(settings_));
    QVERIFY(QTest::qWaitFor([this] { return run_->window->context().altimeter().IsReady(); },
                            kLinkWait));
  }

  std::unique_ptr<TempDir> dir_;
  QString settings_;
  // Kept alive beside the window so the port stays open for the whole test.
  std::unique_ptr<sim::AltimeterEmulator> emulator_;
  std::unique_ptr<RunningWindow> run_;
};

KAVRO_APP_TEST(DownloadTest);

} // namespace kavro::test

#include "download_test.moc"
