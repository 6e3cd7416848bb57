// Every window opens wholly on its screen, its frame included, however
// small the screen is against the window (a 1600 x 1000 screen at 200 % is
// 800 x 500 to the program).
#include <QAction>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include "app/app_test_support.h"
#include "support/test_support.h"
#include "views/flight/chart_form.h"
#include "views/window_placement.h"

namespace kavro::test {
namespace {

// The window with the frame it has or will have: a window's position is
// that of its frame's corner.
QRect WithFrame(const QWidget& window) {
  return QRect(window.frameGeometry().topLeft(), window.size().grownBy(FrameMargins(window)));
}

} // namespace

class WindowsOnScreenTest : public QObject {
  Q_OBJECT

private slots:
  void AWindowShrinksAndMovesIntoTheRoom_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("room");
    QTest::addColumn<bool>("shrinks");
    const QRect scaled(0, 0, 800, 500);        // 1600 x 1000 at 200 %
    const QRect panelled(1600, 32, 1440, 868); // a second screen with a top panel
    QTest::newRow("main window at 200 %") << QSize(900, 620) << QSize(300, 200) << scaled << true;
    QTest::newRow("flight log at 200 %") << QSize(1000, 520) << QSize(300, 200) << scaled << true;
    QTest::newRow("a layout wider than the room")
        << QSize(900, 400) << QSize(850, 300) << scaled << true;
    QTest::newRow("fits: kept, centred") << QSize(640, 420) << QSize(300, 200) << scaled << false;
    QTest::newRow("second screen") << QSize(900, 620) << QSize(300, 200) << panelled << false;
    QTest::newRow("taller than the second screen")
        << QSize(1000, 900) << QSize(300, 200) << panelled << true;
  }
  void AWindowShrinksAndMovesIntoTheRoom() {
    QFETCH(QSize, size);
    QFETCH(QSize, minimum);
    QFETCH(QRect, room);
    QFETCH(bool, shrinks);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* content = new QWidget(&window);
    content->setMinimumSize(minimum);
    layout->addWidget(content);
    window.resize(size);
    FitInto(window, room);
    QVERIFY2(room.contains(WithFrame(window)), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                              .arg(WithFrame(window).x())
                                                              .arg(WithFrame(window).y())
                                                              .arg(WithFrame(window).width())
                                                              .arg(WithFrame(window).height())));
    QCOMPARE(window.size() != size, shrinks);
    if (!shrinks)
      QVERIFY(qAbs(WithFrame(window).center().x() - room.center().x()) <= 1);
    // Shown, it keeps the size and the place it was given.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    FitInto(window, room);
    QVERIFY(room.contains(window.frameGeometry()));
    QVERIFY(room.contains(WithFrame(window)));
  }

  // A window the user left half off the screen comes back whole.
  void AShownWindowOffTheScreenComesBack() {
    QWidget window;
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect room = window.screen()->availableGeometry();
    window.move(room.right() - 100, room.bottom() - 50);
    FitOnScreen(window);
    QVERIFY(room.contains(window.frameGeometry()));
    QCOMPARE(window.size(), QSize(400, 300));
  }

  // Each window, opened by its command, on a screen smaller than most of
  // them want to be.
  void EveryWindowOpensOnItsScreen() {
    TempDir dir;
    RunningWindow run;
    QVERIFY(run.StartWithGeneratedFlight(dir, 9, 3000));
    TForm1& main = *run.window;
    main.ViewGraphBtnClick();
    main.FlightInformation1Click();
    main.MotorAnalysis1->trigger();
    main.CDCalculator1->trigger();
    main.MenuAltimeterDiagsClick();
    main.ProfileEditor1Click();
    main.FlightLog1Click();
    main.ExportInterpretedDataClick();
    main.Windows().Graph().SimulationComparison1Click();
    QStringList offScreen;
    int windows = 0;
    for (QWidget* window : QList<QWidget*>{&main} + main.findChildren<QWidget*>()) {
      if (!window->isWindow() || !window->isVisible())
        continue;
      ++windows;
      const QRect room = window->screen()->availableGeometry();
      if (!room.contains(window->frameGeometry()) || !room.contains(WithFrame(*window)))
        offScreen << QStringLiteral("%1: %2,%3 %4x%5 on %6x%7")
                         .arg(window->objectName())
                         .arg(WithFrame(*window).x())
                         .arg(WithFrame(*window).y())
                         .arg(WithFrame(*window).width())
                         .arg(WithFrame(*window).height())
                         .arg(room.width())
                         .arg(room.height());
    }
    QVERIFY2(windows >= 10, qPrintable(QString::number(windows)));
    QVERIFY2(offScreen.isEmpty(), qPrintable(offScreen.join(QLatin1Char('\n'))));
    run.Close();
  }
};

KAVRO_APP_TEST(WindowsOnScreenTest);

} // namespace kavro::test

#include "windows_on_screen_test.moc"
