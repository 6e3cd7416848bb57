// Simulations on the held flight's graph: dashed, aligned at lift-off,
// named in the legend, compared in a window of their own.
#include <cmath>
#include <fstream>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/app_test_support.h"
#include "sim/simulation_file.h"
#include "support/test_support.h"
#include "views/estimate/best_estimate.h"
#include "views/flight/chart_form.h"
#include "views/flight/simulation_compare_form.h"

namespace kavro::test {

// Checks how the graph window overlays simulation files on a generated flight held by a running
// main window. init writes that flight into a fresh temporary directory, starts the window with it
// and opens the graph. cleanup answers No to the closing question, so nothing is saved. Each test
// adds simulations, finds their chart series by offset from AltitudeSeries, and checks the legend,
// the axes, the comparison form and removal.
class SimulationOverlayTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempDir> dir_;
  // run_ owns the window and its scripted dialogs, so graph() and chart() are valid only between
  // init and cleanup.
  std::unique_ptr<RunningWindow> run_;

  TChartForm& graph() { return run_->window->Windows().Graph(); }
  KavroChart& chart() { return *graph().Chart1; }

  // The simulation of the held flight's plan (the generator's default).
  QString WriteSimulation(const char* name, sim::SimulationUnits units) {
    sim::SimulationFileOptions options;
    options.units = units;
    const std::string path = dir_->file(name);
    // The temporary ofstream is closed at the end of this statement, so the file is complete
    // before its path is returned and read.
    std::ofstream(path) << sim::FormatSimulationFile(sim::FlightPlan{}, options);
    return QString::fromStdString(path);
  }

private slots:
  void init() {
    dir_ = std::make_unique<TempDir>();
    run_ = std::make_unique<RunningWindow>();
    // QVERIFY returns from init on failure, so the graph is never opened for a window that did not
    // start.
    QVERIFY(run_->StartWithGeneratedFlight(*dir_, 7, 3000));
    run_->window->ViewGraphBtnClick();
  }
  void cleanup() {
    run_->dialogs.messageAnswers = {kButtonNo};
    run_->Close();
    run_.reset();
    dir_.reset();
  }

  void TwoSimulationsLieOnTheFlightAndRemovingThemRestoresTheGraph() {
    // Counting the flight's own series first lets the later counts hold however many series the
    // flight shows.
    const int before = chart().SeriesCount();
    QVERIFY(
        graph().AddSimulation(WriteSimulation("metric.csv", sim::SimulationUnits::Metric)).ok());
    QVERIFY(graph()
                .AddSimulation(WriteSimulation("imperial.csv", sim::SimulationUnits::Imperial))
                .ok());
    // Flush is called before the chart is queried, so the counts and points below see both
    // additions.
    chart().Flush();
    const SimulationOverlay& shown = graph().Simulations();
    QCOMPARE(shown.Count(), 2);
    // Each simulation adds three series: altitude at AltitudeSeries(i), a second one just after it
    // that is kept out of the legend, and event marks after that. Two simulations give before + 6.
    QCOMPARE(chart().SeriesCount(), before + 6);
    for (int i = 0; i < 2; ++i) {
      const int altitude = shown.AltitudeSeries(i);
      QCOMPARE(chart().SeriesStyle(altitude), Qt::DashLine);
      QVERIFY(chart().SeriesInLegend(altitude));
      QVERIFY(!chart().SeriesInLegend(altitude + 1));
      QCOMPARE(chart().SeriesAxis(altitude), chart().SeriesAxis(kSeries1));
      QCOMPARE(chart().SeriesAxis(altitude + 1), chart().SeriesAxis(kSeries3));
      QVERIFY2(chart().PointCount(altitude + 2) >= 8, "the events are marked");
    }
    QCOMPARE(chart().SeriesTitle(shown.AltitudeSeries(0)),
             QStringLiteral("metric.csv \u2014 simulation"));
    QVERIFY(shown.Colour(0) != shown.Colour(1));

    // Lift-off meets the held flight's launch: the simulation's apogee falls
    // on the flight's within a few samples.
    const double launch = run_->window->Estimate().Estimate().LaunchTime.value.value_or(0);
    const SimulationComparison& c = shown.Simulation(0).comparison;
    QVERIFY(c.simulation.apogeeTime.value && c.flight.apogeeTime.value);
    QVERIFY(std::abs(*c.simulation.apogeeTime.value - *c.flight.apogeeTime.value) < 0.2);
    // The strict > keeps the first of equal highest points.
    int highest = 0;
    const int altitude = shown.AltitudeSeries(0);
    for (int p = 1; p < chart().PointCount(altitude); ++p)
      if (chart().Point(altitude, p).y() > chart().Point(altitude, highest).y())
        highest = p;
    // The plotted peak sits at launch plus the simulation's own apogee time, so the series is
    // shifted by the flight's launch. For example, launch 2.0 s and apogee 10.5 s put the peak at
    // x = 12.5.
    QVERIFY(std::abs(chart().Point(altitude, highest).x() -
                     (launch + *c.simulation.apogeeTime.value)) < 0.02);

    // The comparison window: a page per simulation, a row per figure,
    // phase and the drag scale.
    graph().SimulationComparison1->trigger();
    TSimulationCompareForm& form = graph().SimulationCompareForm();
    QVERIFY(form.isVisible());
    QCOMPARE(form.Pages->count(), 2);
    auto* table = qobject_cast<QTableWidget*>(form.Pages->widget(0));
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 9);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Apogee altitude"));
    // The drag-scale cell is read by taking the text before its first space, so a cell such as
    // "1.02 ..." parses as 1.02 and passes the within-0.03 check.
    QCOMPARE(table->item(8, 0)->text(), QStringLiteral("Drag scale"));
    // The flight flew the simulation's own drag.
    QVERIFY2(std::abs(table->item(8, 1)->text().section(QLatin1Char(' '), 0, 0).toDouble() - 1) <
                 0.03,
             qPrintable(table->item(8, 1)->text()));
    QVERIFY(!table->accessibleName().isEmpty());

