#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include "app/app_test_support.h"
#include "support/test_support.h"

namespace kavro::test {
namespace {

// The widgets a user operates or reads as a whole: each must have a name.
bool IsControl(const QWidget* widget) {
  return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
         qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
         qobject_cast<const QAbstractItemView*>(widget) ||
         qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
         qobject_cast<const QGraphicsView*>(widget);
}

// Widgets that belong to another control (a combo box's own list, in its
// pop-up window, and line edit, a spin box's edit, a view's corner button)
// are announced through their owner.
bool IsPartOfAnotherControl(const QWidget* widget) {
  for (const QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget())
    if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up) ||
        qobject_cast<const QAbstractItemView*>(up))
      return true;
  return widget->objectName().startsWith(QLatin1String("qt_"));
}

} // namespace

// Walks every window of the program as a screen reader meets it: every
// control, in every window, has a name to announce.
class AccessibilityWalkTest : public QObject {
  Q_OBJECT

private slots:
  void EveryControlOfEveryWindowHasAName() {
    TempDir dir;
    RunningWindow run;
    QVERIFY(run.StartWithGeneratedFlight(dir, 9, 3000));
    QList<QWidget*> windows{run.window.get()};
    for (QWidget* widget : run.window->findChildren<QWidget*>())
      if (widget->isWindow())
        windows << widget;
    QVERIFY(windows.size() > 15);
    QStringList nameless;
    for (QWidget* window : windows) {
      for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->window() != window || !IsControl(widget) || IsPartOfAnotherControl(widget))
          continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        if (accessible == nullptr || accessible->text(QAccessible::Name).trimmed().isEmpty())
          nameless << QStringLiteral("%1 > %2 (%3)")
                          .arg(window->objectName(), widget->objectName(),
                               QLatin1String(widget->metaObject()->className()));
      }
    }
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QLatin1Char('\n'))));
    run.Close();
  }
};

KAVRO_APP_TEST(AccessibilityWalkTest);

} // namespace kavro::test

#include "accessibility_walk_test.moc"
