// The live sensor window: the stream from the emulated altimeter, and the
// coalescing that keeps it cheap.
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "link/altimeter_link.h"
#include "ui/qt_altimeter_listener.h"
#include "views/altimeter/altimeter_diags_form.h"
#include "views/altimeter/emulated_altimeter_window.h"
#include "views/altimeter/sensor_display_form.h"

namespace kavro::test {

class SensorDisplayFormTest : public QObject {
  Q_OBJECT

private slots:
  // The emulator's sensor values are fixed, so the labels must move from their initial 0 and 512
  // to 900 and 612. The wait calls RepaintTimerTimer itself, because the labels change only when
  // that timer fires.
  void StreamedValuesAreShownInTheirFormatsAndOkStopsTheStream() {
    sim::EmulatorOptions options;
    options.sensorBaro = 900; // 97.347 kPa
    options.sensorAcc = 612;
    EmulatedAltimeterWindow altimeter;
    QVERIFY(altimeter.Start(options));
    TV2_SensorDisplayForm& sensors = altimeter.window().Windows().SensorDisplay();
    QCOMPARE(sensors.windowTitle(), QStringLiteral("Live Sensor Data"));
    QCOMPARE(sensors.BaroLiveDataRawADLabel->text(), QStringLiteral("0"));
    QCOMPARE(sensors.AccLiveDataLabel->text(), QStringLiteral("512"));

    altimeter.diags().SensorTest->click();
    QVERIFY(QTest::qWaitFor(
        [&] {
          sensors.RepaintTimerTimer();
          return sensors.isVisible() && sensors.AccLiveDataLabel->text() == "612";
        },
        kLinkWait));
    // The raw 900 is shown beside the kPa, PSI and altitude values derived from it. The altitude
    // label is filled even while its pair is hidden.
    QCOMPARE(sensors.BaroLiveDataRawADLabel->text(), QStringLiteral("900"));
    QCOMPARE(sensors.BaroLiveDataPressurekPaLabel->text(), QStringLiteral("97.347"));
    QCOMPARE(sensors.BaroLiveDataPressurePSILabel->text(), QStringLiteral("14.119"));
    QCOMPARE(sensors.BaroLiveDataAltitudeLabel->text(), QStringLiteral("1104"));
    QVERIFY(!sensors.BaroLiveDataAltitudeLabel->isVisible()); // the altitude pair is hidden

    // OK must hide the window and stop the stream. The whole byte sequence the emulator received
    // is compared, so an extra or missing command on the start or stop path fails here.
    sensors.SensorDataOKButton->click();
    QVERIFY(altimeter.Settle());
    QVERIFY(!sensors.isVisible());
    const std::vector<uint8_t> received = altimeter.emulator().Received();
    QCOMPARE(std::string(received.begin(), received.end()), std::string("\r\ra\r"));
    QVERIFY(altimeter.dialogs().Messages().empty());
  }

  // Frames arrive far faster than anyone reads: the labels take the newest
  // values at the next tick of the 30 ms timer, never one by one.
  void ValuesAreCoalescedUntilTheRepaintTimer() {
    // With no emulator, the form is built on a bare listener and scripted dialogs, so values can
    // be emitted straight as signals.
    QtAltimeterListener listener;
    ScriptedDialogs dialogs;
    TV2_SensorDisplayForm sensors({listener, dialogs, {}});
    for (int counts : {600, 601, 602})
      emit listener.accValue(counts);
    BaroReading reading;
    reading.raw = 811;
    reading.pressureKpa = 90.0f;
    emit listener.baroValue(reading);
    // Three acc values and one baro reading have arrived, yet the label still shows its initial
    // 512: values are only held, and the single-shot timer is armed to publish them.
    QCOMPARE(sensors.AccLiveDataLabel->text(), QStringLiteral("512"));
    QVERIFY(sensors.RepaintTimer->isActive());
    QVERIFY(sensors.RepaintTimer->isSingleShot());
    QVERIFY(sensors.RepaintTimer->interval() <= 30);
    // Firing the timer by hand shows only the newest acc value, 602, and clears the pending flag.
    // 600 and 601 are never shown.
    sensors.RepaintTimerTimer();
    QCOMPARE(sensors.AccLiveDataLabel->text(), QStringLiteral("602"));
    QCOMPARE(sensors.BaroLiveDataRawADLabel->text(), QStringLiteral("811"));
    QCOMPARE(sensors.BaroLiveDataPressurekPaLabel->text(), QStringLiteral("90.000"));
    QVERIFY(!sensors.HasPendingValues());

    // Without a link, OK and the close box still put the window away.
    sensors.show();
    sensors.SensorDataOKButton->click();
    QVERIFY(!sensors.isVisible());
    QVERIFY(dialogs.Messages().empty());
  }

  // Stopping the emulator while it streams must put the window away by itself and report exactly
  // one message.
  void AHangUpWhileStreamingIsToldAndTheWindowPutAway() {
    EmulatedAltimeterWindow altimeter;
    QVERIFY(altimeter.Start());
    TV2_SensorDisplayForm& sensors = altimeter.window().Windows().SensorDisplay();
    altimeter.diags().SensorTest->click();
    QVERIFY(QTest::qWaitFor([&] { return sensors.isVisible(); }, kLinkWait));
    altimeter.emulator().Stop();
    QVERIFY(QTest::qWaitFor([&] { return !sensors.isVisible(); }, kLinkWait));
    QCOMPARE(altimeter.dialogs().MessageLines(),
             QStringList{"Live Sensor Data: The altimeter's port closed: the live sensor data "
                         "stopped."});
  }
};

KAVRO_APP_TEST(SensorDisplayFormTest);

} // namespace kavro::test

#include "sensor_display_form_test.moc"
