#include <functional>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGraphicsView>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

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

// Every window of the running program: the main window and those it owns.
QList<QWidget*> ProgramWindows(QWidget& main) {
  QList<QWidget*> windows{&main};
  for (QWidget* widget : main.findChildren<QWidget*>())
    if (widget->isWindow())
      windows << widget;
  return windows;
}

// The texts of every menu item of a window, submenus included.
QStringList MenuItemTexts(const QWidget& window) {
  QStringList texts;
  const auto* main = qobject_cast<const QMainWindow*>(&window);
  if (main == nullptr || main->menuWidget() == nullptr)
    return texts;
  std::function<void(const QList<QAction*>&)> collect = [&](const QList<QAction*>& actions) {
    for (const QAction* action : actions) {
      texts << action->text();
      if (action->menu() != nullptr)
        collect(action->menu()->actions());
    }
  };
  collect(main->menuWidget()->actions());
  return texts;
}

// The menu item that does what a main-window tool-bar button does: the two
// are separate actions, each with its own caption.
const QHash<QString, QString> kToolBarMenuItems = {
    {"Open", "&Open..."},
    {"Save", "Save &As..."},
    {"Print", "&Print"},
    {"Download Data from Altimeter", "Download Flight Data"},
    {"Configure Altimeter", "Configuration"},
    {"View Flight Graph", "Flight Data Graph"},
    {"Show Summary", "Flight Data Summary"},
    {"Motor Analysis", "Motor Analysis"},
    {"CD Calculation", "CD Calculator"},
};

// A tool-bar button for a command that a menu of its window holds too: the
// keyboard reaches the command through the menu.
bool InAMenu(const QAbstractButton* button) {
  const auto* tool = qobject_cast<const QToolButton*>(button);
  if (tool == nullptr || tool->defaultAction() == nullptr)
    return false;
  const QStringList items = MenuItemTexts(*button->window());
  const QAction* action = tool->defaultAction();
  return items.contains(kToolBarMenuItems.value(action->toolTip(), action->text()));
}

// The Flight Log is built when it is first opened: open it, so that the
// walk meets it.
void OpenWindowsBuiltOnFirstUse(TForm1& main) {
  MakeEveryWindow(main);
  main.FlightLog1Click();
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
    OpenWindowsBuiltOnFirstUse(*run.window);
    const QList<QWidget*> windows = ProgramWindows(*run.window);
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

  // On this Qt a screen reader hears a label's name alone once one is set:
  // a label named for what it shows must carry what it shows as well.
  void EveryNamedLabelSpeaksItsText() {
    TempDir dir;
    RunningWindow run;
    QVERIFY(run.StartWithGeneratedFlight(dir, 9, 3000));
    QStringList silent;
    for (QWidget* window : ProgramWindows(*run.window)) {
      for (QLabel* label : window->findChildren<QLabel*>()) {
        const QString text = label->text().simplified();
        if (label->window() != window || text.isEmpty() || label->accessibleName().isEmpty())
          continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
        const QString spoken = accessible->text(QAccessible::Name).simplified();
        if (!spoken.contains(text))
          silent << QStringLiteral("%1 > %2: \"%3\" for \"%4\"")
                        .arg(window->objectName(), label->objectName(), spoken, text);
      }
    }
    QVERIFY2(silent.isEmpty(), qPrintable(silent.join(QLatin1Char('\n'))));
    run.Close();
  }

  // Every button is in its window's Tab order, or is a tool-bar button for
  // a command that the window's menus hold as well.
  void EveryCommandCanBeReachedByKeyboard() {
    TempDir dir;
    RunningWindow run;
    QVERIFY(run.StartWithGeneratedFlight(dir, 9, 3000));
    OpenWindowsBuiltOnFirstUse(*run.window);
    QStringList unreachable;
    for (QWidget* window : ProgramWindows(*run.window)) {
      for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->window() != window || IsPartOfAnotherControl(button))
          continue;
        if ((button->focusPolicy() & Qt::TabFocus) == 0 && !InAMenu(button))
          unreachable << QStringLiteral("%1 > %2 \"%3\"")
                             .arg(window->objectName(), button->objectName(),
                                  button->text().isEmpty() ? button->accessibleName()
                                                           : button->text());
      }
    }
    QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(QLatin1Char('\n'))));
    run.Close();
  }
};

KAVRO_APP_TEST(AccessibilityWalkTest);

} // namespace kavro::test

#include "accessibility_walk_test.moc"
