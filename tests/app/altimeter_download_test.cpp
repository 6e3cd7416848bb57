// A download started from the diagnostics window, with its progress window,
// from the emulated altimeter on a real pseudo-terminal.
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "link/altimeter_link.h"
#include "sim/flight_generator.h"
#include "views/altimeter/altimeter_diags_form.h"
#include "views/altimeter/emulated_altimeter_window.h"
#include "views/altimeter/progress_form.h"

namespace kavro::test {

namespace {

sim::EmulatorOptions ServingFlight(uint64_t seed) {
  RocketDB served;
  sim::FlightPlan plan;
  plan.seed = seed;
  sim::GenerateFlight(plan, served);
  sim::EmulatorOptions options;
  options.flight = sim::PackFlight(served);
  return options;
}

} // namespace

class AltimeterDownloadTest : public QObject {
  Q_OBJECT

private slots:
  void TheProgressWindowFollowsADownloadFromTheDiagnosticsWindow() {
    EmulatedAltimeterWindow altimeter;
    QVERIFY(altimeter.Start(ServingFlight(21)));
    TForm1& window = altimeter.window();
    TV2_ProgressForm& progress = window.Windows().Progress();
    TV2_AltimeterDiagsForm& diags = altimeter.diags();
    window.MenuAltimeterDiagsClick();
    QCOMPARE(progress.windowTitle(), QStringLiteral("Operation Progress"));

    // What the windows show while the flight is interpreted.
    struct Seen {
      QString label;
      bool barVisible = true;
      bool diagsEnabled = true;
      bool hourglass = false;
    } processing;
    connect(&window.context().document(), &FlightDocument::flightReplaced, this, [&] {
      processing = {progress.ProgressLabel->text(), progress.ProgressBar->isVisible(),
                    diags.isEnabled(),
                    QGuiApplication::overrideCursor() != nullptr &&
                        QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor};
    });
    int largestPosition = -1;
    connect(progress.ProgressBar, &QProgressBar::valueChanged, this,
            [&](int value) { largestPosition = std::max(largestPosition, value); });

    diags.DownloadData->click();
    QVERIFY(QTest::qWaitFor([&] { return progress.isVisible(); }, kLinkWait));
    QCOMPARE(progress.ProgressLabel->text(), QStringLiteral("Downloading Data..."));
    QCOMPARE(progress.ProgressBar->maximum(), RocketDB::kMaxSampleCount);
    QVERIFY(!diags.isEnabled());
    QVERIFY(window.isEnabled()); // the main window stays usable

    QVERIFY(QTest::qWaitFor([&] { return window.context().db().DataLoaded != 0; }, kLinkWait));
    QCOMPARE(processing.label, QStringLiteral("Processing..."));
    QVERIFY(!processing.barVisible);
    QVERIFY(!processing.diagsEnabled);
    QVERIFY(processing.hourglass);
    QCOMPARE(largestPosition, RocketDB::kMaxSampleCount - 1); // the last record's index
    QVERIFY(!progress.isVisible());
    QVERIFY(diags.isEnabled());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(window.CurrentFileName().isEmpty());
    QVERIFY(altimeter.dialogs().Messages().empty());
    QCOMPARE(altimeter.dialogs().Notices(),
             QStringList{QStringLiteral("Flight downloaded: 16,384 samples; Save As to keep it")});
  }

  // The altimeter hangs up half-way: the user is told, and neither the
  // diagnostics window nor the progress window is left in the way.
  void AHangUpMidDownloadLeavesNoWindowDisabled() {
    sim::EmulatorOptions options = ServingFlight(22);
    options.faults.hangUpAfterRecords = 300;
    EmulatedAltimeterWindow altimeter;
    QVERIFY(altimeter.Start(options));
    TV2_AltimeterDiagsForm& diags = altimeter.diags();
    diags.DownloadData->click();
    QVERIFY(QTest::qWaitFor([&] { return !altimeter.dialogs().Messages().empty(); }, kLinkWait));
    QCOMPARE(altimeter.dialogs().Messages().front().caption, QStringLiteral("Download Failed"));
    QVERIFY(diags.isEnabled());
    QVERIFY(!altimeter.window().Windows().Progress().isVisible());
    QVERIFY(!altimeter.window().context().db().DataLoaded);
  }

  // A download that stalls keeps the diagnostics window disabled until the
  // user picks the port again, which restarts the link.
  void AStalledDownloadEndsWhenThePortIsChosenAgain() {
    sim::EmulatorOptions options = ServingFlight(23);
    options.faults.stallAfterBytes = 2 + 300 + 4 * 100; // the prompts, the header, some records
    EmulatedAltimeterWindow altimeter;
    QVERIFY(altimeter.Start(options));
    TForm1& window = altimeter.window();
    window.DownloadFlightData1Click();
    QVERIFY(QTest::qWaitFor(
        [&] {
          return window.Windows().Progress().ProgressBar->value() > 0 &&
                 !altimeter.diags().isEnabled();
        },
        kLinkWait));
    // OK in the port dialog with the connected port selected, as listed.
    window.Com1Click();
    QVERIFY(QTest::qWaitFor([&] { return !altimeter.dialogs().Messages().empty(); }, kLinkWait));
    QVERIFY(altimeter.dialogs().MessageLines().front().contains(
        "download abandoned: the port was chosen again; "));
    QVERIFY(altimeter.diags().isEnabled());
    QVERIFY(!window.Windows().Progress().isVisible());
  }
};

KAVRO_APP_TEST(AltimeterDownloadTest);

} // namespace kavro::test

#include "altimeter_download_test.moc"
