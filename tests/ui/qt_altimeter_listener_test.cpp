#include <QCoreApplication>
#include <QTest>

#include "app/app_test_support.h"
#include "link/byte_output.h"
#include "link/vorn2.h"
#include "ui/qt_altimeter_listener.h"

namespace kavro::test {

namespace {

class DiscardedOutput : public ByteOutput {
public:
  int32_t sendData(const uint8_t*, int32_t length) override { return length; }
};

} // namespace

class QtAltimeterListenerTest : public QObject {
  Q_OBJECT

private slots:
  // The engine reports inside its lock. A slot that asks the engine
  // anything must therefore run later, from the event loop, even when the
  // report came from the GUI thread itself; run at once it would deadlock.
  void EffectsOnTheGuiThreadAreQueuedInOrder() {
    AltimeterReplies replies;
    DiscardedOutput output;
    QtAltimeterListener listener;
    TVORN2 engine(replies, output, listener);
    QStringList seen;
    connect(&listener, &QtAltimeterListener::statusText, this, [&](int index, const QString& text) {
      if (index != 1)
        return;
      // Asks the engine, as a status window would.
      seen << QStringLiteral("%1:%2:%3")
                  .arg(index)
                  .arg(text, QString::fromStdString(engine.GetStatusText(index)));
    });
    engine.SetStatusText(1, "first");
    engine.SetStatusText(1, "second");
    QVERIFY(seen.isEmpty());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(seen, (QStringList{"1:first:second", "1:second:second"}));
  }
};

KAVRO_APP_TEST(QtAltimeterListenerTest);

} // namespace kavro::test

#include "qt_altimeter_listener_test.moc"
