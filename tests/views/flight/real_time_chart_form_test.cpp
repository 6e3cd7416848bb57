/*
 * Tests the real-time replay dialog, which plays a generated flight back onto the flight graph.
 * Each test starts a running window with a generated flight in a fresh temporary directory, opens
 * the graph view and takes the replay form that belongs to it. The tests advance the replay by
 * hand through StepButtonClick, Tick and Timer1Timer rather than waiting on its timer, so the
 * results do not depend on how fast the machine is. They then check the replay's position, the
 * point count of each chart series, whether the axes scale automatically, and the four readout
 * labels.
 */
#include <QChart>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QXYSeries>

#include "app/app_test_support.h"
#include "core/rocket_db.h"
#include "support/test_support.h"
#include "views/flight/chart_form.h"
#include "views/flight/real_time_chart_form.h"

namespace kavro::test {

class RealTimeChartFormTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<RunningWindow> run_;
  TChartForm* graph_ = nullptr;
  TRealTimeChartForm* replay_ = nullptr;

  // Tests change fields of this record, such as SamplePeriod, MecoIndex and BaroAltitude, before
  // showing or stepping the replay, so that the replay reads the changed values.
  RocketDB& db() { return run_->window->context().db(); }
  KavroChart& chart() { return *graph_->Chart1; }
  // Each click advances by BatchSize, so this can pass the target: after StepTo(100), one more
  // click goes to 101 and the next to 103.
  void StepTo(int32_t position) {
    while (replay_->Position() < position)
      replay_->StepButtonClick();
  }
  // The order is MET, altitude, acceleration, velocity, so two calls can be compared as one list.
  QStringList Readouts() const {
    return {replay_->METLabel->text(), replay_->AltitudeLabel->text(), replay_->AccLabel->text(),
            replay_->VelocityLabel->text()};
  }

private slots:
  // The graph view is opened through ViewGraphBtnClick before the replay form is fetched from the
  // graph.
  void init() {
    dir_ = std::make_unique<TempDir>();
    run_ = std::make_unique<RunningWindow>();
    QVERIFY(run_->StartWithGeneratedFlight(*dir_, 11, 4000));
    graph_ = &run_->window->Windows().Graph();
    run_->window->ViewGraphBtnClick();
    replay_ = &graph_->RealTimeForm();
  }
  // The window is closed and released before the temporary directory, so the directory outlives
  // the window that used its files.
  void cleanup() {
    replay_->hide();
    run_->Close();
    run_.reset();
    dir_.reset();
  }

  void OpensModallyFromTheGraph() {
    // Clearing the recorded calls makes call 0 the one made by RealTimeplot1Click.
    run_->dialogs.calls.clear();
    graph_->RealTimeplot1Click();
    QCOMPARE(run_->dialogs.calls.at(0).kind, DialogCall::Modal);
    QCOMPARE(replay_->windowTitle(), QStringLiteral("\"Real Time\" Chart Control"));
  }

  void ShowFreezesTheAxesAndStartsEmpty() {
    graph_->EventLinesButton->setChecked(true);
    // The left range and the series 5 count are taken before show() so they can be compared with
    // the values after it.
    const auto range = chart().AxisRange(ChartAxis::Left);
    const int smoothed = chart().PointCount(kSeries5);
    replay_->show();
    QVERIFY(!graph_->EventLinesButton->isChecked());
    for (ChartAxis axis : {ChartAxis::Left, ChartAxis::Right, ChartAxis::Bottom})
      QVERIFY(!chart().AxisAutomatic(axis));
    for (int i : {kSeries1, kSeries2, kSeries3, kSeries4})
      QCOMPARE(chart().PointCount(i), 0);
    // Showing the replay empties series 1 to 4 but leaves series 5 as it was.
    QCOMPARE(chart().PointCount(kSeries5), smoothed);
    QCOMPARE(Readouts(), (QStringList{"MET: 0.000 s", "Alt: 0.000 ft", "Acc: 0.000 ft/s/s",
                                      "Vel: 0.000 ft/s"}));
    QVERIFY(!replay_->Timer1->isActive());
    QVERIFY(replay_->StepButton->isEnabled());
    replay_->StepButtonClick();
    // Even after a step appends points, the frozen left axis keeps the range it had before the
    // replay.
    QCOMPARE(chart().AxisRange(ChartAxis::Left), range);
  }

