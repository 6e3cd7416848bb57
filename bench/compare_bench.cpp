// Comparing flights on the graph: the time to put a fourth 16384-sample
// flight beside a held one and three compared ones, from reading its file
// to the repainted chart. With --shots DIR it saves a picture of a
// three-flight comparison with the cross-hair read out; --hold SECONDS keeps
// that window on screen afterwards, for a screenshot of the display. The
// chart is saved as SVG there too.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "app/main_window.h"
#include "bench_table.h"
#include "core/kdf_file.h"
#include "core/rocket_db.h"
#include "gui_timing.h"
#include "silent_dialogs.h"
#include "sim/flight_generator.h"
#include "views/chart_window_commands.h"
#include "views/flight/chart_form.h"
#include "views/flight/compared_flight.h"

namespace {

using kavro::bench::Ms;

// Flights of the full 16384 samples, launching at different times after
// the recording starts.
QString WriteFlight(const QTemporaryDir& folder, uint64_t seed, int padSamples,
                    const char* rocket) {
  kavro::RocketDB db;
  kavro::sim::FlightPlan plan;
  plan.seed = seed;
  plan.padSamples = padSamples;
  plan.liftoffMassKg = 1.5 + 0.15 * static_cast<double>(seed % 5);
  kavro::sim::GenerateFlight(plan, db);
  db.RocketName = rocket;
  db.LaunchLocation = "Dry Lake";
  db.LaunchDate = "05/01/2026";
  const QString path = folder.filePath(QStringLiteral("flight%1.kdf").arg(seed));
  if (!kavro::SaveKdfFile(path.toStdString(), db).ok())
    std::exit(1);
  return path;
}

void Settle(kavro::TChartForm& graph) {
  QElapsedTimer wait;
  wait.start();
  while (wait.elapsed() < 80)
    QCoreApplication::processEvents();
  graph.Chart1->Flush();
  graph.Chart1->repaint();
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QTemporaryDir folder;
  const QString held = WriteFlight(folder, 1, 45, "Held Rocket");
  const QString compared[] = {
      WriteFlight(folder, 2, 120, "Second Rocket"), WriteFlight(folder, 3, 300, "Third Rocket"),
      WriteFlight(folder, 4, 20, "Fourth Rocket"), WriteFlight(folder, 5, 200, "Fifth Rocket")};

  QTemporaryDir settings;
  const QString ini = settings.filePath(QStringLiteral("DataAnalyzer.INI"));
  std::ofstream(ini.toStdString()) << "[Settings]\nCOMPort=/nonexistent/kavro-port\n";
  SilentDialogs dialogs;
  kavro::TForm1 window(kavro::StartupOptions{held, {ini, true, QString()}, {}}, dialogs);
  window.show();
  while (!window.context().HasObjects() || !window.context().db().DataLoaded)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  kavro::TChartForm& graph = window.Windows().Graph();
  window.ViewGraphBtnClick();
  Settle(graph);

  if (argc >= 3 && std::string(argv[1]) == "--shots") {
    for (int i = 0; i < 2; ++i)
      graph.AddComparedFlight(compared[i]);
    Settle(graph);
    graph.Chart1MouseMove(graph.Chart1->PlotRect().center().toPoint() - QPoint(120, 0));
    graph.Chart1->repaint();
    const QString dir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(dir);
    graph.grab().save(dir + QStringLiteral("/compare.png"));
    kavro::WriteChartPicture(*graph.Chart1, dir + QStringLiteral("/compare.svg"));
    std::printf("picture in %s\n", qPrintable(dir));
    if (argc == 5 && std::string(argv[3]) == "--hold") {
      QElapsedTimer hold;
      hold.start();
      while (hold.elapsed() < std::stoi(argv[4]) * 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    return 0;
  }

  for (int i = 0; i < 3; ++i)
    graph.AddComparedFlight(compared[i]);
  Settle(graph);
  std::vector<double> adds;
  for (int run = 0; run < 11; ++run) {
    QElapsedTimer timer;
    timer.start();
    graph.AddComparedFlight(compared[3]);
    // The layouts it asked for, the curves thinned and the chart painted.
    QCoreApplication::sendPostedEvents();
    graph.Chart1->Flush();
    graph.Chart1->repaint();
    adds.push_back(Ms(timer));
    graph.RemoveComparedFlight(3);
    Settle(graph);
  }
  std::sort(adds.begin(), adds.end());
  // Its parts: the file loaded, interpreted and estimated without a window.
  std::vector<double> loads;
  for (int run = 0; run < 11; ++run) {
    kavro::ComparedFlight flight;
    QElapsedTimer timer;
    timer.start();
    kavro::LoadComparedFlight(compared[3], flight);
    loads.push_back(Ms(timer));
  }
  std::sort(loads.begin(), loads.end());

  PrintBenchmarkHeader();
  PrintBenchmarkRow("Add compared flight", "4th of 16384, with paint", adds[adds.size() / 2], 50,
                    "ms");
  std::printf("%-22s %-26s %10.3f ms   (part of the above)\n", "Load compared flight",
              "read, interpret, estimate", loads[loads.size() / 2]);
  return 0;
}
