// Other flights on the held flight's graph: their curves in colours of
// their own, lined up at launch, read out under the cross-hair.
#include <cmath>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include "analysis/flight_estimate.h"
#include "app/app_test_support.h"
#include "core/flight_loader.h"
#include "core/kdf_file.h"
#include "sim/flight_generator.h"
#include "support/test_support.h"
#include "views/estimate/best_estimate.h"
#include "views/flight/chart_form.h"
#include "views/flight/compared_flight.h"

namespace kavro::test {

namespace {

struct FlightOnDisk {
  QString path;
  RocketDB record;
  double launch = 0;
};

// Flights whose pre-launch recordings differ in length, so that each
// launches at a time of its own.
FlightOnDisk WriteFlight(const TempDir& dir, const char* name, uint64_t seed, int padSamples,
                         const char* rocket, int sampleRate = 100, int sampleCount = 2500) {
  RocketDB generated;
  sim::FlightPlan plan;
  plan.seed = seed;
  plan.sampleRate = sampleRate;
  plan.sampleCount = sampleCount;
  plan.padSamples = padSamples;
  sim::GenerateFlight(plan, generated);
  generated.RocketName = rocket;
  const std::string path = dir.file(name);
  if (!SaveKdfFile(path, generated).ok())
    qFatal("cannot write %s", path.c_str());
  // The flight as the file gives it back, to hold the graph to.
  FlightOnDisk flight;
  flight.path = QString::fromStdString(path);
  FlightLoad load = LoadFlight(ReadBytes(path), FlightFormat::Kdf, {});
  if (!load.ok())
    qFatal("cannot read %s", path.c_str());
  flight.record = std::move(*load.record);
  flight.launch = EstimateFlight(flight.record).LaunchTime.value.value_or(0);
  return flight;
}

// The held flight's own series and the estimate's, then the held flight's
// legend entry and the key of the compared curves' line styles.
constexpr int kHeldSeries = kSeriesCount + 2 + 1 + kComparedCurves;
constexpr int kSeriesPerFlight = kComparedCurves + 1;

bool HasPixelOf(const QImage& image, const QColor& colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == colour)
        return true;
  return false;
}

} // namespace

class CompareFlightsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<RunningWindow> run_;
  std::vector<FlightOnDisk> flights_;

  TChartForm& graph() { return run_->window->Windows().Graph(); }
  KavroChart& chart() { return *graph().Chart1; }
  double HeldLaunch() { return run_->window->Estimate().Estimate().LaunchTime.value.value_or(0); }
  void AddAll() {
    for (const FlightOnDisk& flight : flights_)
      QVERIFY(graph().AddComparedFlight(flight.path).ok());
    chart().Flush();
  }

