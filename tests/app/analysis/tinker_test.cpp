/*
 * A Qt Test suite for the motor data tinker form. Before each test, init builds a document holding
 * a generated and interpreted flight, then builds the form over it with scripted dialogs. The
 * tests drive the form by mouse, keyboard and direct calls. They check chart series, labels,
 * markers, painted pixel colours, the dialogs asked, and what reaches the flight record. Open and
 * Settle flush events and repaint, so pixel grabs and geometry reads see current state.
 * Data-driven tests pair a _data function with columns read back by QFETCH.
 */
#include <clocale>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "app/app_test_support.h"
#include "app/scripted_dialogs.h"
#include "core/rocket_db.h"
#include "sim/flight_generator.h"
#include "ui/chart_colours.h"
#include "ui/flight_document.h"
#include "ui/settings.h"
#include "views/analysis/motor_data_tinker_form.h"
#include "views/analysis/tinker_points.h"

namespace kavro::test {

namespace {

// Fuchsia is the cursor line's colour while a point is being chosen, and the markers' colour;
// yellow is the cursor line's colour otherwise.
const QColor kFuchsia(255, 0, 255);
const QColor kYellow(255, 255, 0);

// The seed fixes the generated flight and rate sets samples per second, over 4000 samples.
// Interpret runs before return because init checks MecoIndex and ApogeeIndex straight after the
// record is handed over.
std::unique_ptr<RocketDB> InterpretedFlight(uint64_t seed, int rate) {
  auto record = std::make_unique<RocketDB>();
  sim::FlightPlan plan;
  plan.seed = seed;
  plan.sampleRate = rate;
  plan.sampleCount = 4000;
  sim::GenerateFlight(plan, *record);
  record->Interpret();
  return record;
}

// Pixels of a colour in the column at x (and its neighbours), down the plot.
int RowsOfColourAt(const QImage& image, const QRectF& plot, int x, const QColor& colour) {
  // Grabbed images are in device pixels while x and plot are logical, so each read is scaled; at
  // ratio 2, logical (100, 50) is read at (200, 100).
  const qreal ratio = image.devicePixelRatio();
  int rows = 0;
  // Starts one row below the plot's top and stops before its bottom, so the plot's edge rows are
  // not counted.
  for (int y = static_cast<int>(plot.top()) + 1; y < static_cast<int>(plot.bottom()); ++y) {
    // Looks at x-1, x and x+1 to absorb rounding of the line's column. The break counts a row
    // once, so the result never exceeds the rows scanned.
    for (int dx = -1; dx <= 1; ++dx) {
      if (image.pixelColor(
              QPoint(static_cast<int>((x + dx) * ratio), static_cast<int>(y * ratio))) == colour) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

} // namespace

// Each test gets fresh members from init and loses them in cleanup, so no chart state carries
// between tests.
class TinkerTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FlightDocument> document_;
  AppSettings settings_;
  // settings_ is declared before colours_, so it is constructed first; init assigns a fresh
  // AppSettings into that same object rather than replacing it.
  ChartColours colours_{settings_};
  std::unique_ptr<ScriptedDialogs> dialogs_;
  // Built over references to the document, settings, colours and dialogs, so cleanup destroys it
  // before the dialogs and document.
  std::unique_ptr<TMotorDataTinkerForm> form_;

  TMotorDataTinkerForm& form() { return *form_; }
  KavroChart& chart() { return *form_->Chart1; }
  RocketDB& db() { return document_->record(); }

  // The tinker as the user sees it: shown, laid out and painted once.
  void Open() {
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    Settle();
  }
  void Settle() {
    // Posted events are delivered, then pending ones processed, then the chart is flushed and
    // repainted synchronously, so a following grab or PlotRect reads the current picture.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    chart().Flush();
    chart().repaint();
  }
  // The pixel inside the plot at a time, on the plot's middle row.
  QPoint PixelAtSample(int index) {
    // The series point's x is rounded to the nearest pixel, e.g. 312.6 becomes 313. The middle row
    // keeps the point inside the plot wherever the curve lies.
    return QPoint(static_cast<int>(std::lround(chart().PointPixel(kTinkerSeries1, index).x())),
                  static_cast<int>(chart().PlotRect().center().y()));
  }
  // A move of the mouse without a button, as the window system sends it
  // (QTest's own moves go through the pointer and skip a repeated spot).
  void MouseMove(QPoint at) {
    // The global position is mapped from the viewport's coordinates. sendEvent delivers it
    // synchronously, so the chart has the hover position before the call returns.
    QMouseEvent move(QEvent::MouseMove, at, chart().viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart().viewport(), &move);
  }
  void MoveAndClick(QPoint at) {
    MouseMove(at);
    // The move comes first so the chart has the pointer at the spot before the press and release.
    QTest::mouseClick(chart().viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  // Moves the chosen MECO by whole samples through the keyboard's cursor.
  void MoveMecoBy(int samples) {
    // The button starts the choice. A move of 0 first puts the cursor on the chosen point, as the
    // first arrow key does. Chart1Click then sets the point; the close test's 30 then -30 row
    // expects to end on the starting sample.
    form().AdjMECOSpeedButton->click();
    form().MoveCursorBySamples(0);
    form().MoveCursorBySamples(samples);
    form().Chart1Click();
  }
  // Zooms the time axis to a window around a time, as a drag does.
  void ZoomAround(double from, double to) {
    const QRectF plot = chart().PlotRect();
    const double left = chart().PointPixel(kTinkerSeries1, 0).x();
    // Pixels per second, from the span of samples 0 to 100 over their time. At x 60 and 80 with
    // period 0.01, that is 20 px/s, and a window of 1.2 to 1.3 s becomes x 84 to 86.
    const double perSecond =
        (chart().PointPixel(kTinkerSeries1, 100).x() - left) / (100 * db().SamplePeriod);
    // The rectangle is inset a pixel from the plot's top and bottom so the drag stays inside the
    // plot.
    chart().ZoomToPixels(QRectF(QPointF(left + from * perSecond, plot.top() + 1),
                                QPointF(left + to * perSecond, plot.bottom() - 1)));
    Settle();
  }

private slots:
  void init() {
    document_ = std::make_unique<FlightDocument>();
    // Seed 7 at 100 samples per second gives the 0.01 s period that
    // ClickSetsTheSampleUnderTheCursorTruncated checks.
    document_->Replace(InterpretedFlight(7, 100), FlightOrigin::File, QStringLiteral("f.kdf"));
    // Tests click at offsets such as MECO+50 and apogee-30, so both points must lie well inside
    // the flight.
    QVERIFY(db().MecoIndex > 0);
    QVERIFY(db().ApogeeIndex > db().MecoIndex + 100);
    // Clears any colour or setting a previous test stored.
    settings_ = AppSettings();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    form_ = std::make_unique<TMotorDataTinkerForm>(*document_, settings_, colours_, *dialogs_);
    // A fixed size keeps the plot's pixel geometry the same in every test.
    form_->resize(900, 600);
  }
  void cleanup() {
    form_.reset();
    dialogs_.reset();
    document_.reset();
  }

  void CursorTimeReadsBackRoundedToThreeDecimals_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<float>("met");
    QTest::addColumn<QString>("locale");
    // 1.2354 and 1.2346 both read 1.235, rounding to the nearest thousandth from either side. The
    // de_DE row checks that a decimal comma locale leaves the value unchanged.
    QTest::newRow("below the half") << 1.2354 << 1.235F << "C";
    QTest::newRow("above the half") << 1.2346 << 1.235F << "C";
    QTest::newRow("from 1000 s on, digits grouped") << 1234.5678 << 1234.568F << "C";
    QTest::newRow("a decimal comma locale") << 1.2354 << 1.235F << "de_DE";
    QTest::newRow("before the first sample") << -0.0123 << -0.012F << "C";
  }
  void CursorTimeReadsBackRoundedToThreeDecimals() {
    QFETCH(double, seconds);
    QFETCH(float, met);
    QFETCH(QString, locale);
    // Copied into a std::string because the pointer setlocale returns may be overwritten by the
    // next setlocale call.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, (locale.toStdString() + ".UTF-8").c_str());
    QLocale::setDefault(QLocale(locale));
    const float read = CursorMetFromTime(seconds);
    // Both locales are restored before QCOMPARE, which returns on failure and would otherwise
    // leave them set for later tests.
    std::setlocale(LC_ALL, before.c_str());
    QLocale::setDefault(QLocale::c());
    QCOMPARE(read, met);
  }

  void CursorTimeTruncatesToItsSample_data() {
    QTest::addColumn<float>("met");
    QTest::addColumn<float>("period");
    QTest::addColumn<int>("index");
    // Truncation, not rounding: 1.235/0.01 = 123.5 gives 123, and 0.649/0.05 = 12.98 gives 12.
    // -0.004/0.005 = -0.8 goes toward zero to 0. 1e12/0.005 = 2e14 clamps to the int maximum, and
    // a zero period gives 0.
    QTest::newRow("1.235 s at 0.01 s, not 124") << 1.235F << 0.01F << 123;
    QTest::newRow("a sample's own time at 0.05 s") << 0.65F << 0.05F << 13;
    QTest::newRow("a millisecond before it") << 0.649F << 0.05F << 12;
    QTest::newRow("last sample at 200/s") << 81.915F << 0.005F << 16383;
    QTest::newRow("just before the start") << -0.004F << 0.005F << 0;
    QTest::newRow("one sample before the start") << -0.005F << 0.005F << -1;
    QTest::newRow("beyond the integers") << 1e12F << 0.005F << std::numeric_limits<int>::max();
    QTest::newRow("no sample period") << 1.0F << 0.0F << 0;
  }
  void CursorTimeTruncatesToItsSample() {
    QFETCH(float, met);
    QFETCH(float, period);
    QFETCH(int, index);
    QCOMPARE(SampleIndexAt(met, period), index);
  }

  void ShowsTheFlightWithTheAltitudesHidden() {
    Open();
    QCOMPARE(form().windowTitle(), QStringLiteral("Motor Data Tinker"));
    const RocketDB& record = db();
    const int all = static_cast<int>(record.BaroAltitude.size());
    const int apogee = record.ApogeeIndex;
    const struct {
      const char* title;
      QColor colour;
      ChartAxis axis;
      int points;
    } expected[kTinkerSeriesCount] = {
        {"BaroAlt", QColor(0, 0, 0), ChartAxis::Left, all},
        {"AccAlt", QColor(0, 0, 255), ChartAxis::Left, apogee + 1},
        {"Velocity", QColor(0, 128, 0), ChartAxis::Right, apogee + 1},
        {"Acceleration", QColor(255, 0, 0), ChartAxis::Right,
         static_cast<int>(record.Acceleration.size())},
    };
    for (int i = 0; i < kTinkerSeriesCount; ++i) {
      QCOMPARE(chart().SeriesTitle(i), QString::fromLatin1(expected[i].title));
      QCOMPARE(chart().SeriesColour(i), expected[i].colour);
      QCOMPARE(chart().SeriesAxis(i), expected[i].axis);
      QCOMPARE(chart().PointCount(i), expected[i].points);
      QVERIFY(form().SeriesButtons[i]->isChecked());
      // Both altitudes hidden although their buttons are pressed.
      QCOMPARE(chart().SeriesActive(i), i >= kTinkerSeries3);
    }
    const double period = record.SamplePeriod;
    // A point's x is its index times the sample period, so sample 0 sits at time 0.
    QCOMPARE(chart().Point(kTinkerSeries1, 10), QPointF(10 * period, record.BaroAltitude[10]));
    QCOMPARE(chart().Point(kTinkerSeries2, apogee).y(), double(record.InertialAltitude[apogee]));
    QCOMPARE(chart().AxisTitle(ChartAxis::Bottom), QStringLiteral("MET"));
    QCOMPARE(chart().AxisTitle(ChartAxis::Left), QStringLiteral("Altitude"));
    QCOMPARE(chart().AxisTitle(ChartAxis::Right), QStringLiteral("Velocity / Acceleration"));
    QCOMPARE(form().METLabel->text(), QStringLiteral("0.000 s"));
    QCOMPARE(form().MECOSampleLabel->text(), QStringLiteral("Data Point %1").arg(record.MecoIndex));
    // The MECO time is the float product of index and period, printed with three decimals.
    QCOMPARE(form().MECOTimeLabel->text(),
             QString::asprintf("%.3f", double(float(record.MecoIndex) * record.SamplePeriod)));
    QCOMPARE(form().ApogeeSampleLabel->text(),
             QStringLiteral("Data Point %1").arg(record.ApogeeIndex));
    // Launch has no adjustment here: its button is neither visible nor enabled, and its action is
    // disabled.
    QVERIFY(!form().AdjLaunchSpeedButton->isVisible());
    QVERIFY(!form().AdjLaunchSpeedButton->isEnabled());
    QVERIFY(!form().Launch1->isEnabled());

    // The first press of an altitude button releases it and keeps the curve
    // hidden, the second shows it; the next showing hides it again.
    form().SeriesButtons[kTinkerSeries1]->click();
    QVERIFY(!chart().SeriesActive(kTinkerSeries1));
    form().SeriesButtons[kTinkerSeries1]->click();
    QVERIFY(chart().SeriesActive(kTinkerSeries1));
    // A screen reader presses by toggling, without a click.
    form().SeriesButtons[kTinkerSeries4]->toggle();
    QVERIFY(!chart().SeriesActive(kTinkerSeries4));
    // After a hide and a new showing, button 1 is still pressed but its curve is hidden again.
    // Series 4, which was toggled off, stays off.
    form().hide();
    Open();
    QVERIFY(form().SeriesButtons[kTinkerSeries1]->isChecked());
    QVERIFY(!chart().SeriesActive(kTinkerSeries1));
    QVERIFY(!chart().SeriesActive(kTinkerSeries4));
  }

  void ClickWithoutAChosenPointChangesNothing() {
    Open();
    const int32_t meco = form().CandidateMeco;
    const int32_t apogee = form().CandidateApogee;
    // No point is chosen, so a click inside the plot moves the cursor but sets neither candidate
    // nor label.
    MoveAndClick(PixelAtSample(meco + 50));
    QVERIFY(form().CursorInside());
    QCOMPARE(form().CandidateMeco, meco);
    QCOMPARE(form().CandidateApogee, apogee);
    QCOMPARE(form().MECOSampleLabel->text(), QStringLiteral("Data Point %1").arg(meco));
  }

  void ClickOutsideThePlotKeepsTheChoice() {
    Open();
    const int32_t meco = form().CandidateMeco;
    form().AdjMECOSpeedButton->click();
    QVERIFY(form().AdjustingMeco());
    const QRectF plot = chart().PlotRect();
    // Ten pixels left of the plot: the cursor is outside, and the MECO choice stays pending with
    // the candidate kept.
    MoveAndClick(QPoint(static_cast<int>(plot.left()) - 10, static_cast<int>(plot.center().y())));
    QVERIFY(!form().CursorInside());
    QVERIFY(form().AdjustingMeco());
    QCOMPARE(form().CandidateMeco, meco);
  }

  void ClickSetsTheSampleUnderTheCursorTruncated() {
    Open();
    QCOMPARE(db().SamplePeriod, 0.01F);
    // Zoomed in so far that one pixel is under a millisecond.
    ZoomAround(1.2, 1.3);
    const QRectF plot = chart().PlotRect();
    std::optional<QPoint> at;
    // Finds the first column whose time reads back as exactly 1.235; at 0.01 s that truncates to
    // sample 123, whose own time 1.230 the MECO time label shows.
    for (int x = static_cast<int>(plot.left()) + 1; x < plot.right() && !at; ++x) {
      const QPoint pixel(x, static_cast<int>(plot.center().y()));
      if (CursorMetFromTime(chart().PixelToValue(kTinkerSeries1, pixel).x()) == 1.235F)
        at = pixel;
    }
    QVERIFY(at);
    form().AdjMECOSpeedButton->click();
    MoveAndClick(*at);
    QCOMPARE(form().METLabel->text(), QStringLiteral("MET: 1.235 s"));
    QCOMPARE(form().CursorMet, 1.235F);
    QCOMPARE(form().CandidateMeco, 123);
    QVERIFY(!form().AdjustingMeco());
    QCOMPARE(form().MECOTimeLabel->text(), QStringLiteral("1.230"));
    QCOMPARE(form().MECOSampleLabel->text(), QStringLiteral("Data Point 123"));
    // Nothing reaches the flight before the tinker closes.
    QVERIFY(db().MecoIndex != 123);
  }

  void BothPointsChosenTakeOneClick() {
    Open();
    const int target = db().MecoIndex + 40;
    // MECO and apogee are both pending, so the one click sets both to the same sample. The
    // 10-sample tolerance absorbs pixel-to-sample rounding at full zoom.
    form().AdjMECOSpeedButton->click();
    form().Apogee1->trigger();
    MoveAndClick(PixelAtSample(target));
    QVERIFY(!form().AdjustingMeco() && !form().AdjustingApogee());
    QCOMPARE(form().CandidateMeco, form().CandidateApogee);
    QVERIFY(std::abs(form().CandidateMeco - target) <= 10);
    QCOMPARE(form().ApogeeSampleLabel->text(), form().MECOSampleLabel->text());
  }

  void ClosingAsksOnlyAfterAChange_data() {
    QTest::addColumn<QList<int>>("mecoSteps");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("byEscape");
    QTest::addColumn<bool>("written");
    // An answer of 0 means no question is expected and none is queued. "set where it was" commits
    // the same sample, so nothing counts as changed, and "moved and back" also asks nothing.
    QTest::newRow("no change") << QList<int>{} << 0 << false << false;
    QTest::newRow("set where it was") << QList<int>{0} << 0 << false << false;
    QTest::newRow("moved, No") << QList<int>{20} << int(kButtonNo) << false << false;
    QTest::newRow("moved, Yes") << QList<int>{20} << int(kButtonYes) << false << true;
    QTest::newRow("moved, Escape, Yes") << QList<int>{-5} << int(kButtonYes) << true << true;
    QTest::newRow("moved and back") << QList<int>{30, -30} << 0 << true << false;
  }
  void ClosingAsksOnlyAfterAChange() {
    QFETCH(QList<int>, mecoSteps);
    QFETCH(int, answer);
    QFETCH(bool, byEscape);
    QFETCH(bool, written);
    Open();
    const int32_t meco = db().MecoIndex;
    const int32_t apogee = db().ApogeeIndex;
    QSignalSpy changed(document_.get(), &FlightDocument::analysisChanged);
    for (int step : mecoSteps)
      MoveMecoBy(step);
    const int32_t candidate = form().CandidateMeco;
    // An answer is queued only where a question is expected, and the count checked below must then
    // be exactly one.
    if (answer != 0)
      dialogs_->messageAnswers.push_back(static_cast<MessageButton>(answer));
    if (byEscape)
      QTest::keyClick(&form(), Qt::Key_Escape);
    else
      form().Close1Click();
    QVERIFY(!form().isVisible());
    const std::vector<DialogCall> asked = dialogs_->Messages();
    QCOMPARE(asked.size(), size_t(answer != 0 ? 1 : 0));
    if (answer != 0) {
      QCOMPARE(asked[0].text, QStringLiteral("Apply Changes?"));
      QCOMPARE(asked[0].caption, QStringLiteral("Changes were made"));
      QCOMPARE(asked[0].icon, MessageIcon::Question);
      QCOMPARE(asked[0].buttons, int(kButtonYes | kButtonNo));
    }
    // Only a Yes writes the candidate MECO into the record and emits analysisChanged once; apogee
    // is never touched.
    QCOMPARE(db().MecoIndex, written ? candidate : meco);
    QCOMPARE(db().ApogeeIndex, apogee);
    QCOMPARE(changed.count(), written ? 1 : 0);
  }

  void MarksOnlyPointsInsideTheRangeAndNotTheOneBeingMoved() {
    Open();
    // At the first showing both points lie inside the plot, listed as Apogee then MECO.
    QCOMPARE(form().MarkersDrawn(), QStringList({"Apogee", "MECO"}));
    const QImage full = chart().grab().toImage();
    const QRectF plot = chart().PlotRect();
    // Dashed: about half of the column is fuchsia.
    QVERIFY(RowsOfColourAt(full, plot, PixelAtSample(db().MecoIndex).x(), kFuchsia) >
            plot.height() / 4);

    // Choosing MECO takes its marker away until the click.
    form().MECO1->trigger();
    Settle();
    QCOMPARE(form().MarkersDrawn(), QStringList({"Apogee"}));

    // Zoomed into the burn, apogee is outside the plot and unmarked.
    const double burnout = db().MecoIndex * db().SamplePeriod;
    ZoomAround(burnout / 2, burnout * 1.5);
    QCOMPARE(form().MarkersDrawn(), QStringList());
    // MECO is still pending from the MECO1 action, so this click sets it three samples later and
    // its marker returns.
    MoveAndClick(PixelAtSample(db().MecoIndex + 3));
    Settle();
    QCOMPARE(form().MarkersDrawn(), QStringList({"MECO"}));
    // A name under the middle of the plot steps aside from the axis title:
    // no fuchsia inside the title's dark letters' box.
    chart().UndoZoom();
    Settle();
    const QRectF whole = chart().PlotRect();
    const double left = chart().PointPixel(kTinkerSeries1, 0).x();
    // Pixels per sample at full zoom, measured over 2000 samples.
    const double perSample = (chart().PointPixel(kTinkerSeries1, 2000).x() - left) / 2000;
    // Puts MECO at the sample under the plot's centre column, so its name would fall under the
    // bottom axis title.
    form().CandidateMeco = static_cast<int>((whole.center().x() - left) / perSample);
    chart().Repaint();
    Settle();
    QCOMPARE(form().MarkersDrawn(), QStringList({"Apogee", "MECO"}));
    const QImage named = chart().grab().toImage();
    const qreal ratio = named.devicePixelRatio();
    // The search starts a line of text plus 2 px below the plot's bottom and spans 30 px either
    // side of the centre. It grows a box over every dark pixel (grey below 100).
    const int titleTop = static_cast<int>(whole.bottom() + form().fontMetrics().height() + 2);
    QRect title;
    for (int y = titleTop; y < chart().height(); ++y)
      for (int x = static_cast<int>(whole.center().x()) - 30; x < whole.center().x() + 30; ++x)
        if (qGray(named.pixel(QPoint(x, y) * ratio)) < 100)
          title |= QRect(x, y, 1, 1);
    QVERIFY(!title.isEmpty());
    // No pixel anywhere inside that box may be fuchsia.
    for (int y = title.top(); y <= title.bottom(); ++y)
      for (int x = title.left(); x <= title.right(); ++x)
        QVERIFY(named.pixelColor(QPoint(x, y) * ratio) != kFuchsia);

    // A point set outside the flight's samples has no point to mark.
    form().CandidateMeco = -5;
    chart().Repaint();
    Settle();
    QCOMPARE(form().MarkersDrawn(), QStringList({"Apogee"}));
  }

  void CursorLineIsFuchsiaWhileAPointIsChosen() {
    Open();
    const QRectF plot = chart().PlotRect();
    QPoint at = PixelAtSample(db().ApogeeIndex / 2);
    // Moves the pointer to at, grabs the chart, and names the column's colour when it covers over
    // 90% of the plot's height; otherwise returns an invalid QColor.
    const auto lineColour = [&] {
      MouseMove(at);
      const QImage image = chart().grab().toImage();
      if (RowsOfColourAt(image, plot, at.x(), kFuchsia) > plot.height() * 0.9)
        return kFuchsia;
      if (RowsOfColourAt(image, plot, at.x(), kYellow) > plot.height() * 0.9)
        return kYellow;
      return QColor();
    };
    QCOMPARE(lineColour(), kYellow);
    // A vertical line only: nothing of it crosses the plot at the pointer.
    const QImage image = chart().grab().toImage();
    int across = 0;
    // Every fifth pixel along the pointer's row is checked; fewer than three yellow hits means no
    // horizontal line is drawn.
    for (int x = static_cast<int>(plot.left()) + 1; x < plot.right(); x += 5)
      across += image.pixelColor(QPoint(x, at.y()) * image.devicePixelRatio()) == kYellow;
    QVERIFY(across < 3);

    // With apogee pending, both the painted line and the chart's cross-hair colour turn fuchsia.
    form().AdjApogeeSpeedButton->click();
    Settle();
    QCOMPARE(lineColour(), kFuchsia);
    QCOMPARE(chart().CrossHairColour(), kFuchsia);
    // A click with no preceding move sets apogee at the spot already hovered.
    QTest::mouseClick(chart().viewport(), Qt::LeftButton, Qt::NoModifier, at);
    Settle();
    // The apogee marker now stands where the click was; the cursor line is
    // drawn exclusive-or, so it is looked at beside the marker.
    at = PixelAtSample(db().ApogeeIndex / 3);
    QCOMPARE(lineColour(), kYellow);

    // A colour chosen for the cross-hairs is the cursor's until the next
    // showing, which starts yellow again.
    dialogs_->colourAnswers.push_back(QColor(0, 0, 255));
    QSignalSpy chosen(&colours_, &ChartColours::CrossHairChanged);
    form().CrossHairs1Click();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(lineColour(), QColor());
    QCOMPARE(chart().CrossHairColour(), QColor(0, 0, 255));
    form().hide();
    Open();
    QCOMPARE(lineColour(), kYellow);
  }

  void BackgroundColourReachesTheChartAndTheSettings() {
    Open();
    QSignalSpy chosen(&colours_, &ChartColours::BackWallChanged);
    dialogs_->colourAnswers.push_back(QColor(10, 20, 30));
    form().Background1Click();
    // A chosen colour reaches the chart, is stored in the settings through SettingFromColour, and
    // is announced once.
    QCOMPARE(chart().BackWallColour(), QColor(10, 20, 30));
    QCOMPARE(settings_.ChartBackgroundColor, SettingFromColour(QColor(10, 20, 30)));
    QCOMPARE(chosen.count(), 1);
    // Cancelled: nothing changes and nothing is announced.
    form().Background1Click();
    QCOMPARE(chart().BackWallColour(), QColor(10, 20, 30));
    QCOMPARE(chosen.count(), 1);
    // Set directly, the colour reaches the chart without a dialog.
    form().SetBackWallColour(QColor(200, 200, 0));
    QCOMPARE(chart().BackWallColour(), QColor(200, 200, 0));
  }

  void ZoomStepsByTenPercentFromButtonsAndMenu() {
    Open();
    const auto span = [&] {
      const auto [low, high] = chart().AxisRange(ChartAxis::Bottom);
      return high - low;
    };
    const double whole = span();
    form().ZoomInSpeedButton->click();
    Settle();
    // Each zoom in divides the span by 1.1, and each zoom out divides it by 0.9. From a 40 s span:
    // 36.364 s, then 33.058 s, then 40.812 s after both outs, which is not the starting span.
    QVERIFY(std::abs(span() - whole / 1.1) < whole * 1e-6);
    form().ZoomIn1->trigger();
    Settle();
    QVERIFY(std::abs(span() - whole / 1.21) < whole * 1e-6);
    form().ZoomOut1->trigger();
    form().ZoomOutSpeedButton->click();
    Settle();
    QVERIFY(std::abs(span() - whole / (1.21 * 0.81)) < whole * 1e-6);
  }

  void EveryControlIsNamedAndReachable() {
    Open();
    for (QWidget* control : form().findChildren<QWidget*>()) {
      // Buttons and the chart are operated controls; labels named ending in "Label" carry values.
      // Qt's internal qt_ children are skipped.
      const bool operated = control->inherits("QAbstractButton") || control == &chart();
      const bool value = control->inherits("QLabel") && control->objectName().endsWith("Label");
      if ((!operated && !value) || control->objectName().startsWith("qt_"))
        continue;
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
      // Every such control needs a non-empty accessible name, and operated ones must take Tab
      // focus; a failure names the control.
      QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(),
               qPrintable(control->objectName()));
      if (operated)
        QVERIFY2(control->focusPolicy() & Qt::TabFocus, qPrintable(control->objectName()));
    }
  }

  void KeyboardChoosesAndSetsAPoint() {
    Open();
    form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form()));
    const int32_t meco = form().CandidateMeco;
    // Tab from the MECO button reaches the chart.
    form().AdjMECOSpeedButton->setFocus();
    QTest::keyClick(form().AdjMECOSpeedButton, Qt::Key_Space);
    QVERIFY(form().AdjustingMeco());
    // Tabs at most 20 times, so a focus chain that never reaches the chart fails the check below
    // instead of looping.
    for (int i = 0; i < 20 && QApplication::focusWidget() != &chart(); ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&chart()));
    // The first arrow shows the cursor line at the point being moved, the
    // next ones move it a sample, with Shift ten.
    QTest::keyClick(&chart(), Qt::Key_Right);
    // The first arrow only places the line at MECO's own time. Right, Shift+Right and Left then
    // add 1, 10 and -1, which Return commits as meco+10.
    QCOMPARE(form().METLabel->text(),
             QString::asprintf("MET: %.3f s", double(float(meco * double(db().SamplePeriod)))));
    QTest::keyClick(&chart(), Qt::Key_Right);
    QTest::keyClick(&chart(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&chart(), Qt::Key_Left);
    QCOMPARE(chart().CrossHairColour(), kFuchsia);
    QTest::keyClick(&chart(), Qt::Key_Return);
    QCOMPARE(form().CandidateMeco, meco + 10);
    QVERIFY(!form().AdjustingMeco());
    // Enter without a chosen point does nothing.
    QTest::keyClick(&chart(), Qt::Key_Left);
    QTest::keyClick(&chart(), Qt::Key_Enter);
    QCOMPARE(form().CandidateMeco, meco + 10);
  }

