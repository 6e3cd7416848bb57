/*
 * Replays the held flight onto its own chart as though live, with a timer appending samples to the
 * first four series. Showing the dialog hides the event lines, fixes the axes, clears those curves
 * and resets to sample 0. Start, Pause, Step and Reset drive Tick, which appends a batch of
 * samples from position_ and updates the time, altitude, acceleration and velocity labels. Closing
 * restores automatic axes, the full curves in their colours and each curve's shown state. Hiding
 * the dialog stops the timer.
 */
#include "views/flight/real_time_chart_form.h"

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "chart/kavro_chart.h"
#include "core/rocket_db.h"
#include "views/flight/chart_series.h"
#include "views/flight/flight_series.h"
#include "views/flight/replayed_graph.h"

namespace kavro {

namespace {

// A tick that comes late is made up by running the missed ones, but never
// more than this many at once, so a stalled machine does not freeze.
constexpr int64_t kMostTicksCaughtUp = 10;

const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kBlue(0, 0, 255);

bool Has(const FloatSeries& series, int32_t p) {
  return p >= 0 && static_cast<size_t>(p) < series.size();
}

} // namespace

TRealTimeChartForm::TRealTimeChartForm(ReplayedGraph& graph, QWidget* parent)
    : QDialog(parent), graph_(graph) {
  setObjectName(QStringLiteral("RealTimeChartForm"));
  setWindowTitle(QStringLiteral("\"Real Time\" Chart Control"));
  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout();
  auto addButton = [&](const char* text, const char* name) {
    auto* button = new QPushButton(QString::fromLatin1(text), this);
    button->setObjectName(QString::fromLatin1(name));
    // With auto-default off, pressing Enter in the dialog does not press any of these buttons.
    button->setAutoDefault(false);
    buttons->addWidget(button);
    return button;
  };
  StartButton = addButton("Start", "StartButton");
  PauseButton = addButton("Pause", "PauseButton");
  StepButton = addButton("Step", "StepButton");
  ResetButton = addButton("Reset", "ResetButton");
  CloseButton = addButton("&Close", "CloseButton");
  layout->addLayout(buttons);
  auto* readouts = new QGridLayout();
  METLabel = new QLabel(this);
  AltitudeLabel = new QLabel(this);
  AccLabel = new QLabel(this);
  VelocityLabel = new QLabel(this);
  readouts->addWidget(METLabel, 0, 0);
  readouts->addWidget(AltitudeLabel, 0, 1);
  readouts->addWidget(AccLabel, 1, 0);
  readouts->addWidget(VelocityLabel, 1, 1);
  readouts->setColumnMinimumWidth(0, 180);
  readouts->setColumnMinimumWidth(1, 180);
  layout->addLayout(readouts);

  Timer1 = new QTimer(this);
  Timer1->setTimerType(Qt::PreciseTimer);
  connect(Timer1, &QTimer::timeout, this, &TRealTimeChartForm::Timer1Timer);
  connect(StartButton, &QPushButton::clicked, this, &TRealTimeChartForm::StartButtonClick);
  connect(PauseButton, &QPushButton::clicked, this, &TRealTimeChartForm::PauseButtonClick);
  connect(StepButton, &QPushButton::clicked, this, &TRealTimeChartForm::StepButtonClick);
  connect(ResetButton, &QPushButton::clicked, this, &TRealTimeChartForm::ResetButtonClick);
  connect(CloseButton, &QPushButton::clicked, this, &TRealTimeChartForm::CloseButtonClick);
}

void TRealTimeChartForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only shows the program asks for run FormShow, so a show from the window system, such as an
  // un-minimise, does not reset the replay.
  if (!event->spontaneous())
    FormShow();
}

void TRealTimeChartForm::hideEvent(QHideEvent* event) {
  // Stopping here means no tick runs while the dialog is hidden.
  Timer1->stop();
  QDialog::hideEvent(event);
}