private slots:
  void init() {
    dir_ = std::make_unique<TempDir>();
    run_ = std::make_unique<RunningWindow>();
    QVERIFY(run_->StartWithGeneratedFlight(*dir_, 7, 3000));
    flights_.clear();
    flights_.push_back(WriteFlight(*dir_, "one.kdf", 11, 30, "Rocket One"));
    flights_.push_back(WriteFlight(*dir_, "two.kdf", 12, 180, "Rocket Two"));
    flights_.push_back(WriteFlight(*dir_, "three.kdf", 13, 400, ""));
    run_->window->ViewGraphBtnClick();
  }
  void cleanup() {
    run_->dialogs.messageAnswers = {kButtonNo};
    run_->Close();
    run_.reset();
    dir_.reset();
  }

  void ThreeFlightsLineUpAtLaunchEachInItsColour() {
    // Launches far enough apart that an unshifted curve would be caught.
    QVERIFY(std::abs(flights_[1].launch - flights_[0].launch) > 1.0);
    QVERIFY(std::abs(flights_[2].launch - flights_[1].launch) > 1.0);
    const RocketDB& held = run_->window->context().db();
    const int heldPoints = chart().PointCount(kSeries1);
    QCOMPARE(chart().SeriesCount(), kHeldSeries);
    AddAll();
    const ComparedCurveSet& compared = graph().ComparedFlights();
    QCOMPARE(compared.Count(), 3);
    QCOMPARE(chart().SeriesCount(), kHeldSeries + 3 * kSeriesPerFlight);

    const QString labels[] = {"one.kdf \u2014 Rocket One", "two.kdf \u2014 Rocket Two",
                              "three.kdf \u2014 Untitled"};
    const QColor heldColours[] = {Qt::black,          QColor(0, 0, 255),   QColor(0, 128, 0),
                                  QColor(255, 0, 0),  QColor(255, 255, 0), QColor(200, 0, 200),
                                  QColor(255, 128, 0)};
    const Qt::PenStyle styles[kComparedCurves] = {Qt::SolidLine, Qt::DashDotLine, Qt::DashLine,
                                                  Qt::DotLine, Qt::DashDotDotLine};
    for (int i = 0; i < 3; ++i) {
      const FlightOnDisk& flight = flights_[i];
      const RocketDB& record = flight.record;
      const double period = record.SamplePeriod;
      // Named once in the legend, by a solid stroke of its colour.
      QCOMPARE(chart().SeriesTitle(compared.LegendSeries(i)), labels[i]);
      QVERIFY(chart().SeriesInLegend(compared.LegendSeries(i)));
      QCOMPARE(chart().LegendMarkerShape(compared.LegendSeries(i)), QLegend::MarkerShapeFromSeries);
      QCOMPARE(chart().SeriesColour(compared.LegendSeries(i)), compared.Colour(i));
      const int counts[kComparedCurves] = {
          static_cast<int>(record.BaroAltitude.size()), record.ApogeeDetectIndex + 1,
          record.ApogeeDetectIndex + 1, static_cast<int>(record.Acceleration.size()),
          static_cast<int>(record.BaroAltitudeSmoothed.size())};
      for (int c = 0; c < kComparedCurves; ++c) {
        const auto curve = static_cast<ComparedCurve>(c);
        const int series = compared.Series(i, curve);
        QVERIFY(!chart().SeriesInLegend(series));
        QCOMPARE(chart().SeriesColour(series), compared.Colour(i));
        QCOMPARE(chart().SeriesStyle(series), styles[c]);
        QCOMPARE(chart().PointCount(series), counts[c]);
        QCOMPARE(chart().SeriesAxis(series), chart().SeriesAxis(c));
      }
      for (const QColor& colour : heldColours)
        QVERIFY(compared.Colour(i) != colour);
      QVERIFY(compared.Colour(i) != compared.Colour((i + 1) % 3));

      // The sample at the flight's launch lands on the held flight's launch.
      const int altitude = compared.Series(i, kComparedBaroAltitude);
      const int launchSample = static_cast<int>(std::lround(flight.launch / period));
      const double launchOnGraph =
          chart().Point(altitude, launchSample).x() - (launchSample * period - flight.launch);
      QVERIFY2(
          std::abs(launchOnGraph - HeldLaunch()) < 1e-6,
          qPrintable(QStringLiteral("%1: %2 vs %3").arg(i).arg(launchOnGraph).arg(HeldLaunch())));
      QCOMPARE(chart().Point(altitude, launchSample).y(),
               static_cast<double>(record.BaroAltitude[launchSample]));
    }
    // The legend names the held flight too, and gives the key of the line
    // styles of the curves shown (the smoothed one starts hidden).
    QCOMPARE(chart().SeriesTitle(compared.HeldLegendSeries()),
             QStringLiteral("flight.kdf \u2014 ") + QString::fromStdString(held.RocketName));
    QVERIFY(chart().SeriesInLegend(compared.HeldLegendSeries()));
    for (int c = 0; c < kComparedCurves; ++c) {
      const int key = compared.KeySeries(static_cast<ComparedCurve>(c));
      QCOMPARE(chart().SeriesStyle(key), styles[c]);
      QCOMPARE(chart().SeriesInLegend(key), c != kComparedSmoothedAltitude);
      QVERIFY(chart().SeriesTitle(key).startsWith(QStringLiteral("Compared ")));
    }
    // The held flight's curves stay as they were.
    QCOMPARE(chart().PointCount(kSeries1), heldPoints);
    QCOMPARE(chart().Point(kSeries1, 1000).x(), 1000.0 * held.SamplePeriod);
    QCOMPARE(chart().Point(kSeries1, 1000).y(), static_cast<double>(held.BaroAltitude[1000]));
    QCOMPARE(graph().RemoveFlight1->actions().size(), qsizetype(3));
    QVERIFY(graph().ComparedPanel->isVisible());
  }

  // Each flight's values at the cross-hair's time, between its two samples
  // around that time, or a dash before its recording starts; the held
  // flight's row first.
  void ReadOutsShowEveryFlightAtTheCursorsTime() {
    AddAll();
    const ComparedCurveSet& compared = graph().ComparedFlights();
    const RocketDB& held = run_->window->context().db();
    const int heldLaunchSample = static_cast<int>(std::lround(HeldLaunch() / held.SamplePeriod));
    QCOMPARE(graph().ReadOutRows(), 4);
    QCOMPARE(graph().ReadOutName(0)->text(), chart().SeriesTitle(compared.HeldLegendSeries()));
    // The start of the held recording, and two seconds into the flight.
    const int samples[] = {0, heldLaunchSample + static_cast<int>(2 / held.SamplePeriod)};
    int dashes = 0;
    for (int sample : samples) {
      const QPoint pixel = chart().PointPixel(kSeries1, sample).toPoint();
      graph().Chart1MouseMove(pixel);
      const double time = chart().PixelToValue(kSeries1, pixel).x();
      QCOMPARE(graph().METLabel->text(),
               QStringLiteral("MET: ") + KavroChart::FormatValue(time) + QStringLiteral(" s"));
      for (int row = 0; row < 4; ++row) {
        const RocketDB& record = row == 0 ? held : flights_[row - 1].record;
        const double shift = row == 0 ? 0.0 : HeldLaunch() - flights_[row - 1].launch;
        const auto altitude =
            SampleValueAt(record.BaroAltitude, record.SamplePeriod, time - shift, 1 << 30);
        const QString expected =
            altitude ? QStringLiteral("Baro: ") +
                           KavroChart::FormatValue(std::round(*altitude * 10) / 10) +
                           QStringLiteral(" ft")
                     : QStringLiteral("Baro: -");
        if (row > 0)
          QCOMPARE(graph().ReadOutName(row)->text(), compared.Flight(row - 1).Label());
        QCOMPARE(graph().ReadOutValue(row, kComparedBaroAltitude)->text(), expected);
        dashes += altitude ? 0 : 1;
        if (sample > 0) {
          // In flight, every shown curve of every flight has a value.
          QVERIFY(altitude.has_value());
          const std::pair<ComparedCurve, const char*> units[] = {
              {kComparedInertialAltitude, " ft"},
              {kComparedVelocity, " ft/s"},
              {kComparedAcceleration, " ft/s/s"}};
          for (const auto& [curve, unit] : units)
            QVERIFY2(graph().ReadOutValue(row, curve)->text().endsWith(QLatin1String(unit)),
                     qPrintable(graph().ReadOutValue(row, curve)->text()));
        }
        QVERIFY(graph().ReadOutValue(row, kComparedAcceleration)->isVisible());
        QVERIFY(!graph().ReadOutValue(row, kComparedSmoothedAltitude)->isVisible());
      }
    }
    // Only the first flight, with less recorded before its launch than the
    // held one, starts later than the held recording.
    QVERIFY(flights_[0].launch < HeldLaunch() && HeldLaunch() < flights_[1].launch);
    QCOMPARE(dashes, 1);
  }

  // One toggle shows or hides its curve of every flight, its key in the
  // legend and its column of read-outs.
  void TogglesApplyToEveryFlight() {
    AddAll();
    const ComparedCurveSet& compared = graph().ComparedFlights();
    const struct {
      int series;
      bool shown;
    } steps[] = {{kSeries3, false}, {kSeries5, true}, {kSeries3, true}, {kSeries1, false}};
    for (const auto& step : steps) {
      graph().SeriesButtons[step.series]->setChecked(step.shown);
      const auto curve = static_cast<ComparedCurve>(step.series);
      QCOMPARE(chart().SeriesActive(step.series), step.shown);
      for (int i = 0; i < compared.Count(); ++i)
        QCOMPARE(chart().SeriesActive(compared.Series(i, curve)), step.shown);
      QCOMPARE(chart().SeriesInLegend(compared.KeySeries(curve)), step.shown);
      for (int row = 0; row < graph().ReadOutRows(); ++row)
        QCOMPARE(graph().ReadOutValue(row, curve)->isVisible(), step.shown);
      // The flights' legend entries stay, whichever curves are shown.
      for (int i = 0; i < compared.Count(); ++i)
        QVERIFY(chart().SeriesInLegend(compared.LegendSeries(i)));
    }
    // A flight added now follows the toggles.
    QVERIFY(graph().AddComparedFlight(flights_[0].path).ok());
    QVERIFY(!chart().SeriesActive(compared.Series(3, kComparedBaroAltitude)));
    QVERIFY(chart().SeriesActive(compared.Series(3, kComparedSmoothedAltitude)));
  }

  // With flights compared the time axis runs from a little before the
  // launch to a little after the last landing, not over a long recording's
  // whole memory; the user's zoom still wins, and alone again the held
  // flight's recording is the span.
  void TheTimeAxisSpansTheFlightsNotTheirMemories() {
    const auto [low0, high0] = chart().AxisRange(ChartAxis::Bottom);
    // Ten samples a second for the whole memory: far longer than its flight.
    const FlightOnDisk slow = WriteFlight(*dir_, "slow.kdf", 21, 40, "Slow", 10, 16000);
    QVERIFY(graph().AddComparedFlight(slow.path).ok());
    chart().Flush();
    const ComparedCurveSet& compared = graph().ComparedFlights();
    const auto span = compared.TimeSpan();
    QVERIFY(span.has_value());
    QVERIFY(span->first < HeldLaunch());
    const double slowLanding = compared.Flight(0).landingTime + compared.Shift(0);
    QVERIFY(span->second > slowLanding);
    QVERIFY(slowLanding < 0.5 * (16000 * 0.1));
    const auto [low, high] = chart().AxisRange(ChartAxis::Bottom);
    QVERIFY2(low <= span->first && high >= span->second && high < span->second * 1.5 + 10,
             qPrintable(QStringLiteral("%1..%2 for %3..%4")
                            .arg(low)
                            .arg(high)
                            .arg(span->first)
                            .arg(span->second)));
    // A zoom holds while a flight is added.
    chart().ZoomToPixels(QRectF(chart().PlotRect().center(), QSizeF(80, 80)));
    const auto zoomed = chart().AxisRange(ChartAxis::Bottom);
    QVERIFY(graph().AddComparedFlight(flights_[0].path).ok());
    QCOMPARE(chart().AxisRange(ChartAxis::Bottom), zoomed);
    chart().UndoZoom();
    QCOMPARE(chart().AxisRange(ChartAxis::Bottom), std::make_pair(low, high));
    graph().RemoveComparedFlight(1);
    graph().RemoveComparedFlight(0);
    QCOMPARE(chart().AxisRange(ChartAxis::Bottom), std::make_pair(low0, high0));
  }

  // Every flight's colour reads on the chart's light background, and the
  // read-out rows write their names and values in the window's own text
  // colour (the swatch carries the flight's colour), readable on a dark
  // palette too.
  void ColoursReachTheContrastOfText() {
    for (const QColor& colour : ComparedCurveSet::Palette()) {
      for (const QColor& background : {QColor(Qt::white), QColor(0xF0, 0xF0, 0xF0)})
        QVERIFY2(Contrast(colour, background) >= 4.5, qPrintable(colour.name()));
    }
    AddAll();
    const QPalette panel = graph().ComparedPanel->palette();
    for (int row = 0; row < graph().ReadOutRows(); ++row) {
      QCOMPARE(graph().ReadOutName(row)->palette().color(QPalette::WindowText),
               panel.color(QPalette::WindowText));
      QCOMPARE(graph().ReadOutValue(row, kComparedVelocity)->palette().color(QPalette::WindowText),
               panel.color(QPalette::WindowText));
    }
  }

  void SampleValuesBetweenAndBeyondTheSamples() {
    const FloatSeries samples{0, 10, 30, 60};
    struct Case {
      double met;
      int lastIndex;
      std::optional<double> value;
    } cases[] = {
        {0.0, 3, 0.0},           {0.05, 3, 5.0},           {0.25, 3, 45.0},
        {0.3, 3, 60.0},          {-0.01, 3, std::nullopt}, {0.31, 3, std::nullopt},
        {0.15, 1, std::nullopt}, {0.1, 1, 10.0},           {0.1, -1, std::nullopt},
    };
    for (const Case& c : cases) {
      const auto value = SampleValueAt(samples, 0.1, c.met, c.lastIndex);
      QCOMPARE(value.has_value(), c.value.has_value());
      if (value)
        QVERIFY2(std::abs(*value - *c.value) < 1e-9, qPrintable(QString::number(c.met)));
    }
  }

  // Taking one off leaves the others with their curves, colours and rows;
  // the picture saved shows only the flights still on the graph.
  void RemovingAFlightTakesOffItsCurvesAndRow() {
    AddAll();
    ComparedCurveSet const& compared = graph().ComparedFlights();
    const QColor removedColour = compared.Colour(1);
    const QColor keptColour = compared.Colour(2);
    // Saved as the user saves the graph.
    const QString png = QString::fromStdString(dir_->file("compared.png"));
    run_->dialogs.fileAnswers = {png};
    graph().ChartSaveSpeedButtonClick();
    const QImage before(png);
    QCOMPARE(before.size(), chart().size());
    QVERIFY(HasPixelOf(before, removedColour));
    QVERIFY(HasPixelOf(before, keptColour));
    graph().RemoveFlight1->actions().at(1)->trigger();
    QCOMPARE(compared.Count(), 2);
    QCOMPARE(chart().SeriesCount(), kHeldSeries + 2 * kSeriesPerFlight);
    QCOMPARE(chart().SeriesTitle(compared.LegendSeries(1)),
             QStringLiteral("three.kdf \u2014 Untitled"));
    QCOMPARE(compared.Colour(1), keptColour);
    QCOMPARE(graph().ReadOutName(2)->text(), QStringLiteral("three.kdf \u2014 Untitled"));
    QCOMPARE(graph().RemoveFlight1->actions().size(), qsizetype(2));
    chart().Flush();
    const QImage after = chart().RenderImage(chart().size());
    QVERIFY(!HasPixelOf(after, removedColour));
    QVERIFY(HasPixelOf(after, keptColour));

    // A flight added now takes the colour that came free.
    QVERIFY(graph().AddComparedFlight(flights_[1].path).ok());
    QCOMPARE(compared.Colour(2), removedColour);
    graph().RemoveComparedFlight(0);
    graph().RemoveComparedFlight(0);
    graph().RemoveComparedFlight(0);
    QCOMPARE(chart().SeriesCount(), kHeldSeries);
    QVERIFY(!chart().SeriesInLegend(compared.HeldLegendSeries()));
    QVERIFY(!graph().RemoveFlight1->isEnabled());
    QVERIFY(!graph().ComparedPanel->isVisible());
  }

  // Eight flights at once, each in a colour of its own; a new held flight
  // keeps them, lined up at its own launch.
  void EightFlightsStayThroughANewHeldFlight() {
    for (int i = 0; i < 8; ++i)
      QVERIFY(graph().AddComparedFlight(flights_[i % 3].path).ok());
    const ComparedCurveSet& compared = graph().ComparedFlights();
    QSet<QRgb> colours;
    for (int i = 0; i < 8; ++i)
      colours.insert(compared.Colour(i).rgb());
    QCOMPARE(colours.size(), qsizetype(8));

    run_->dialogs.fileAnswers = {flights_[2].path};
    run_->window->Open1Click();
    QCOMPARE(compared.Count(), 8);
    QCOMPARE(HeldLaunch(), flights_[2].launch);
    const int altitude = compared.Series(0, kComparedBaroAltitude);
    QCOMPARE(chart().Point(altitude, 0).x(), flights_[2].launch - flights_[0].launch);
  }

  // A file that is no flight is named with the reason, and nothing is added.
  void ABrokenFileIsRefusedWithAMessage() {
    const std::string broken = dir_->file("broken.kdf");
    WriteText(broken, "this is not a flight");
    run_->dialogs.calls.clear();
    run_->dialogs.fileAnswers = {QString::fromStdString(broken)};
    graph().AddFlight1->trigger();
    const DialogCall& ask = run_->dialogs.calls.at(0);
    QCOMPARE(ask.kind, DialogCall::OpenFile);
    QVERIFY(ask.text.startsWith(QStringLiteral("Flight Files (*.kdf;*.csv;*.dat)|")));
    const std::vector<DialogCall> messages = run_->dialogs.Messages();
    QCOMPARE(messages.size(), size_t{1});
    QCOMPARE(messages[0].caption, QStringLiteral("Add Flight"));
    QCOMPARE(messages[0].icon, MessageIcon::Exclamation);
    QVERIFY2(
        messages[0].text.startsWith(QStringLiteral("The flight in %1 could not be added.\n%1: ")
                                        .arg(QString::fromStdString(broken))),
        qPrintable(messages[0].text));
    QCOMPARE(graph().ComparedFlights().Count(), 0);
    QCOMPARE(chart().SeriesCount(), kHeldSeries);
    QVERIFY(!graph().AddComparedFlight(QString::fromStdString(dir_->file("missing.kdf"))).ok());
    QCOMPARE(run_->dialogs.Messages().size(), size_t{2});
  }
};

KAVRO_APP_TEST(CompareFlightsTest);

} // namespace kavro::test

#include "compare_flights_test.moc"
