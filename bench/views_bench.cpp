// The flight graph's figures on a full 16384-sample flight: a rebuild, a
// cross-hair move, a replay tick, and a whole replay of a 200 samples per
// second flight against the clock. With --shots DIR it saves pictures of the
// graph (full, zoomed, swapped, with the calibration panel) and of a replay
// half-way.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "app/main_window.h"
#include "bench_table.h"
#include "core/kdf_file.h"
#include "core/rocket_db.h"
#include "gui_timing.h"
#include "silent_dialogs.h"
#include "sim/flight_generator.h"
#include "views/flight/chart_form.h"
#include "views/flight/real_time_chart_form.h"

namespace {

using kavro::bench::CrossHairSweep;
using kavro::bench::Median;
using kavro::bench::Ms;
using kavro::bench::SweepCrossHair;

// Names the file by its rate, e.g. flight100.kdf, so the 100 and 200 per second flights share the
// one folder. The name, site and date fields are filled so the saved file carries them. A failed
// save ends the process, since nothing after it can run without the file.
std::string WriteFlight(const QTemporaryDir& folder, int rate) {
  kavro::RocketDB db;
  kavro::sim::FlightPlan plan;
  plan.sampleRate = rate;
  kavro::sim::GenerateFlight(plan, db);
  db.RocketName = "Bench Rocket";
  db.LaunchLocation = "Dry Lake";
  db.LaunchDate = "05/01/2026";
  const std::string path = folder.filePath(QStringLiteral("flight%1.kdf").arg(rate)).toStdString();
  if (!kavro::SaveKdfFile(path, db).ok())
    std::exit(1);
  return path;
}

// The main window with a flight open and the graph shown.
struct Session {
  // Declared first so the settings folder exists before the window is built and, as members are
  // destroyed in reverse order, outlives it.
  QTemporaryDir settings;
  SilentDialogs dialogs;
  std::unique_ptr<kavro::TForm1> window;
  kavro::TChartForm* graph = nullptr;

  explicit Session(const std::string& flight) {
    const QString ini = settings.filePath(QStringLiteral("DataAnalyzer.INI"));
    // The settings file gives the port entry a path that does not exist, instead of leaving it
    // unset.
    std::ofstream(ini.toStdString()) << "[Settings]\nCOMPort=/nonexistent/kavro-port\n";
    window = std::make_unique<kavro::TForm1>(
        kavro::StartupOptions{QString::fromStdString(flight), {ini, true, QString()}, {}}, dialogs);
    window->show();
    // The flight loads through the event loop; HasObjects is tested first so db() is only reached
    // once the context holds objects.
    while (!window->context().HasObjects() || !window->context().db().DataLoaded)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    graph = window->findChild<kavro::TChartForm*>();
    // A fixed size keeps timings and pictures comparable from run to run.
    graph->resize(1000, 650);
    window->ViewGraphBtnClick();
    Settle();
  }
  // Lets queued events run for 80 ms, then flushes the chart and repaints it synchronously, so the
  // next timing or grab starts from a fully painted chart.
  void Settle() {
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 80)
      QCoreApplication::processEvents();
    graph->Chart1->Flush();
    graph->Chart1->repaint();
  }
};

