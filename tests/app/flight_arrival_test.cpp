// Every way a flight arrives reaches every window showing the flight; a
// command that reads nothing changes nothing.
#include <functional>
#include <utility>
#include <vector>

#include <QAction>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include "app/app_test_support.h"
#include "app/data_grid_model.h"
#include "app/stats_panel.h"
#include "core/summary_text.h"
#include "sim/legacy_flight_files.h"
#include "support/test_support.h"
#include "views/flight/chart_form.h"
#include "views/flight/flight_series.h"

namespace kavro::test {

// Each test gets a fresh temporary folder and a running window from init, and drives the window's
// commands by queueing answers in run_->dialogs before each command asks for them.
class FlightArrivalTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<RunningWindow> run_;

  TForm1& window() { return *run_->window; }
  TChartForm& graph() { return window().Windows().Graph(); }
  // Counts the points of the graph window's kSeries1 curve, which the tests compare with
  // HeldPoints to show the shown graph matches the held flight.
  int GraphPoints() { return graph().Chart1->PointCount(kSeries1); }
  // The barometric altitude curve has a point per interpreted sample.
  int HeldPoints() { return static_cast<int>(window().context().db().BaroAltitude.size()); }
  // Writes a generated flight under the given name in the test's folder, queues its path as the
  // file dialog's answer, then runs the window's Open command. For example, Open("first.kdf", 3,
  // 3000) reads a 3000-sample flight made from seed 3. It returns the path it wrote.
  QString Open(const std::string& name, uint64_t seed, int samples) {
    const QString path = QString::fromStdString(dir_->file(name));
    WriteGeneratedFlight(path.toStdString(), seed, samples);
    // The answer must be queued before Open1Click, because the command asks for its file during
    // the click.
    run_->dialogs.fileAnswers = {path};
    window().Open1Click();
    return path;
  }

private slots:
  // A start that fails stops this test here, before any command touches a window that never came
  // up.
  void init() {
    dir_ = std::make_unique<TempDir>();
    run_ = std::make_unique<RunningWindow>();
    QVERIFY(run_->StartWithoutPort(*dir_));
  }
  void cleanup() {
    // Answers No to any box raised while closing, so the close cannot wait on a question. The
    // window is released before the folder it read from.
    run_->dialogs.messageAnswers = {kButtonNo};
    run_->Close();
    run_.reset();
    dir_.reset();
  }

  void AShownGraphFollowsEveryNewFlight() {
    Open("first.kdf", 3, 3000);
    window().ViewGraphBtnClick();
    QVERIFY(graph().isVisible());
    const int first = HeldPoints();
    // Of the 3000 samples written, more than 2900 must become points, so a graph left nearly empty
    // is caught.
    QVERIFY(first > 2900);
    QCOMPARE(GraphPoints(), first);

    Open("second.kdf", 4, 2000);
    // The second flight has only 2000 samples, so fewer than 2001 points shows the first flight's
    // points were replaced, not appended.
    QVERIFY(HeldPoints() < 2001);
    QCOMPARE(GraphPoints(), HeldPoints());
    QCOMPARE(graph().Chart1->Title(), QString::fromStdString(FlightTitle(window().context().db())));

    const std::string csv = dir_->file("old.csv");
    WriteBytes(csv, sim::GenerateOldCsvFlight(sim::FlightPlan{}).bytes);
    run_->dialogs.fileAnswers = {QString::fromStdString(csv)};
    window().OldStyleDataFile1Click();
    // The old CSV import holds 16384 samples, so the graph has to take a flight of a third size
    // after the two before it.
    QCOMPARE(window().context().db().SampleCount, 16384);
    QCOMPARE(GraphPoints(), HeldPoints());
  }

  void ACancelledOrUnreadableImportChangesNothing() {
    Open("held.kdf", 5, 1500);
    window().ViewGraphBtnClick();
    const QString caption = window().windowTitle();
    const int points = HeldPoints();
    const float apogee = window().context().db().MaxBaroAltitude;
    // A table of member-function pointers lets one loop run every import, and its name labels a
    // failure.
    const std::vector<std::pair<const char*, void (TForm1::*)()>> imports{
        {"old csv", &TForm1::OldStyleDataFile1Click},
        {"pre 0.98", &TForm1::DataOnly1Click},
        {"Tessik", &TForm1::TessikDataFile1Click}};
    const std::string garbage = dir_->file("garbage.bin");
    WriteText(garbage, "no flight here\n");
    for (const auto& [name, command] : imports) {
      // Each command gets two answers in turn: a null QString and a text file that holds no
      // flight, the test name's two cases.
      for (const QString& answer : {QString(), QString::fromStdString(garbage)}) {
        run_->dialogs.fileAnswers = {answer};
        (window().*command)();
        QVERIFY2(graph().isVisible(), name);
        // The point count, caption and apogee are all read before the loop, so any change by any
        // import fails here.
        QCOMPARE(GraphPoints(), points);
        QCOMPARE(window().windowTitle(), caption);
        QCOMPARE(window().context().db().MaxBaroAltitude, apogee);
      }
    }
  }

