// Other flights on the held flight's graph: their curves in colours of
// their own, lined up at launch, read out under the cross-hair.
#include <cmath>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTest>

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
                         const char* rocket) {
  RocketDB generated;
  sim::FlightPlan plan;
  plan.seed = seed;
  plan.sampleCount = 2500;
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

  TChartForm& graph() { return run_->window->Graph(); }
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
    AddAll();
    const ComparedCurveSet& compared = graph().ComparedFlights();
    QCOMPARE(compared.Count(), 3);
    QCOMPARE(chart().SeriesCount(), kSeriesCount + 2 + 3 * kComparedCurves);

    const QString labels[] = {"one.kdf \u2014 Rocket One", "two.kdf \u2014 Rocket Two",
                              "three.kdf \u2014 Untitled"};
    const QColor heldColours[] = {Qt::black,          QColor(0, 0, 255),   QColor(0, 128, 0),
                                  QColor(255, 0, 0),  QColor(255, 255, 0), QColor(200, 0, 200),
                                  QColor(255, 128, 0)};
    for (int i = 0; i < 3; ++i) {
      const FlightOnDisk& flight = flights_[i];
      const double period = flight.record.SamplePeriod;
      const int altitude = compared.Series(i, kComparedAltitude);
      const int velocity = compared.Series(i, kComparedVelocity);
      const int acceleration = compared.Series(i, kComparedAcceleration);
      QCOMPARE(chart().SeriesTitle(altitude), labels[i]);
      QVERIFY(chart().SeriesInLegend(altitude));
      QVERIFY(!chart().SeriesInLegend(velocity) && !chart().SeriesInLegend(acceleration));
      QCOMPARE(chart().PointCount(altitude), static_cast<int>(flight.record.BaroAltitude.size()));
      QCOMPARE(chart().PointCount(velocity), flight.record.ApogeeDetectIndex + 1);
      QCOMPARE(chart().PointCount(acceleration),
               static_cast<int>(flight.record.Acceleration.size()));
      QCOMPARE(chart().SeriesAxis(altitude), chart().SeriesAxis(kSeries1));
      QCOMPARE(chart().SeriesAxis(velocity), chart().SeriesAxis(kSeries3));
      for (int curve : {altitude, velocity, acceleration})
        QCOMPARE(chart().SeriesColour(curve), compared.Colour(i));
      for (const QColor& colour : heldColours)
        QVERIFY(compared.Colour(i) != colour);
      QVERIFY(compared.Colour(i) != compared.Colour((i + 1) % 3));

      // The sample at the flight's launch lands on the held flight's launch.
      const int launchSample = static_cast<int>(std::lround(flight.launch / period));
      const double launchOnGraph =
          chart().Point(altitude, launchSample).x() - (launchSample * period - flight.launch);
      QVERIFY2(
          std::abs(launchOnGraph - HeldLaunch()) < 1e-6,
          qPrintable(QStringLiteral("%1: %2 vs %3").arg(i).arg(launchOnGraph).arg(HeldLaunch())));
      QCOMPARE(chart().Point(altitude, launchSample).y(),
               static_cast<double>(flight.record.BaroAltitude[launchSample]));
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
  // flight's read-outs as before.
  void ReadOutsShowEveryFlightAtTheCursorsTime() {
    AddAll();
    const ComparedCurveSet& compared = graph().ComparedFlights();
    const RocketDB& held = run_->window->context().db();
    const int heldLaunchSample = static_cast<int>(std::lround(HeldLaunch() / held.SamplePeriod));
    // The start of the held recording, and two seconds into the flight.
    const int samples[] = {0, heldLaunchSample + static_cast<int>(2 / held.SamplePeriod)};
    int dashes = 0;
    for (int sample : samples) {
      const QPoint pixel = chart().PointPixel(kSeries1, sample).toPoint();
      graph().Chart1MouseMove(pixel);
      const double time = chart().PixelToValue(kSeries1, pixel).x();
      QCOMPARE(graph().METLabel->text(),
               QStringLiteral("MET: ") + KavroChart::FormatValue(time) + QStringLiteral(" s"));
      for (int i = 0; i < 3; ++i) {
        const RocketDB& record = flights_[i].record;
        const double met = time - (HeldLaunch() - flights_[i].launch);
        const auto altitude = SampleValueAt(record.BaroAltitude, record.SamplePeriod, met, 1 << 30);
        const QString expected =
            altitude ? QStringLiteral("Alt: ") +
                           KavroChart::FormatValue(std::round(*altitude * 10) / 10) +
                           QStringLiteral(" ft")
                     : QStringLiteral("Alt: -");
        QCOMPARE(graph().ComparedNameLabel(i)->text(), compared.Flight(i).Label());
        QCOMPARE(graph().ComparedValueLabel(i, kComparedAltitude)->text(), expected);
        dashes += altitude ? 0 : 1;
        if (sample > 0) {
          // In flight, every curve of every flight has a value.
          QVERIFY(altitude.has_value());
          QVERIFY(graph().ComparedValueLabel(i, kComparedVelocity)->text().endsWith(" ft/s"));
          QVERIFY(graph().ComparedValueLabel(i, kComparedAcceleration)->text().endsWith(" ft/s/s"));
        }
        QVERIFY(graph().ComparedValueLabel(i, kComparedAcceleration)->isVisible());
      }
    }
    // Only the first flight, with less recorded before its launch than the
    // held one, starts later than the held recording.
    QVERIFY(flights_[0].launch < HeldLaunch() && HeldLaunch() < flights_[1].launch);
    QCOMPARE(dashes, 1);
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
    QCOMPARE(chart().SeriesCount(), kSeriesCount + 2 + 2 * kComparedCurves);
    QCOMPARE(chart().SeriesTitle(compared.Series(1, kComparedAltitude)),
             QStringLiteral("three.kdf \u2014 Untitled"));
    QCOMPARE(compared.Colour(1), keptColour);
    QCOMPARE(graph().ComparedNameLabel(1)->text(), QStringLiteral("three.kdf \u2014 Untitled"));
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
    QCOMPARE(chart().SeriesCount(), kSeriesCount + 2);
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
    const int altitude = compared.Series(0, kComparedAltitude);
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
    QCOMPARE(chart().SeriesCount(), kSeriesCount + 2);
    QVERIFY(!graph().AddComparedFlight(QString::fromStdString(dir_->file("missing.kdf"))).ok());
    QCOMPARE(run_->dialogs.Messages().size(), size_t{2});
  }
};

KAVRO_APP_TEST(CompareFlightsTest);

} // namespace kavro::test

#include "compare_flights_test.moc"
