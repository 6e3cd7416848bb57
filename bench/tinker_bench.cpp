// The motor data tinker's figures on a full 16384-sample flight at 200
// samples per second: one click that moves MECO (with the redraw it causes)
// and one move of the cursor line. With --shots DIR it saves pictures of the
// tinker: the whole flight with a cursor line, MECO being moved, and zoomed
// by the buttons and by a drag.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QToolButton>

#include "bench_table.h"
#include "core/rocket_db.h"
#include "gui_timing.h"
#include "silent_dialogs.h"
#include "sim/flight_generator.h"
#include "ui/chart_colours.h"
#include "ui/flight_document.h"
#include "ui/settings.h"
#include "views/analysis/motor_data_tinker_form.h"

namespace {

using kavro::bench::CrossHairSweep;
using kavro::bench::Median;
using kavro::bench::Ms;
using kavro::bench::SweepCrossHair;

// The tinker shown on a generated flight, laid out and painted once.
struct Session {
  kavro::FlightDocument document;
  kavro::AppSettings settings;
  kavro::ChartColours colours{settings};
  SilentDialogs dialogs;
  std::unique_ptr<kavro::TMotorDataTinkerForm> form;

  explicit Session(int rate) {
    auto record = std::make_unique<kavro::RocketDB>();
    kavro::sim::FlightPlan plan;
    plan.sampleRate = rate;
    kavro::sim::GenerateFlight(plan, *record);
    record->Interpret();
    document.Replace(std::move(record), kavro::FlightOrigin::File, QStringLiteral("bench.kdf"));
    form = std::make_unique<kavro::TMotorDataTinkerForm>(document, settings, colours, dialogs);
    form->resize(1000, 650);
    form->show();
    Settle();
  }
  kavro::KavroChart& chart() { return *form->Chart1; }
  void Settle() {
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 80)
      QCoreApplication::processEvents();
    chart().Flush();
    chart().repaint();
  }
  QPoint AtSample(int index) {
    return QPoint(static_cast<int>(chart().PointPixel(kavro::kTinkerSeries1, index).x()),
                  static_cast<int>(chart().PlotRect().center().y()));
  }
};

void SaveShots(const QString& folder) {
  QDir().mkpath(folder);
  Session session(200);
  kavro::TMotorDataTinkerForm& form = *session.form;
  const kavro::RocketDB& record = session.document.record();
  form.Chart1MouseMove(session.AtSample(record.ApogeeIndex / 2));
  session.chart().repaint();
  form.grab().save(folder + QStringLiteral("/tinker_full.png"));

  form.SeriesButtons[kavro::kTinkerSeries1]->click();
  form.SeriesButtons[kavro::kTinkerSeries1]->click();
  form.AdjMECOSpeedButton->click();
  session.Settle();
  form.Chart1MouseMove(session.AtSample(record.MecoIndex + 60));
  session.chart().repaint();
  form.grab().save(folder + QStringLiteral("/tinker_moving_meco.png"));

  form.Chart1Click();
  for (int i = 0; i < 8; ++i)
    form.ZoomInSpeedButtonClick();
  session.Settle();
  form.grab().save(folder + QStringLiteral("/tinker_zoom_in.png"));

  // Dragged around the coast: both names under the plot, near its title.
  form.Chart1->UndoZoom();
  session.Settle();
  const QRectF plot = session.chart().PlotRect();
  const double meco = session.chart().PointPixel(kavro::kTinkerSeries1, record.MecoIndex).x();
  const double apogee = session.chart().PointPixel(kavro::kTinkerSeries1, record.ApogeeIndex).x();
  session.chart().ZoomToPixels(QRectF(QPointF(plot.left() + 1, plot.top() + 2),
                                      QPointF(apogee + (apogee - meco) * 0.1, plot.bottom() - 2)));
  session.Settle();
  form.grab().save(folder + QStringLiteral("/tinker_zoomed_coast.png"));
  std::printf("pictures in %s\n", qPrintable(folder));
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc == 3 && std::string(argv[1]) == "--shots") {
    SaveShots(QString::fromLocal8Bit(argv[2]));
    return 0;
  }

  Session session(200);
  kavro::TMotorDataTinkerForm& form = *session.form;
  kavro::KavroChart& chart = session.chart();
  const int meco = session.document.record().MecoIndex;

  // A click that moves MECO: the candidate, the labels and the redraw with
  // the markers.
  std::vector<double> clicks;
  for (int run = 0; run < 30; ++run) {
    form.AdjMECOSpeedButtonClick();
    chart.repaint();
    form.Chart1MouseMove(session.AtSample(meco + (run % 2 == 0 ? 40 : -40)));
    QElapsedTimer timer;
    timer.start();
    form.Chart1Click();
    chart.repaint();
    clicks.push_back(Ms(timer));
  }

  const CrossHairSweep moves = SweepCrossHair(form, true);

  PrintBenchmarkHeader();
  PrintBenchmarkRow("Tinker click", "16384 at 200/s, median", Median(clicks), 16, "ms");
  PrintBenchmarkRow("Tinker cursor move", "median of 200", moves.medianMs, 3, "ms");
  std::printf("%-22s %-26s %10d     (must be 0)\n", "Tinker cursor move", "chart renders",
              moves.renders);
  return 0;
}
