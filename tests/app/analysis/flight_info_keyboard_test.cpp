#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "app/analysis/flight_info_rig.h"
#include "app/app_test_support.h"
#include "views/analysis/motors_grid.h"

namespace kavro::test {

namespace {

QString AccessibleName(QWidget* control) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
  return accessible ? accessible->text(QAccessible::Name) : QString();
}

QString CellName(MotorsGrid& grid, int row, int column) {
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&grid);
  QAccessibleInterface* cell = table->tableInterface()->cellAt(row, column);
  return cell ? cell->text(QAccessible::Name) : QString();
}

// Types each character where the focus is then: the first key pressed on a
// cell opens its editor, which takes the rest.
void TypeWhereTheFocusIs(const QString& text) {
  for (QChar c : text)
    QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

} // namespace

// A screen reader names every control and every cell, and the keyboard
// reaches all of them.
class FlightInfoKeyboardTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FlightInfoRig> rig_;
  TFlightInfoForm& form() { return rig_->form; }

  // Presses Tab until the focus reaches last, recording where it went.
  QList<QWidget*> TabUntil(QWidget* last, int limit) {
    QList<QWidget*> visited;
    for (int i = 0; i < limit && QApplication::focusWidget() != last; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);

      if (visited.isEmpty() || visited.back() != QApplication::focusWidget())
        visited << QApplication::focusWidget();
    }
    return visited;
  }

