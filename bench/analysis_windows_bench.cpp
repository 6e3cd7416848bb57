// The motor analysis and CD calculator windows' figures on a flight with a
// 3 s burn at 200 samples per second: opening each window (the analysis
// included), one MECO step, and one cross-hair move in each chart. With
// --shots DIR it saves pictures of both windows, with a curve and with the
// line that says why there is none.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPrinter>

#include "analysis/motor_analysis.h"
#include "bench_table.h"
#include "core/rocket_db.h"
#include "gui_timing.h"
#include "silent_dialogs.h"
#include "sim/flight_generator.h"
#include "ui/chart_colours.h"
#include "ui/flight_document.h"
#include "ui/settings.h"
#include "views/analysis/cd_calc_form.h"
#include "views/analysis/motor_analysis_form.h"
#include "views/estimate/best_estimate.h"

namespace {

using kavro::bench::CrossHairSweep;
using kavro::bench::Median;
using kavro::bench::Ms;
using kavro::bench::SweepCrossHair;

// A 3 s burn of about 390 N s, recorded at 200 samples per second.
std::unique_ptr<kavro::RocketDB> LongBurnFlight() {
  auto db = std::make_unique<kavro::RocketDB>();
  kavro::sim::FlightPlan plan;
  plan.sampleRate = 200;
  plan.seed = 11;
  plan.liftoffMassKg = 2.6;
  plan.propellantMassKg = 0.2;
  plan.motorMassKg = 0.4;
  plan.thrustCurve = {{0, 0}, {0.08, 170}, {0.5, 140}, {2.8, 120}, {3.0, 0}};
  kavro::sim::GenerateFlight(plan, *db);
  db->Interpret();
  db->RocketName = "Bench Rocket";
  db->LaunchLocation = "Dry Lake";
  db->LaunchDate = "05/01/2026";
  return db;
}

struct Windows {
  kavro::FlightDocument document;
  kavro::AppSettings settings;
  kavro::ChartColours colours{settings};
  SilentDialogs dialogs;
  QPrinter printer{QPrinter::HighResolution};
  kavro::BestEstimate estimate{document};
  std::unique_ptr<kavro::TMotorAnalysisForm> motor;
  std::unique_ptr<kavro::TCD_CalcForm> drag;

  Windows() {
    document.Replace(LongBurnFlight(), kavro::FlightOrigin::File, QStringLiteral("bench.kdf"));
    motor = std::make_unique<kavro::TMotorAnalysisForm>(document, estimate, settings, colours,
                                                        dialogs, printer);
    drag = std::make_unique<kavro::TCD_CalcForm>(document, settings, colours, dialogs, printer);
    motor->resize(900, 560);
    drag->resize(760, 560);
  }
  kavro::RocketDB& db() { return document.record(); }
};

void Settle(QWidget& window) {
  QElapsedTimer wait;
  wait.start();
  while (wait.elapsed() < 80)
    QCoreApplication::processEvents();
  window.repaint();
}

// Opens a window as the main window's command does: the analysis, then the
// window shown and painted.
template <typename Form> double OpenMs(Windows& windows, Form& form) {
  form.hide();
  QCoreApplication::processEvents();
  const int renders = form.Chart1->RenderCount();
  QElapsedTimer timer;
  timer.start();
  kavro::AnalyzeMotor(windows.db());
  form.ShowAnalysisWindow();
  // Until the chart has been drawn on the screen once.
  while (form.Chart1->RenderCount() == renders)
    QCoreApplication::processEvents();
  return Ms(timer);
}

void SaveShots(const QString& folder) {
  QDir().mkpath(folder);
  Windows windows;
  kavro::TMotorAnalysisForm& motor = *windows.motor;
  kavro::TCD_CalcForm& drag = *windows.drag;
  kavro::AnalyzeMotor(windows.db());
  motor.ShowAnalysisWindow();
  Settle(motor);
  motor.Chart1MouseMove(motor.Chart1->PlotRect().center().toPoint());
  motor.repaint();
  motor.grab().save(folder + QStringLiteral("/motor_analysis.png"));

  drag.ShowRawValues1->setChecked(true);
  drag.ShowAnalysisWindow();
  Settle(drag);
  drag.Chart1MouseMove(drag.Chart1->PlotRect().center().toPoint());
  drag.repaint();
  drag.grab().save(folder + QStringLiteral("/cd_calculator.png"));

  // MECO stepped up to one sample before apogee: no thrust curve, and why.
  const int meco = windows.db().MecoIndex;
  windows.db().MecoIndex = windows.db().ApogeeIndex - 2;
  motor.MECOCSpinButton1UpClick();
  Settle(motor);
  motor.grab().save(folder + QStringLiteral("/motor_analysis_refused.png"));
  // Apogee before MECO leaves no coast either.
  windows.db().MecoIndex = meco;
  windows.db().ApogeeIndex = meco - 5;
  drag.AfterTinker();
  Settle(drag);
  drag.grab().save(folder + QStringLiteral("/cd_calculator_refused.png"));
  std::printf("pictures in %s\n", qPrintable(folder));
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc == 3 && std::string(argv[1]) == "--shots") {
    SaveShots(QString::fromLocal8Bit(argv[2]));
    return 0;
  }

