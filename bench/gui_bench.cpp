// The desktop program's figures: start-up to the first painted window with a
// full flight on the command line, switching to the raw grid of a
// 16384-sample flight, and the memory of the running program with the
// flight loaded. With --shots DIR it also saves pictures of the panes and
// the export dialog.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include "app/export_int_form.h"
#include "app/main_window.h"
#include "bench_flight.h"
#include "bench_table.h"
#include "core/kdf_file.h"
#include "silent_dialogs.h"
#include "sim/flight_generator.h"

namespace {

// Reports the first paint of the window after its start-up steps have run.
class FirstPaint : public QObject {
public:
  explicit FirstPaint(kavro::TForm1& window) : window_(window) {}
  bool painted = false;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && window_.context().HasObjects() &&
        window_.context().db().DataLoaded)
      painted = true;
    return QObject::eventFilter(watched, event);
  }

private:
  kavro::TForm1& window_;
};

// A full 16384-sample generated flight in a file of its own.
std::string WriteFullFlight(const QTemporaryDir& folder) {
  kavro::RocketDB db;
  kavro::sim::FlightPlan plan;
  kavro::sim::GenerateFlight(plan, db);
  const std::string path = folder.filePath(QStringLiteral("full.kdf")).toStdString();
  const kavro::Status status = kavro::SaveKdfFile(path, db);
  if (!status.ok()) {
    std::fprintf(stderr, "%s\n", status.error.c_str());
    std::exit(1);
  }
  return path;
}

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0)
      return std::stol(line.substr(6));
  }
  return 0;
}

kavro::StartupOptions Options(const QString& flight, const QTemporaryDir& settings) {
  // A settings file whose port does not exist keeps the serial side quiet.
  const QString ini = settings.filePath(QStringLiteral("DataAnalyzer.INI"));
  std::ofstream(ini.toStdString()) << "[Settings]\nCOMPort=/nonexistent/kavro-port\n";
  kavro::StartupOptions options;
  options.fileArgument = flight;
  options.settings.path = ini;
  options.settings.besideExecutable = true;
  return options;
}

// Child mode: start, wait for the first paint with the flight, show the raw
// grid and print the resident memory in kB.
int StartupChild(const QString& flight) {
  QTemporaryDir settings;
  SilentDialogs dialogs;
  kavro::TForm1 window(Options(flight, settings), dialogs);
  FirstPaint watcher(window);
  window.installEventFilter(&watcher);
  window.centralWidget()->installEventFilter(&watcher);
  window.show();
  while (!watcher.painted)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  window.RawData1Click();
  window.repaint();
  std::printf("%ld\n", ResidentKilobytes());
  std::fflush(stdout);
  std::_Exit(0);
}

double RawGridSwitchMilliseconds(const QString& flight) {
  QTemporaryDir settings;
  SilentDialogs dialogs;
  kavro::TForm1 window(Options(flight, settings), dialogs);
  window.show();
  while (!window.context().HasObjects() || !window.context().db().DataLoaded)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  std::vector<double> times;
  for (int run = 0; run < 15; ++run) {
    window.ViewSummaryBtnClick();
    window.repaint();
    // A new stamp makes every switch a full refill, as after a new load.
    window.context().db().RawDataStamp += 1;
    QElapsedTimer timer;
    timer.start();
    window.RawData1Click();
    window.repaint();
    times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void SaveShots(const QString& flight, const QString& folder) {
  QTemporaryDir settings;
  SilentDialogs dialogs;
  kavro::TForm1 window(Options(flight, settings), dialogs);
  window.show();
  while (!window.context().HasObjects() || !window.context().db().DataLoaded)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QDir().mkpath(folder);
  window.grab().save(folder + QStringLiteral("/summary.png"));
  window.RawData1Click();
  window.grab().save(folder + QStringLiteral("/raw_grid.png"));
  window.InterpretedData1Click();
  window.grab().save(folder + QStringLiteral("/interpreted_grid.png"));
  window.ExportInterpretedDataClick();
  QCoreApplication::processEvents();
  window.Windows().ExportForm().grab().save(folder + QStringLiteral("/export_dialog.png"));
  std::printf("pictures in %s\n", qPrintable(folder));
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--startup") {
    QApplication app(argc, argv);
    return StartupChild(QString::fromLocal8Bit(argv[2]));
  }
  QApplication app(argc, argv);
  const QTemporaryDir flightFolder;
  const std::string flight = WriteFullFlight(flightFolder);
  if (argc == 3 && std::string(argv[1]) == "--shots") {
    SaveShots(QString::fromStdString(flight), QString::fromLocal8Bit(argv[2]));
    return 0;
  }

  const double startupMs =
      kavro::bench::MedianProcessMilliseconds({argv[0], "--startup", flight}, 10);
  const std::string command = std::string(argv[0]) + " --startup '" + flight + "'";
  long kilobytes = 0;
  if (FILE* child = popen(command.c_str(), "r")) {
    if (std::fscanf(child, "%ld", &kilobytes) != 1)
      kilobytes = 0;
    pclose(child);
  }
  const double switchMs = RawGridSwitchMilliseconds(QString::fromStdString(flight));

  PrintBenchmarkHeader();
  PrintBenchmarkRow("DataAnalyzer start-up", "to first paint", startupMs, 400, "ms");
  PrintBenchmarkRow("Raw grid switch", "16384 samples", switchMs, 30, "ms");
  PrintBenchmarkRow("DataAnalyzer memory", "flight + grid", static_cast<double>(kilobytes) / 1024.0,
                    120, "MB");
  return 0;
}