void TRealTimeChartForm::FormShow() {
  KavroChart& chart = graph_.ReplayChart();
  graph_.HideEventLines();
  for (ChartAxis axis : {ChartAxis::Left, ChartAxis::Bottom, ChartAxis::Right})
    chart.SetAxisAutomatic(axis, false);
  ClearCurves();
  // The period is truncated to whole milliseconds, so 0.01 s gives 10 ms. Below 1 ms the interval
  // becomes 1 and fasterThanTimer_ keeps every batch to one sample.
  const int interval = static_cast<int>(graph_.ReplayedFlight().SamplePeriod * 1000.0F);
  fasterThanTimer_ = interval < 1;
  Timer1->setInterval(std::max(1, interval));
  ResetButtonClick();
}

void TRealTimeChartForm::ClearCurves() {
  KavroChart& chart = graph_.ReplayChart();
  chart.BeginUpdate();
  // Only the four replayed curves are cleared; the fifth series is left alone.
  for (int i : {kSeries1, kSeries2, kSeries3, kSeries4})
    chart.ClearSeries(i);
  chart.EndUpdate();
}

void TRealTimeChartForm::ResetButtonClick() {
  Timer1->stop();
  StepButton->setEnabled(true);
  ClearCurves();
  position_ = 0;
  METLabel->setText(QStringLiteral("MET: 0.000 s"));
  AltitudeLabel->setText(QStringLiteral("Alt: 0.000 ft"));
  AccLabel->setText(QStringLiteral("Acc: 0.000 ft/s/s"));
  VelocityLabel->setText(QStringLiteral("Vel: 0.000 ft/s"));
}

void TRealTimeChartForm::StartButtonClick() {
  StepButton->setEnabled(false);
  // The clock and the tick count restart together, so Timer1Timer counts due ticks from this
  // start.
  clock_.start();
  ticksDone_ = 0;
  Timer1->start();
}

void TRealTimeChartForm::PauseButtonClick() {
  StepButton->setEnabled(true);
  Timer1->stop();
}

void TRealTimeChartForm::StepButtonClick() {
  Tick();
}

void TRealTimeChartForm::Timer1Timer() {
  // Example: with 10 ms ticks and 57 ms elapsed, due is 5. If ticksDone_ is 2, three ticks run and
  // ticksDone_ becomes 5. When far behind, ten run and the rest are dropped. Each timeout runs at
  // least one tick, and the loop stops once Tick stops the timer at the end of the data.
  const int64_t due = clock_.nsecsElapsed() / (int64_t{Timer1->interval()} * 1000000);
  const int64_t behind = std::clamp<int64_t>(due - ticksDone_, 1, kMostTicksCaughtUp);
  ticksDone_ = std::max(ticksDone_ + behind, due - kMostTicksCaughtUp);
  for (int64_t i = 0; i < behind && Timer1->isActive(); ++i)
    Tick();
}

// Later checks override earlier ones. Past MECO the batch is 2, past apogee 3, then by sample
// number 5, 10, 15 and 20; p = 2500 past apogee gives 10.
int TRealTimeChartForm::BatchSize(int32_t p) const {
  const RocketDB& db = graph_.ReplayedFlight();
  if (fasterThanTimer_)
    return 1;
  int batch = 1;
  if (db.MecoIndex < p)
    batch = 2;
  if (p > db.ApogeeIndex)
    batch = 3;
  if (p > 1500)
    batch = 5;
  if (p > 2000)
    batch = 10;
  if (p > 4000)
    batch = 15;
  if (p > 8000)
    batch = 20;
  return batch;
}