  Windows windows;
  kavro::TMotorAnalysisForm& motor = *windows.motor;
  kavro::TCD_CalcForm& drag = *windows.drag;
  // The first showing lays the windows out; the figures are of later ones.
  OpenMs(windows, motor);
  Settle(motor);
  std::vector<double> motorOpens;
  for (int run = 0; run < 15; ++run)
    motorOpens.push_back(OpenMs(windows, motor));
  Settle(motor);

  std::vector<double> mecoSteps;
  for (int run = 0; run < 40; ++run) {
    const int renders = motor.Chart1->RenderCount();
    QElapsedTimer timer;
    timer.start();
    if (run % 2 == 0)
      motor.MECOCSpinButton1DownClick();
    else
      motor.MECOCSpinButton1UpClick();
    motor.Chart1->repaint();
    while (motor.Chart1->RenderCount() == renders)
      QCoreApplication::processEvents();
    mecoSteps.push_back(Ms(timer));
  }
  const CrossHairSweep motorMoves = SweepCrossHair(motor);

  OpenMs(windows, drag);
  Settle(drag);
  std::vector<double> dragOpens;
  for (int run = 0; run < 15; ++run)
    dragOpens.push_back(OpenMs(windows, drag));
  Settle(drag);
  const CrossHairSweep dragMoves = SweepCrossHair(drag);

  const kavro::RocketDB& db = windows.db();
  std::printf("\nflight: %zu samples at %.0f/s, burn %d samples (%.2f s), coast %d samples\n",
              db.Velocity.size(), 1.0 / db.SamplePeriod, db.MecoIndex, db.MecoTime,
              db.ApogeeIndex - db.MecoIndex + 1);
  PrintBenchmarkHeader();
  PrintBenchmarkRow("Motor window open", "analysis + paint", Median(motorOpens), 40, "ms");
  PrintBenchmarkRow("MECO step", "analysis + redraw", Median(mecoSteps), 16, "ms");
  PrintBenchmarkRow("CD calculator open", "analysis + paint", Median(dragOpens), 40, "ms");
  PrintBenchmarkRow("Motor cross-hair", "median of 200", motorMoves.medianMs, 3, "ms");
  std::printf("%-22s %-26s %10d     (must be 0)\n", "Motor cross-hair", "chart renders",
              motorMoves.renders);
  PrintBenchmarkRow("CD cross-hair", "median of 200", dragMoves.medianMs, 3, "ms");
  std::printf("%-22s %-26s %10d     (must be 0)\n", "CD cross-hair", "chart renders",
              dragMoves.renders);
  return 0;
}