    // The measured drag of the page shown goes to a file a simulator reads:
    // "mach, cd" lines, Mach rising.
    const QString drag = QString::fromStdString(dir_->file("next-drag.csv"));
    // The queued answer is what the save dialog returns, so it must be set before the button is
    // clicked.
    run_->dialogs.fileAnswers = {drag};
    // Page 1 belongs to the imperial simulation, so the saved drag follows the page being shown.
    form.Pages->setCurrentIndex(1);
    form.SaveDragButton->click();
    const QStringList lines =
        QString::fromStdString(ReadText(drag.toStdString())).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 3, qPrintable(lines.join('|')));
    // Starting at 0 means the first Mach must be positive, and each later line must be strictly
    // greater than the one before.
    double lastMach = 0;
    for (const QString& line : lines) {
      const QStringList fields = line.split(QLatin1Char(','));
      QCOMPARE(fields.size(), qsizetype(2));
      const double mach = fields[0].trimmed().toDouble();
      const double cd = fields[1].trimmed().toDouble();
      QVERIFY(mach > lastMach && cd > 0.2 && cd < 1.0);
      lastMach = mach;
    }

    // Removing each restores the graph, and the window follows.
    QCOMPARE(graph().RemoveSimulation1->actions().size(), 2);
    // Removing simulation 0 moves the imperial one to index 0, which the title check confirms.
    graph().RemoveSimulation1->actions()[0]->trigger();
    QCOMPARE(shown.Count(), 1);
    QCOMPARE(chart().SeriesTitle(shown.AltitudeSeries(0)),
             QStringLiteral("imperial.csv \u2014 simulation"));
    QCOMPARE(form.Pages->count(), 1);
    // The last simulation is removed by index rather than through the menu. The form is then left
    // with no page, and its save button is disabled.
    graph().RemoveSimulation(0);
    QVERIFY(!form.SaveDragButton->isEnabled());
    QCOMPARE(chart().SeriesCount(), before);
    QVERIFY(!graph().RemoveSimulation1->isEnabled());
  }

  // Flights compared beside simulations keep their curves: the simulations'
  // series stay the chart's last.
  void FlightsAddedAndRemovedLeaveTheSimulationsInPlace() {
    QVERIFY(graph().AddSimulation(WriteSimulation("sim.csv", sim::SimulationUnits::Metric)).ok());
    const std::string flight = dir_->file("other.kdf");
    WriteGeneratedFlight(flight, 12, 2500);
    QVERIFY(graph().AddComparedFlight(QString::fromStdString(flight)).ok());
    const SimulationOverlay& shown = graph().Simulations();
    // The simulation's three series stay at the end of the chart, both after a compared flight is
    // added and after it is removed.
    QCOMPARE(shown.AltitudeSeries(0), chart().SeriesCount() - 3);
    QCOMPARE(chart().SeriesTitle(shown.AltitudeSeries(0)),
             QStringLiteral("sim.csv \u2014 simulation"));
    graph().RemoveComparedFlight(0);
    QCOMPARE(chart().SeriesTitle(shown.AltitudeSeries(0)),
             QStringLiteral("sim.csv \u2014 simulation"));
    QCOMPARE(shown.AltitudeSeries(0), chart().SeriesCount() - 3);
  }

  void ARefusedFileIsNamedWithItsReason() {
    const std::string path = dir_->file("bad.csv");
    std::ofstream(path) << "Time (s),Speed (m/s)\n0,0\n";
    const int before = chart().SeriesCount();
    QVERIFY(!graph().AddSimulation(QString::fromStdString(path)).ok());
    // A refused file adds no series to the chart.
    QCOMPARE(chart().SeriesCount(), before);
    QVERIFY(run_->dialogs.Messages().back().text.contains(
        QStringLiteral("line 1: the header has no altitude column")));
    QCOMPARE(run_->dialogs.Messages().back().caption, QStringLiteral("Add Simulation"));
  }
};

KAVRO_APP_TEST(SimulationOverlayTest);

} // namespace kavro::test

#include "simulation_overlay_test.moc"