  void TimerIntervalIsTheSamplePeriod_data() {
    QTest::addColumn<float>("period");
    QTest::addColumn<int>("interval");
    // Interval is the period in seconds times 1000, truncated: 0.0625 s gives 62.5 and so 62 ms.
    QTest::newRow("20 per second") << 0.05F << 50;
    QTest::newRow("16 per second") << 0.0625F << 62;
    QTest::newRow("200 per second") << 0.005F << 5;
    // A timer of 0 ms would never tick; the replay ticks every millisecond.
    QTest::newRow("under a millisecond") << 0.0005F << 1;
  }
  void TimerIntervalIsTheSamplePeriod() {
    QFETCH(float, period);
    QFETCH(int, interval);
    // Set before show(), since the test expects the timer interval to be taken from the period at
    // show time.
    db().SamplePeriod = period;
    replay_->show();
    QCOMPARE(replay_->Timer1->interval(), interval);
  }

  void FastReplayDoesNotRepaintOnEveryTick() {
    // The graph must be on screen, or repaint() would not render and the render counts would say
    // nothing.
    QVERIFY(QTest::qWaitForWindowExposed(graph_));
    db().SamplePeriod = 0.005F;
    replay_->show();
    QCOMPARE(replay_->Timer1->interval(), 5);
    QCoreApplication::sendPostedEvents();
    chart().viewport()->repaint();
    // Posted events are flushed and one repaint is done first, so the baseline excludes renders
    // left over from show().
    const int renders = chart().RenderCount();
    // One second of a 200-samples-per-second flight, tick by tick, with the
    // graph asked to paint after every tick. No timer runs meanwhile, so the
    // count does not depend on how fast the machine is.
    for (int tick = 0; tick < 200; ++tick) {
      replay_->Tick();
      QCoreApplication::sendPostedEvents();
      chart().viewport()->repaint();
    }
    QVERIFY(replay_->Position() >= 200);
    QCOMPARE(chart().PointCount(kSeries1), replay_->Position());
    // Across 200 ticks, each followed by a forced repaint, at most 30 renders may happen; the
    // message gives the actual count.
    QVERIFY2(chart().RenderCount() - renders <= 30,
             qPrintable(QString::number(chart().RenderCount() - renders)));
    // The paced repaint, driven here instead of waiting for its timer,
    // then draws every point appended so far.
    chart().Flush();
    chart().viewport()->repaint();
    QVERIFY(chart().RenderCount() > renders);
    auto* drawn = qobject_cast<QXYSeries*>(chart().chart()->series().at(kSeries1));
    // The series in the chart itself holds every appended point, not only the test's point count.
    QCOMPARE(drawn->count(), replay_->Position());
  }

  void BatchGrowsAsTheReplayPassesItsMarks() {
    replay_->show();
    db().MecoIndex = 100;
    db().ApogeeIndex = 600;
    // Pairs of position and batch size. With MecoIndex 100 and ApogeeIndex 600, the batch is 1 up
    // to 100, 2 up to 600, 3 up to 1500, and then 5, 10, 15 and 20 from 1501, 2001, 4001 and 8001.
    const std::pair<int, int> cases[] = {{0, 1},    {100, 1},  {101, 2},   {600, 2},   {601, 3},
                                         {1500, 3}, {1501, 5}, {2001, 10}, {4001, 15}, {8001, 20}};
    for (const auto& [position, batch] : cases)
      QCOMPARE(replay_->BatchSize(position), batch);
    StepTo(100);
    QCOMPARE(replay_->Position(), 100);
    replay_->StepButtonClick();
    QCOMPARE(replay_->Position(), 101);
    replay_->StepButtonClick();
    QCOMPARE(replay_->Position(), 103);
  }

  void ReadOutsFollowTheReachedSample() {
    RocketDB& record = db();
    replay_->show();
    StepTo(40);
    const int32_t p = replay_->Position();
    QCOMPARE(replay_->METLabel->text(),
             QString::asprintf("MET: %.3f s", p * double(record.SamplePeriod)));
    QCOMPARE(replay_->AccLabel->text(),
             QString::asprintf("Acc: %.3f ft/s/s", double(record.Acceleration[p])));
    QCOMPARE(replay_->VelocityLabel->text(),
             QString::asprintf("Vel: %.3f ft/s", double(record.Velocity[p])));
    QCOMPARE(chart().PointCount(kSeries1), p);
    QCOMPARE(chart().Point(kSeries4, 10).y(), double(record.Acceleration[10]));

    // A negative barometric altitude reads as zero.
    const int batch = replay_->BatchSize(p);
    // The negative value is written at the sample the next step lands on, p plus the batch size at
    // p.
    record.BaroAltitude[p + batch] = -12.5F;
    replay_->StepButtonClick();
    QCOMPARE(replay_->Position(), p + batch);
    QCOMPARE(replay_->AltitudeLabel->text(), QStringLiteral("Alt: 0.000 ft"));

    // After the apogee the acceleration keeps growing, velocity and altitude stop.
    StepTo(record.ApogeeIndex + 30);
    QCOMPARE(replay_->AccLabel->text(), QStringLiteral("N/A after apogee"));
    QCOMPARE(replay_->VelocityLabel->text(), QStringLiteral("N/A after apogee"));
    // Series 2 and 3 hold samples 0 through ApogeeIndex and then stop, while series 4 goes on to
    // the current position.
    QCOMPARE(chart().PointCount(kSeries3), record.ApogeeIndex + 1);
    QCOMPARE(chart().PointCount(kSeries2), record.ApogeeIndex + 1);
    QCOMPARE(chart().PointCount(kSeries4), replay_->Position());
  }