private slots:
  void init() { rig_ = std::make_unique<FlightInfoRig>(); }
  void cleanup() { rig_.reset(); }

  void EveryControlHasAName() {
    rig_->Show();
    int checked = 0;
    for (QWidget* control : form().findChildren<QWidget*>()) {
      if (!qobject_cast<QLineEdit*>(control) && !qobject_cast<QComboBox*>(control) &&
          !qobject_cast<QAbstractButton*>(control) && !qobject_cast<QPlainTextEdit*>(control) &&
          !qobject_cast<QTableWidget*>(control) && !qobject_cast<QTabWidget*>(control))
        continue;
      if (control->parent()->inherits("QTabBar") || control->parent()->inherits("QMenuBar"))
        continue; // the bars' own scroll and overflow buttons
      if (control != form().MotorsStringGrid && form().MotorsStringGrid->isAncestorOf(control))
        continue; // the table's corner button and cell editors: its cells are named below
      ++checked;
      // A unit box reads out its unit as its name here, and its own name
      // where the platform takes it.
      QVERIFY2(!AccessibleName(control).isEmpty(), control->metaObject()->className());
      QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(AccessibleName(control)));
      QVERIFY2(control->focusPolicy() & Qt::TabFocus, qPrintable(AccessibleName(control)));
    }
    QCOMPARE(checked, 22);
  }

  // Each cell is named by its column, its row and what it holds.
  void EveryCellIsNamed() {
    rig_->Show();
    MotorsGrid& grid = *form().MotorsStringGrid;
    QCOMPARE(CellName(grid, 0, 0), QStringLiteral("#, row 1, empty"));
    QCOMPARE(CellName(grid, 13, 9), QStringLiteral("Notes, row 14, empty"));
    grid.SetCell(1, 3, QStringLiteral("38 mm"));
    QCOMPARE(CellName(grid, 2, 1), QStringLiteral("Length, row 3: 38 mm"));
    for (int row = 0; row < 14; ++row)
      for (int column = 0; column < 10; ++column)
        QVERIFY(!CellName(grid, row, column).isEmpty());
  }

  // Tab walks each page's controls in reading order, then the buttons.
  void TabReachesEveryControlPageByPage() {
    QVERIFY(rig_->ShowActive());
    MotorsGrid* grid = form().MotorsStringGrid;
    struct Page {
      QWidget* page;
      QList<QWidget*> controls;
    };
    const Page pages[] = {
        {form().RocketPage,
         {form().RocketNameEdit, form().RocketLengthEdit, form().RocketDiameterEdit,
          form().RocketWeightEdit, form().RocketWeightUnitsBox, form().RocketDescMemo}},
        {form().LaunchSitePage,
         {form().LaunchLocationEdit, form().LaunchDateEdit, form().LaunchTempEdit}},
        {form().MotorsPage, {grid}},
        {form().MotorAnalysisPage,
         {form().RocketWeightEdit2, form().RocketWeightUnitsBox2, form().RocketDiameterEdit2,
          form().PropellantMassEdit, form().PropellantMassUnitsBox, form().LaunchTempEdit2,
          form().LaunchPressureEdit2}},
        {form().CommentsPage, {form().CommentsMemo}},
    };
    for (const Page& page : pages) {
      form().PageControl1->setCurrentWidget(page.page);
      form().ApplyButton->setEnabled(true);
      grid->setCurrentCell(0, 0);
      form().PageControl1->tabBar()->setFocus(Qt::TabFocusReason);
      QCOMPARE(QApplication::focusWidget(), form().PageControl1->tabBar());
      // Tab goes through the table's 140 cells before it leaves it.
      const QList<QWidget*> expected =
          page.controls + QList<QWidget*>{form().OKButton, form().CancelButton, form().ApplyButton};
      QCOMPARE(TabUntil(form().ApplyButton, 200), expected);
    }
  }

  // In the table Tab moves from cell to cell, row after row, and typing
  // edits the cell in place; Tab from the last cell leaves the table.
  void TabMovesBetweenCellsAndTypingEditsThem() {
    QVERIFY(rig_->ShowActive());
    form().PageControl1->setCurrentWidget(form().MotorsPage);
    MotorsGrid& grid = *form().MotorsStringGrid;
    grid.setFocus(Qt::TabFocusReason);
    grid.setCurrentCell(0, 0);
    for (int step = 1; step < 140; ++step) {
      QTest::keyClick(&grid, Qt::Key_Tab);
      QCOMPARE(grid.currentRow() * 10 + grid.currentColumn(), step);
    }
    QTest::keyClick(&grid, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form().OKButton);
    // Shift+Tab walks back and leaves before the first cell.
    grid.setFocus(Qt::TabFocusReason);
    grid.setCurrentCell(0, 1);
    QTest::keyClick(&grid, Qt::Key_Backtab);
    QCOMPARE(grid.currentColumn(), 0);
    QTest::keyClick(&grid, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form().PageControl1->tabBar());

    grid.setFocus(Qt::TabFocusReason);
    grid.setCurrentCell(4, 8);
    for (const char* text : {"2x3", "end"}) {
      TypeWhereTheFocusIs(QLatin1String(text));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(grid.Cell(8, 5), QStringLiteral("2x3"));
    QCOMPARE(grid.Cell(9, 5), QStringLiteral("end"));
    QCOMPARE(grid.Cell(0, 6), QString());
    form().ApplyButtonClick();
    QCOMPARE(rig_->db().MotorRows[5][8], std::string("2x3"));
    QCOMPARE(rig_->db().MotorRows[5][9], std::string("end"));
  }

  // A cell still being edited when OK is pressed is stored as typed.
  void AnEditInProgressIsStored() {
    QVERIFY(rig_->ShowActive());
    form().PageControl1->setCurrentWidget(form().MotorsPage);
    MotorsGrid& grid = *form().MotorsStringGrid;
    grid.setFocus(Qt::TabFocusReason);
    grid.setCurrentCell(0, 4);
    TypeWhereTheFocusIs(QStringLiteral("Al"));
    QVERIFY(grid.indexWidget(grid.currentIndex()) != nullptr); // the cell editor is open
    form().OKButtonClick();
    QCOMPARE(rig_->db().MotorRows[1][4], std::string("Al"));
  }
};

KAVRO_APP_TEST(FlightInfoKeyboardTest);

} // namespace kavro::test

#include "flight_info_keyboard_test.moc"