void TRealTimeChartForm::Tick() {
  const RocketDB& db = graph_.ReplayedFlight();
  KavroChart& chart = graph_.ReplayChart();
  const int batch = BatchSize(position_);
  for (int n = 0; n < batch; ++n) {
    // At the end of the barometric data the timer stops, and the readouts are left unchanged.
    if (!Has(db.BaroAltitude, position_)) {
      Timer1->stop();
      return;
    }
    const double t = position_ * static_cast<double>(db.SamplePeriod);
    chart.AppendPoint(kSeries1, QPointF(t, db.BaroAltitude[position_]));
    if (Has(db.Acceleration, position_))
      chart.AppendPoint(kSeries4, QPointF(t, db.Acceleration[position_]));
    // Velocity and inertial altitude are drawn only up to ApogeeIndex, as CloseButtonClick draws
    // them.
    if (position_ <= db.ApogeeIndex) {
      if (Has(db.Velocity, position_))
        chart.AppendPoint(kSeries3, QPointF(t, db.Velocity[position_]));
      if (Has(db.InertialAltitude, position_))
        chart.AppendPoint(kSeries2, QPointF(t, db.InertialAltitude[position_]));
    }
    ++position_;
  }
  ShowReadouts();
}

void TRealTimeChartForm::ShowReadouts() {
  const RocketDB& db = graph_.ReplayedFlight();
  const int32_t p = position_;
  // The readouts show position_, the next sample not yet drawn. Negative altitudes are shown as 0.
  if (!Has(db.BaroAltitude, p))
    return;
  METLabel->setText(QString::asprintf("MET: %.3f s", p * static_cast<double>(db.SamplePeriod)));
  const double altitude = db.BaroAltitude[p];
  AltitudeLabel->setText(altitude < 0 ? QStringLiteral("Alt: 0.000 ft")
                                      : QString::asprintf("Alt: %.3f ft", altitude));
  if (p <= db.ApogeeIndex) {
    const double acceleration = Has(db.Acceleration, p) ? db.Acceleration[p] : 0.0;
    const double velocity = Has(db.Velocity, p) ? db.Velocity[p] : 0.0;
    AccLabel->setText(QString::asprintf("Acc: %.3f ft/s/s", acceleration));
    VelocityLabel->setText(QString::asprintf("Vel: %.3f ft/s", velocity));
  } else {
    AccLabel->setText(QStringLiteral("N/A after apogee"));
    VelocityLabel->setText(QStringLiteral("N/A after apogee"));
  }
}

void TRealTimeChartForm::CloseButtonClick() {
  Timer1->stop();
  KavroChart& chart = graph_.ReplayChart();
  const RocketDB& db = graph_.ReplayedFlight();
  const double period = db.SamplePeriod;
  chart.BeginUpdate();
  // Redraws the four full curves the replay cleared, then sets each series active by CurveShown,
  // so a curve hidden before the replay stays hidden.
  for (ChartAxis axis : {ChartAxis::Left, ChartAxis::Bottom, ChartAxis::Right})
    chart.SetAxisAutomatic(axis, true);
  chart.SetSeriesColour(kSeries1, kBlack);
  chart.SetSeriesActive(kSeries1, true);
  chart.SetSeriesData(kSeries1, SeriesPoints(db.BaroAltitude, period));
  chart.SetSeriesColour(kSeries4, kRed);
  chart.SetSeriesActive(kSeries4, true);
  chart.SetSeriesData(kSeries4, SeriesPoints(db.Acceleration, period));
  chart.SetSeriesColour(kSeries3, kGreen);
  chart.SetSeriesActive(kSeries3, true);
  chart.SetSeriesData(kSeries3, SeriesPoints(db.Velocity, period, db.ApogeeIndex));
  chart.SetSeriesColour(kSeries2, kBlue);
  chart.SetSeriesActive(kSeries2, true);
  chart.SetSeriesData(kSeries2, SeriesPoints(db.InertialAltitude, period, db.ApogeeIndex));
  for (int i : {kSeries1, kSeries2, kSeries3, kSeries4})
    chart.SetSeriesActive(i, graph_.CurveShown(i));
  chart.EndUpdate();
  chart.Repaint();
  accept();
}

} // namespace kavro