// Each altered state is undone right after its picture (zoom out, swap back, calibration override
// clicked again), so every shot starts from the plain graph.
void SaveShots(const std::string& flight, const QString& folder) {
  QDir().mkpath(folder);
  Session session(flight);
  kavro::TChartForm& graph = *session.graph;
  kavro::KavroChart& chart = *graph.Chart1;
  graph.EventLinesButton->click();
  session.Settle();
  const QRectF plot = chart.PlotRect();
  graph.Chart1MouseMove(plot.center().toPoint());
  chart.repaint();
  graph.grab().save(folder + QStringLiteral("/graph_full.png"));

  // The zoom reaches from the plot's left edge to 30% of the MECO-to-apogee span past apogee: with
  // MECO at x 300 and apogee at 500 the right edge is 560, inset 2 px top and bottom.
  const double meco = chart.PointPixel(kavro::kSeries1, graph.db().MecoIndex).x();
  const double apogee = chart.PointPixel(kavro::kSeries1, graph.db().ApogeeDetectIndex).x();
  chart.ZoomToPixels(QRectF(QPointF(plot.left() + 2, plot.top() + 2),
                            QPointF(apogee + (apogee - meco) * 0.3, plot.bottom() - 2)));
  session.Settle();
  graph.grab().save(folder + QStringLiteral("/graph_zoomed.png"));
  graph.ZoomOutButtonClick();

  // Called twice: the first swap is photographed, the second restores the axes.
  graph.SwapVerticalAxes1Click();
  session.Settle();
  graph.grab().save(folder + QStringLiteral("/graph_swapped.png"));
  graph.SwapVerticalAxes1Click();

  graph.CalibrationOverride1Click();
  // Raises the gain one step while the override is on, so the picture differs from the plain
  // graph.
  graph.GainCSpinButtonUpClick();
  session.Settle();
  graph.grab().save(folder + QStringLiteral("/graph_calibration.png"));
  graph.CalibrationOverride1Click();

  // The chart as the two print resolutions lay it onto a page three times
  // the screen's size.
  for (const auto& [resolution, name] : {std::pair{0, "print_lo_res"}, {-50, "print_high_res"}}) {
    // The page is three times the chart's size; each resolution value is set on the chart before
    // it renders onto a white page of its own.
    QImage page(chart.size() * 3, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    chart.SetPrintResolution(resolution);
    chart.RenderTo(painter, QRectF(QPointF(0, 0), QSizeF(page.size())));
    painter.end();
    page.save(folder + QStringLiteral("/%1.png").arg(QLatin1String(name)));
  }

  kavro::TRealTimeChartForm& replay = graph.RealTimeForm();
  replay.show();
  // Ticks are called directly rather than by the timer, so the picture always stops at the first
  // position at or past half the samples.
  const int half = static_cast<int>(graph.db().BaroAltitude.size()) / 2;
  while (replay.Position() < half)
    replay.Tick();
  session.Settle();
  graph.grab().save(folder + QStringLiteral("/replay_half.png"));
  replay.grab().save(folder + QStringLiteral("/replay_controls.png"));
  replay.CloseButtonClick();
  std::printf("pictures in %s\n", qPrintable(folder));
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QTemporaryDir folder;
  // The 100 per second flight is written in both modes; the picture mode returns before any timing
  // runs.
  const std::string flight100 = WriteFlight(folder, 100);
  if (argc == 3 && std::string(argv[1]) == "--shots") {
    SaveShots(flight100, QString::fromLocal8Bit(argv[2]));
    return 0;
  }

  Session session(flight100);
  kavro::TChartForm& graph = *session.graph;
  kavro::KavroChart& chart = *graph.Chart1;

  std::vector<double> rebuilds;
  // Each rebuild is FormShow plus a synchronous repaint, taken 15 times and reported as the
  // median.
  for (int run = 0; run < 15; ++run) {
    QElapsedTimer timer;
    timer.start();
    graph.FormShow();
    chart.repaint();
    rebuilds.push_back(Ms(timer));
  }

  const CrossHairSweep moves = SweepCrossHair(graph);

  // Ticks with the paced repaints they cause, averaged over a whole replay.
  kavro::TRealTimeChartForm& replay = graph.RealTimeForm();
  replay.show();
  QElapsedTimer tickClock;
  tickClock.start();
  int ticks = 0;
  const int samples = static_cast<int>(graph.db().BaroAltitude.size());
  // Processing events after each tick lets the repaints it queued run inside the clock, so the
  // mean over all ticks includes them.
  while (replay.Position() < samples) {
    replay.Tick();
    ++ticks;
    QCoreApplication::processEvents();
  }
  const double tickMs = Ms(tickClock) / ticks;
  replay.CloseButtonClick();

  // A whole replay of a 200 samples per second flight against its schedule:
  // the ticks it needs at 5 ms each.
  const std::string flight200 = WriteFlight(folder, 200);
  // A second window on the faster flight; the first session stays open alongside it.
  Session fast(flight200);
  kavro::TRealTimeChartForm& paced = fast.graph->RealTimeForm();
  paced.show();
  const int fastSamples = static_cast<int>(fast.graph->db().BaroAltitude.size());
  int scheduled = 0;
  // Counts the timer ticks the replay needs, stepping by each tick's batch size; the expected time
  // is that count times the timer interval, e.g. 3000 ticks at 5 ms give 15000 ms.
  for (int p = 0; p < fastSamples; p += paced.BatchSize(p))
    ++scheduled;
  const double expectedMs = scheduled * static_cast<double>(paced.Timer1->interval());
  QElapsedTimer wall;
  wall.start();
  paced.StartButtonClick();
  // The wall clock runs from the start click until the replay stops its own timer.
  while (paced.Timer1->isActive())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double replayMs = Ms(wall);
  // Distance from schedule in percent: 15300 ms against an expected 15000 ms gives 2%.
  const double offPercent = std::abs(replayMs - expectedMs) / expectedMs * 100.0;

  PrintBenchmarkHeader();
  // The fourth argument is each figure's target: 40 ms, 3 ms, 1 ms and 2%.
  PrintBenchmarkRow("Graph rebuild", "16384, with paint", Median(rebuilds), 40, "ms");
  PrintBenchmarkRow("Cross-hair move", "median of 200", moves.medianMs, 3, "ms");
  std::printf("%-22s %-22s %10d     (must be 0)\n", "Cross-hair move", "chart renders",
              moves.renders);
  PrintBenchmarkRow("Replay tick", "mean, with repaints", tickMs, 1, "ms");
  char figure[64];
  // Labels the pace row with the expected replay length, e.g. "15.0 s at 200/s".
  std::snprintf(figure, sizeof figure, "%.1f s at 200/s", expectedMs / 1000.0);
  PrintBenchmarkRow("Replay pace", figure, offPercent, 2, "%");
  return 0;
}
