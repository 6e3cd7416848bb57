// Every way a flight reaches the program records it in the logbook; a
// logbook that cannot be used never keeps a flight from opening.
#include <filesystem>

#include <QTableView>
#include <QTest>

#include "app/app_test_support.h"
#include "app/app_texts.h"
#include "logbook/content_hash.h"
#include "logbook/logbook.h"
#include "sim/altimeter_emulator.h"
#include "sim/flight_generator.h"
#include "sim/legacy_flight_files.h"
#include "support/test_support.h"
#include "views/flight/chart_form.h"
#include "views/logbook/flight_log_form.h"

namespace kavro::test {

// Each test starts the main window with XDG_DATA_HOME pointed at the temp dir's data folder, so
// the logbook the program writes is the file that LogbookFile names.
class LogbookRecordingTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempDir> dir_;
  // The environment override lasts for the whole test; cleanup resets it after run_, so the window
  // closes while it still applies.
  std::unique_ptr<ScopedEnvironment> data_;
  std::unique_ptr<RunningWindow> run_;

  // Valid only after a test has created run_.
  TForm1& window() { return *run_->window; }
  std::string LogbookFile() const { return dir_->file("data/kavro/logbook.sqlite"); }
  // The logbook is opened afresh on each call, so it lists what the program has written so far; a
  // file that cannot be opened yields an empty list.
  std::vector<logbook::LoggedFlight> Logged() {
    Status status;
    auto logbook = logbook::Logbook::Open(LogbookFile(), status);
    if (!logbook)
      return {};
    return logbook->List({}, status);
  }

  // The folder scan runs on its own thread; its end is seen by polling.
  static bool ScanEnds(TFlightLogForm& log) {
    // The wait ends after 60 s at most; a false result means the scan was still running, and each
    // caller checks it with QVERIFY.
    return QTest::qWaitFor(
        [&log] {
          // Poll is called before running() is read, so a scan that has finished is seen as ended.
          log.scanJob().Poll();
          return !log.scanJob().running();
        },
        60000);
  }

private slots:
  void init() {
    dir_ = std::make_unique<TempDir>();
    // XDG_DATA_HOME is set before any window starts, so the program never touches a real logbook.
    data_ = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", dir_->file("data"));
  }
  void cleanup() {
    // No is queued for the save question, so closing with a held flight writes nothing; run_ goes
    // first, then the environment, then the temp dir.
    if (run_) {
      run_->dialogs.messageAnswers = {kButtonNo};
      run_->Close();
    }
    run_.reset();
    data_.reset();
    dir_.reset();
  }

  // The rows are listed in the order the flights arrived: opened, then imported, then saved.
  void OpenImportAndSaveAsAreRecorded() {
    run_ = std::make_unique<RunningWindow>();
    QVERIFY(run_->StartWithoutPort(*dir_));
    const QString opened = QString::fromStdString(dir_->file("opened.kdf"));
    WriteGeneratedFlight(opened.toStdString(), 3, 2000);
    // Each queued answer is taken by the next file dialog the command opens.
    run_->dialogs.fileAnswers = {opened};
    window().Open1Click();

    sim::FlightPlan plan;
    plan.seed = 4;
    plan.sampleCount = 2000;
    const QString csv = QString::fromStdString(dir_->file("old.csv"));
    WriteBytes(csv.toStdString(), sim::GenerateOldCsvFlight(plan).bytes);
    run_->dialogs.fileAnswers = {csv};
    window().OldStyleDataFile1Click();

    const QString saved = QString::fromStdString(dir_->file("saved.kdf"));
    run_->dialogs.fileAnswers = {saved};
    // Saving the imported flight adds a third row, carrying the saved file's path and its content
    // hash.
    QVERIFY(window().SaveAs1Click());

    const std::vector<logbook::LoggedFlight> flights = Logged();
    QCOMPARE(flights.size(), size_t{3});
    QCOMPARE(flights[0].arrivedBy, std::string("opened"));
    QCOMPARE(flights[0].path(), opened.toStdString());
    // The hash is taken from the bytes on disk, so the row records the file as it was opened.
    QCOMPARE(flights[0].facts.hash, logbook::ContentHash(ReadBytes(opened.toStdString())));
    QCOMPARE(flights[1].arrivedBy, std::string("imported"));
    // The imported row is checked by its format; no path is checked for it.
    QCOMPARE(flights[1].facts.format, std::string("csv-old"));
    QCOMPARE(flights[2].arrivedBy, std::string("saved"));
    QCOMPARE(flights[2].path(), saved.toStdString());
    QCOMPARE(flights[2].facts.hash, logbook::ContentHash(ReadBytes(saved.toStdString())));
  }

  void AddFolderScansItAndTheLogOpensAFlight() {
    run_ = std::make_unique<RunningWindow>();
    QVERIFY(run_->StartWithoutPort(*dir_));
    std::filesystem::create_directories(dir_->file("season"));
    const std::string flight = dir_->file("season/first.kdf");
    WriteGeneratedFlight(flight, 6, 1500);
    run_->dialogs.fileAnswers = {QString::fromStdString(dir_->file("season"))};
    // The folder dialog's caption is the menu item's name; after it the log window shows and its
    // scan runs.
    window().AddFolderToLogbook1Click();
    QCOMPARE(run_->dialogs.calls.back().kind, DialogCall::Folder);
    QCOMPARE(run_->dialogs.calls.back().text, QStringLiteral("Add Folder to Logbook"));
    TFlightLogForm& log = window().FlightLog();
    QVERIFY(log.isVisible());
    QVERIFY(ScanEnds(log));
    // The folder holds one flight file, so one row.
    QCOMPARE(log.model().rowCount(), 1);

    log.FlightsGrid->selectRow(0);
    // Opening the selected row makes its file the current flight.
    log.OpenButtonClick();
    QCOMPARE(window().CurrentFileName(), QString::fromStdString(flight));
  }

