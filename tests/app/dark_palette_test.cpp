/*
 * Checks that the program stays legible under a dark application palette. The dark palette is set
 * before any test runs, and the saved palette is put back afterwards. The test starts the main
 * window over a generated flight, builds every window and shows an alert in an analysis window. It
 * then walks each window's labels and buttons, measuring the contrast between the text colour and
 * the background found by Background. Any text below 4.5 is collected and reported at once. Charts
 * must keep a light window and back wall, with text above 7 against the wall.
 */
#include <cmath>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "app/app_test_support.h"
#include "chart/kavro_chart.h"
#include "core/status.h"
#include "support/test_support.h"
#include "views/analysis/analysis_window_parts.h"

namespace kavro::test {
namespace {

// A dark desktop, as a dark theme hands it to the program.
QPalette DarkDesktop() {
  QPalette dark;
  const QColor window(45, 45, 48);
  const QColor text(230, 230, 230);
  dark.setColor(QPalette::Window, window);
  dark.setColor(QPalette::WindowText, text);
  dark.setColor(QPalette::Base, QColor(30, 30, 32));
  dark.setColor(QPalette::AlternateBase, window);
  dark.setColor(QPalette::Text, text);
  dark.setColor(QPalette::Button, window);
  dark.setColor(QPalette::ButtonText, text);
  dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
  dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
  dark.setColor(QPalette::HighlightedText, Qt::black);
  return dark;
}

// What a widget's text is drawn on: the nearest widget that paints its own
// background, else the window.
QColor Background(const QWidget* widget) {
  // Climbing parents ends at the top-level widget at the latest, since isWindow holds there.
  for (const QWidget* at = widget; at != nullptr; at = at->parentWidget())
    if (at->autoFillBackground() || at->isWindow())
      return at->palette().color(at->backgroundRole());
  return widget->palette().color(QPalette::Window);
}

} // namespace

// On a dark desktop every text stays legible, and the charts keep their
// colours on their own light background.
class DarkPaletteTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    // Kept so cleanupTestCase can put the palette back once this class is done.
    desktop_ = QApplication::palette();
    QApplication::setPalette(DarkDesktop());
  }
  void cleanupTestCase() { QApplication::setPalette(desktop_); }

  void EveryTextReadsAndEveryChartStaysLight() {
    TempDir dir;
    RunningWindow run;
    QVERIFY(run.StartWithGeneratedFlight(dir, 9, 3000));
    run.window->ViewGraphBtnClick();
    // The other windows are built when first used.
    MakeEveryWindow(*run.window);
    run.window->FlightLog1Click();
    // The main window plus every child that is a window of its own, such as the forms parented to
    // it.
    QList<QWidget*> windows{run.window.get()};
    for (QWidget* widget : run.window->findChildren<QWidget*>())
      if (widget->isWindow())
        windows << widget;
    // A problem told in an analysis window, in its alert red.
    auto* problem = run.window->findChild<QLabel*>(QStringLiteral("AnalysisProblemLabel"));
    QVERIFY(problem != nullptr);
    // Puts text in the label in its alert colour, so the red is measured too.
    ShowProblem(*problem, QStringLiteral("Thrust"), Status::Fail("no burn was found"));

    QStringList faint;
    int texts = 0;
    for (QWidget* window : windows) {
      for (QWidget* widget : window->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(widget);
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        const QString text = label ? label->text() : button ? button->text() : QString();
        // Widgets of a nested window are measured under that window, so none counts twice; text on
        // a chart is skipped because charts keep their own light background.
        if (widget->window() != window || text.trimmed().isEmpty() ||
            qobject_cast<KavroChart*>(widget->parentWidget()))
          continue;
        ++texts;
        const QColor ink = widget->palette().color(widget->foregroundRole());
        const double contrast = Contrast(ink, Background(widget));
        // A label measuring 3.2 would be listed as "Window > Label "text": 3.2", and all such
        // lines print together below.
        if (contrast < 4.5)
          faint << QStringLiteral("%1 > %2 \"%3\": %4")
                       .arg(window->objectName(), widget->objectName(), text.left(30))
                       .arg(contrast, 0, 'f', 1);
      }
    }
    // Stops the check passing vacuously if the walk found almost no text.
    QVERIFY(texts > 200);
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));

    QList<KavroChart*> charts = run.window->findChildren<KavroChart*>();
    QVERIFY(charts.size() >= 4);
    for (KavroChart* chart : charts) {
      // Lightness runs from 0 to 1, so above 0.8 is near white whatever the palette is.
      QVERIFY(chart->palette().color(QPalette::Window).lightnessF() > 0.8);
      QVERIFY(chart->BackWallColour().lightnessF() > 0.8);
      QVERIFY(Contrast(chart->palette().color(QPalette::WindowText), chart->BackWallColour()) > 7);
    }
    run.Close();
  }

private:
  QPalette desktop_;
};

KAVRO_APP_TEST(DarkPaletteTest);

} // namespace kavro::test

#include "dark_palette_test.moc"