  void RunTinkerReportsWhetherTheEventsChanged_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("changed");
    QTest::newRow("Yes") << int(kButtonYes) << true;
    QTest::newRow("No") << int(kButtonNo) << false;
  }
  void RunTinkerReportsWhetherTheEventsChanged() {
    QFETCH(int, answer);
    QFETCH(bool, changed);
    const int32_t apogee = db().ApogeeIndex;
    dialogs_->messageAnswers.push_back(static_cast<MessageButton>(answer));
    // Runs while the tinker is modal: it sets apogee 30 samples earlier and closes, which asks the
    // question answered by the queued reply.
    dialogs_->onModal = [&](QDialog& dialog) {
      Open();
      form().AdjApogeeSpeedButton->click();
      MoveAndClick(PixelAtSample(apogee - 30));
      form().Close1Click();
      return dialog.result();
    };
    QCOMPARE(form().RunTinker(), changed);
    // The first recorded call is the modal run itself, captioned with the window title.
    QCOMPARE(dialogs_->calls.front().kind, DialogCall::Modal);
    QCOMPARE(dialogs_->calls.front().caption, QStringLiteral("Motor Data Tinker"));
    QCOMPARE(db().ApogeeIndex != apogee, changed);
  }

  void AFlightArrivingWhileOpenStartsOver() {
    Open();
    form().AdjMECOSpeedButton->click();
    MoveAndClick(PixelAtSample(db().MecoIndex + 25));
    // A different flight, seed 11 at 50 samples per second, replaces the record while the tinker
    // is open with MECO moved.
    document_->Replace(InterpretedFlight(11, 50), FlightOrigin::Download, QString());
    Settle();
    // The pending move is dropped: the candidates become the new record's points, and the series
    // are rebuilt at its length.
    QCOMPARE(form().CandidateMeco, db().MecoIndex);
    QCOMPARE(form().CandidateApogee, db().ApogeeIndex);
    QCOMPARE(chart().PointCount(kTinkerSeries1), static_cast<int>(db().BaroAltitude.size()));
    form().Close1Click();
    // The candidates match the record, so closing asks nothing.
    QVERIFY(dialogs_->Messages().empty());
  }
};

KAVRO_APP_TEST(TinkerTest);

} // namespace kavro::test

#include "tinker_test.moc"