  void StepAfterTheEndStopsTheTimerAndChangesNothing() {
    replay_->show();
    const int32_t samples = static_cast<int32_t>(db().BaroAltitude.size());
    int steps = 0;
    // The count of 5000 bounds the loop; the test then checks that the replay ends exactly on the
    // last sample.
    while (replay_->Position() < samples && steps++ < 5000)
      replay_->StepButtonClick();
    QCOMPARE(replay_->Position(), samples);
    QCOMPARE(chart().PointCount(kSeries1), samples);
    const QStringList last = Readouts();
    // Start at the end of the flight disables Step, and the timer does not stay active afterwards.
    replay_->StartButtonClick();
    QVERIFY(!replay_->StepButton->isEnabled());
    replay_->StepButtonClick();
    QVERIFY(!replay_->Timer1->isActive());
    QCOMPARE(replay_->Position(), samples);
    QCOMPARE(Readouts(), last);
  }

  void ResetDuringAReplayStartsOver() {
    replay_->show();
    replay_->StartButtonClick();
    QVERIFY(replay_->Timer1->isActive());
    // The timer's ticks, run by hand so that no machine is too slow for them.
    while (replay_->Position() <= 20)
      replay_->Timer1Timer();
    replay_->PauseButtonClick();
    QVERIFY(replay_->StepButton->isEnabled());
    replay_->StartButtonClick();
    // Reset is pressed while the replay is running, and must stop the timer as well as rewind.
    replay_->ResetButtonClick();
    QVERIFY(!replay_->Timer1->isActive());
    QVERIFY(replay_->StepButton->isEnabled());
    QCOMPARE(replay_->Position(), 0);
    for (int i : {kSeries1, kSeries2, kSeries3, kSeries4})
      QCOMPARE(chart().PointCount(i), 0);
    QCOMPARE(replay_->METLabel->text(), QStringLiteral("MET: 0.000 s"));
    QCOMPARE(replay_->VelocityLabel->text(), QStringLiteral("Vel: 0.000 ft/s"));
  }

  void CloseBoxStopsTheReplayAndKeepsItsCurves() {
    replay_->show();
    StepTo(30);
    replay_->StartButtonClick();
    // Closing through reject() stops the timer but, unlike the Close button, leaves the partial
    // curves and the fixed axes in place.
    replay_->reject();
    QVERIFY(!replay_->Timer1->isActive());
    QCOMPARE(chart().PointCount(kSeries1), replay_->Position());
    QVERIFY(!chart().AxisAutomatic(ChartAxis::Left));
  }

  void CloseRestoresTheWholeFlight() {
    RocketDB& record = db();
    // Series 3 is hidden before the replay, and after Close it must still be hidden even though
    // its data is restored.
    graph_->SeriesButtons[kSeries3]->click();
    replay_->show();
    StepTo(50);
    replay_->CloseButtonClick();
    QVERIFY(!replay_->isVisible());
    for (ChartAxis axis : {ChartAxis::Left, ChartAxis::Right, ChartAxis::Bottom})
      QVERIFY(chart().AxisAutomatic(axis));
    // After Close, series 1 holds every sample of the flight again, not just the 50 that were
    // replayed.
    QCOMPARE(chart().PointCount(kSeries1), static_cast<int>(record.BaroAltitude.size()));
    QCOMPARE(chart().PointCount(kSeries2), record.ApogeeIndex + 1);
    QCOMPARE(chart().PointCount(kSeries3), record.ApogeeIndex + 1);
    QCOMPARE(chart().Point(kSeries4, 5).y(), double(record.Acceleration[5]));
    QVERIFY(!chart().SeriesActive(kSeries3));
    QVERIFY(chart().SeriesActive(kSeries1));
    QVERIFY(!graph_->EventLinesButton->isChecked());
  }
};

KAVRO_APP_TEST(RealTimeChartFormTest);

} // namespace kavro::test

#include "real_time_chart_form_test.moc"
