/*
 * Gives the app tests their shared helpers: a registry that each test file's static registration
 * fills before main runs, a writer of generated flights as .kdf files, and a RunningWindow that
 * builds the main window with scripted dialogs, shows it and runs its start-up steps by hand. The
 * StartWithoutPort and StartWithGeneratedFlight variants write a settings file that reaches no
 * port, and a flight when asked, and then call Start. Contrast gives the guidelines' ratio from
 * the relative luminance of two colours.
 */
#include "app/app_test_support.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QTest>

#include "core/kdf_file.h"
#include "sim/flight_generator.h"
#include "support/test_support.h"
#include "views/window_placement.h"

namespace kavro::test {

// A function-local static, so the registry exists before the first RegisterAppTest in any test
// file adds to it, whatever order the files' statics are set up in.
std::vector<std::pair<const char*, AppTestFactory>>& AppTestRegistry() {
  static std::vector<std::pair<const char*, AppTestFactory>> registry;
  return registry;
}

void WriteGeneratedFlight(const std::string& path, uint64_t seed, int sampleCount) {
  RocketDB db;
  sim::FlightPlan plan;
  plan.seed = seed;
  plan.sampleCount = sampleCount;
  sim::GenerateFlight(plan, db);
  const Status status = SaveKdfFile(path, db);
  // A flight that cannot be saved stops the whole test program, since no test that asked for it
  // could go on.
  if (!status.ok())
    qFatal("%s", status.error.c_str());
}

bool RunningWindow::Start(const QString& settingsPath, const QString& fileArgument) {
  // The clock lambda reads linkTime through this object on every call, so a test that moves
  // linkTime moves the window's clock with it.
  window = std::make_unique<TForm1>(
      StartupOptions{fileArgument, {settingsPath, true, QString()}, [this] { return linkTime; }},
      dialogs);
  // As the program shows it: on its screen, shrunk when the screen is
  // smaller.
  ShowOnScreen(*window);
  // The start-up steps that wait for the window to be up and painted are
  // run now, by hand; the altimeter's texts they queued are then shown.
  window->RunStartupNow();
  // Delivers the events those steps posted before the result is read.
  QCoreApplication::sendPostedEvents();
  // Start counts as a success only when the window's context holds objects after start-up.
  return window->context().HasObjects();
}

bool RunningWindow::StartWithoutPort(const TempDir& folder) {
  const QString settings = QString::fromStdString(folder.file("DataAnalyzer.INI"));
  WriteSettingsWithoutPort(settings);
  return Start(settings);
}

bool RunningWindow::StartWithGeneratedFlight(const TempDir& folder, uint64_t seed,
                                             int sampleCount) {
  const QString settings = QString::fromStdString(folder.file("DataAnalyzer.INI"));
  WriteSettingsWithoutPort(settings);
  const std::string flight = folder.file("flight.kdf");
  WriteGeneratedFlight(flight, seed, sampleCount);
  return Start(settings, QString::fromStdString(flight));
}

bool RunningWindow::Close() {
  return window->close();
}

void MakeEveryWindow(TForm1& window) {
  AppWindows& windows = window.Windows();
  windows.AboutBox();
  windows.Graph();
  windows.FlightInfoForm();
  windows.MotorAnalysisForm();
  windows.CDCalcForm();
  windows.TinkerForm();
  windows.ExportForm();
  windows.AltimeterOptions();
  windows.Diagnostics();
  windows.SensorDisplay();
  windows.Progress();
  windows.AltimeterStatus();
  windows.PortSelection();
  windows.Calibration();
  windows.FirmwareUploader();
  window.FlightLog();
}

void WriteSettingsWithoutPort(const QString& path, const QString& extraLines) {
  WriteText(path.toStdString(),
            ("[Settings]\nCOMPort=/nonexistent/kavro-port\n" + extraLines).toStdString());
}

namespace {

double Luminance(const QColor& colour) {
  // Linearises one channel given in 0..1: a straight line at the dark end, the 2.4 power above it.
  auto channel = [](double value) {
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  // Weighted sum of the three linear channels: white gives 1, black 0.
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
         0.0722 * channel(colour.blueF());
}

} // namespace

// The lighter luminance over the darker, each plus 0.05; white on black gives 1.05 / 0.05 = 21,
// and two equal colours give 1.
double Contrast(const QColor& a, const QColor& b) {
  const double light = std::max(Luminance(a), Luminance(b));
  const double dark = std::min(Luminance(a), Luminance(b));
  return (light + 0.05) / (dark + 0.05);
}

} // namespace kavro::test