  // Several flights of the log, in different formats, on one graph: the
  // first one held, the others beside it; an older format opens as an
  // import.
  void TheLogComparesFlightsOnTheGraphAndOpensOlderFormats() {
    run_ = std::make_unique<RunningWindow>();
    QVERIFY(run_->StartWithoutPort(*dir_));
    std::filesystem::create_directories(dir_->file("season"));
    const std::string first = dir_->file("season/a-first.kdf");
    WriteGeneratedFlight(first, 6, 1500);
    WriteGeneratedFlight(dir_->file("season/b-second.kdf"), 7, 1500);
    sim::FlightPlan plan;
    plan.seed = 8;
    plan.sampleCount = 1500;
    const std::string old = dir_->file("season/c-old.csv");
    WriteBytes(old, sim::GenerateOldCsvFlight(plan).bytes);
    run_->dialogs.fileAnswers = {QString::fromStdString(dir_->file("season"))};
    window().AddFolderToLogbook1Click();
    TFlightLogForm& log = window().FlightLog();
    QVERIFY(ScanEnds(log));
    QCOMPARE(log.model().rowCount(), 3);

    // Sorting by the last column fixes the row order before every row is selected; the first file,
    // a-first.kdf, then becomes the held flight.
    log.FlightsGrid->sortByColumn(log.model().columnCount() - 1, Qt::AscendingOrder);
    log.FlightsGrid->selectAll();
    log.CompareButtonClick();
    TChartForm& graph = window().Windows().Graph();
    QVERIFY(graph.isVisible());
    QCOMPARE(window().CurrentFileName(), QString::fromStdString(first));
    // Three rows are selected: one is held and the other two are compared beside it.
    QCOMPARE(graph.ComparedFlights().Count(), 2);

    // Only the messages shown after this count are checked, and none may appear.
    const qsizetype told = run_->dialogs.MessageLines().size();
    QVERIFY(window().OpenLoggedFlight(QString::fromStdString(old)));
    // An older format is imported: the flight has no file of its own yet.
    QCOMPARE(window().windowTitle(), QStringLiteral("Kavro Aerospace VORN Data Analyzer"));
    // The older-format file opens without any message.
    QCOMPARE(run_->dialogs.MessageLines().mid(told), QStringList());
  }

  void AnUnusableLogbookStillOpensTheFlight() {
    std::filesystem::create_directories(dir_->file("data/kavro"));
    // 4096 '#' bytes stand where the logbook should be before the window starts, so opening the
    // logbook fails.
    WriteText(LogbookFile(), std::string(4096, '#'));
    run_ = std::make_unique<RunningWindow>();
    QVERIFY(run_->StartWithoutPort(*dir_));
    const QString opened = QString::fromStdString(dir_->file("opened.kdf"));
    WriteGeneratedFlight(opened.toStdString(), 3, 2000);
    run_->dialogs.fileAnswers = {opened};
    window().Open1Click();
    // The flight still opens and loads its data.
    QCOMPARE(window().CurrentFileName(), opened);
    QVERIFY(!window().context().db().BaroAltitude.empty());
    // The failure is kept as the logbook's problem text rather than shown: no message mentions the
    // logbook.
    QVERIFY(window().context().logbook().problem().find("damaged or not a logbook") !=
            std::string::npos);
    QVERIFY(!run_->dialogs.MessageLines().join(QString()).contains(QStringLiteral("Logbook")));
  }

  void ADownloadIsRecordedWhenItIsSaved() {
    RocketDB served;
    sim::FlightPlan plan;
    plan.seed = 9;
    plan.sampleCount = 2000;
    // The emulator serves a generated flight, and the settings point the window at the emulator's
    // port.
    sim::GenerateFlight(plan, served);
    sim::EmulatorOptions options;
    options.flight = sim::PackFlight(served);
    sim::AltimeterEmulator emulator(options);
    const Status started = emulator.Start();
    QVERIFY2(started.ok(), started.error.c_str());
    const QString settings = QString::fromStdString(dir_->file("DataAnalyzer.INI"));
    WriteText(settings.toStdString(), "[Settings]\nCOMPort=" + emulator.PortPath() + "\n");
    run_ = std::make_unique<RunningWindow>();
    QVERIFY(run_->Start(settings));
    // The wait ends as soon as the altimeter engine is ready, or after 30 s at most.
    QVERIFY(QTest::qWaitFor([this] { return window().context().altimeter().IsReady(); }, 30000));

    window().DownloadFlightData1Click();
    // A nonzero DataLoaded marks the end of the download.
    QVERIFY(QTest::qWaitFor([this] { return window().context().db().DataLoaded != 0; }, 30000));
    // Not saved yet, the download has no file a row could open: it is
    // recorded when it is saved.
    QVERIFY(Logged().empty());

    const QString saved = QString::fromStdString(dir_->file("downloaded.kdf"));
    run_->dialogs.fileAnswers = {saved};
    QVERIFY(window().SaveAs1Click());
    const std::vector<logbook::LoggedFlight> flights = Logged();
    // Saving the download records exactly one row, for the file it was saved to.
    QCOMPARE(flights.size(), size_t{1});
    QCOMPARE(flights[0].path(), saved.toStdString());
    // The window is closed here, answering No, while the emulator is still alive; the emulator is
    // a local and ends with this function, before cleanup would run.
    run_->dialogs.messageAnswers = {kButtonNo};
    run_->Close();
    run_.reset();
  }
};

KAVRO_APP_TEST(LogbookRecordingTest);

} // namespace kavro::test

#include "logbook_recording_test.moc"
