#pragma once

#include <vector>

#include <QAction>
#include <QColor>
#include <QMenu>
#include <QPointF>
#include <QString>

#include "analysis/drag_files.h"
#include "core/status.h"

class QLabel;
class QToolBar;
class QToolButton;
class QWidget;

namespace kavro {

// What the motor analysis and drag windows build alike.

// The colours their rebuilds set (0x000000FF red, 0x0000FFFF yellow, black).
inline const QColor kAnalysisRed = QColor(255, 0, 0);
inline const QColor kAnalysisYellow = QColor(255, 255, 0);
inline const QColor kAnalysisBlack = QColor(0, 0, 0);

// Drag points as chart points: Mach number across, CD up.
std::vector<QPointF> DragChartPoints(const std::vector<DragPoint>& points);

// A menu item whose choice, by mouse, keyboard or screen reader, runs slot.
template <typename Receiver>
QAction* AddMenuItem(QMenu* menu, const char* text, Receiver* receiver, void (Receiver::*slot)()) {
  QAction* action = menu->addAction(QString::fromLatin1(text));
  QObject::connect(action, &QAction::triggered, receiver, slot);
  return action;
}

// The item a double click on its menu would choose, shown in bold.
void MarkDefaultItem(QAction* item);

// A tool-bar button that takes the keyboard and tells its hint.
QToolButton* AddToolButton(QToolBar* bar, const char* name, const char* text, const char* hint);

// A cross-hair read-out on the tool bar, wide enough for widest.
QLabel* AddReadOut(QToolBar* bar, const char* name, const char* text, const char* widest);

// The line under a chart that says why there is no curve; hidden at first.
QLabel* MakeProblemLabel(QWidget* parent);
// Hides the line while status is ok; otherwise shows "what: reason".
void ShowProblem(QLabel& label, const QString& what, const Status& status);

} // namespace kavro