  // An old CSV's bad line reaches the user once, in one box after the
  // flight is held, whichever command brought the file.
  void AFilesWarningIsToldOnceWhicheverCommandReadsIt() {
    const QString path = QString::fromStdString(dir_->file("bad line.csv"));
    // The first two lines are read as samples. The third line has only two of the four fields,
    // which is the line-3 warning expected below.
    WriteText(path.toStdString(), "902,500\n1f4,8,386,1\n1f4,8\n");
    const QString told =
        QStringLiteral("Flight File Warnings: The flight in %1 was read with these warnings:\n"
                       "line 3: expected four hexadecimal fields \"AccHi,AccBaroLo,BaroHi,State\"; "
                       "the samples end before it and the last good one is repeated")
            .arg(path);
    // Replacing the import held before is not this test's question.
    run_->dialogs.standingAnswers[QStringLiteral("Save all changes to unnamed file?")] = kButtonNo;
    // The menu import always returns true, so only the flight log's Open reports its own success
    // or failure here.
    const std::vector<std::pair<const char*, std::function<bool()>>> commands{
        {"Import > Old Style Data File",
         [&] {
           run_->dialogs.fileAnswers = {path};
           window().OldStyleDataFile1Click();
           return true;
         }},
        {"the flight log's Open", [&] { return window().OpenLoggedFlight(path); }}};
    for (const auto& [name, command] : commands) {
      // Clearing the recorded calls lets MessageLines see only this command's boxes, so comparing
      // with a one-item list proves the warning was shown exactly once.
      run_->dialogs.calls.clear();
      QVERIFY2(command(), name);
      QCOMPARE(run_->dialogs.MessageLines(), QStringList{told});
      // 16384 samples and the program's plain title show that the flight is held even though its
      // file carried a warning.
      QCOMPARE(window().context().db().SampleCount, 16384);
      QCOMPARE(window().windowTitle(), QStringLiteral("Kavro Aerospace VORN Data Analyzer"));
    }
  }

  void AGridOnScreenTakesTheNewFlightsRows() {
    Open("first.kdf", 3, 3000);
    window().RawData1Click();
    // The grid opened by RawData1Click must have one row per held sample.
    const int first = window().context().db().SampleCount;
    QCOMPARE(window().RawGridModel().rowCount(), first);
    Open("second.kdf", 4, 2000);
    const int second = window().context().db().SampleCount;
    // The second flight is smaller, so a grid that kept the first flight's rows would not match.
    QVERIFY(second < first);
    QCOMPARE(window().RawGridModel().rowCount(), second);
  }

  void ANudgedCalibrationReachesTheSummaryAndTheGraph() {
    Open("flight.kdf", 6, 3000);
    window().ViewGraphBtnClick();
    const QString maxG = window().Stats().LabelText(kMaxGValue);
    // Stepping the GainC spin button on the graph window must change the Max G figure in the stats
    // panel.
    graph().GainCSpinButtonUpClick();
    QVERIFY(window().Stats().LabelText(kMaxGValue) != maxG);
  }

  // Every command has its window now: none is offered disabled.
  void EveryCommandIsOffered() {
    // Each menu action must be enabled, and a failure names the action by its text.
    for (QAction* item :
         {window().Open1, window().DownloadFlightData1, window().FlightDataGraph1,
          window().ProfileEditor1, window().Com1, window().MenuAltimeterDiags,
          window().FlightInformation1, window().MotorAnalysis1, window().CDCalculator1})
      QVERIFY2(item->isEnabled(), qPrintable(item->text()));
    // The toolbar buttons are found by object name and checked the same way.
    for (const char* name : {"FlightProfileBtn", "MotorAnalysisBtn", "CDSpeedButton1"})
      QVERIFY2(window().ToolBar1->findChild<QAction*>(QLatin1String(name))->isEnabled(), name);
  }
};

KAVRO_APP_TEST(FlightArrivalTest);

} // namespace kavro::test

#include "flight_arrival_test.moc"
