/*
 * Builds the small pieces the analysis windows share: bold default menu items, tool-bar buttons
 * and fixed-width read-outs that join their bar as they are made, a hidden word-wrapped line that
 * says why a chart has no curve, and drag points turned into chart points. Each widget is given
 * the bar or widget passed in as its parent, so Qt deletes it with that parent. ShowProblem drives
 * the line that MakeProblemLabel made, from a Status.
 */
#include "views/analysis/analysis_window_parts.h"

#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include "ui/alert_text.h"

namespace kavro {

// Starts from the item's current font so that its family and size stay the same, and only the
// weight changes.
void MarkDefaultItem(QAction* item) {
  QFont bold = item->font();
  bold.setBold(true);
  item->setFont(bold);
}

QToolButton* AddToolButton(QToolBar* bar, const char* name, const char* text, const char* hint) {
  auto* button = new QToolButton(bar);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(QString::fromLatin1(text));
  button->setToolTip(QString::fromLatin1(hint));
  // The hint serves as both tooltip and accessible name, so a screen reader announces what the
  // short text may not say; StrongFocus lets both Tab and a click reach the button.
  button->setAccessibleName(QString::fromLatin1(hint));
  button->setFocusPolicy(Qt::StrongFocus);
  bar->addWidget(button);
  return button;
}

QLabel* AddReadOut(QToolBar* bar, const char* name, const char* text, const char* widest) {
  auto* label = new QLabel(QString::fromLatin1(text), bar);
  label->setObjectName(QString::fromLatin1(name));
  // The width is measured on the widest text the read-out will hold, plus 16 pixels for the
  // 8-pixel side margins set next, so the bar keeps its layout as the numbers change.
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QString::fromLatin1(widest)) + 16);
  label->setContentsMargins(8, 0, 8, 0);
  bar->addWidget(label);
  return label;
}

QLabel* MakeProblemLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QStringLiteral("AnalysisProblemLabel"));
  label->setAccessibleName(QStringLiteral("Why there is no curve"));
  label->setWordWrap(true);
  label->setContentsMargins(8, 4, 8, 6);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  ShowAsAlert(*label);
  label->hide();
  return label;
}

std::vector<QPointF> DragChartPoints(const std::vector<DragPoint>& points) {
  std::vector<QPointF> chart;
  // One chart point per drag point, in the same order, so a single reserve is enough.
  chart.reserve(points.size());
  for (const DragPoint& point : points)
    chart.emplace_back(point.mach, point.cd);
  return chart;
}

void ShowProblem(QLabel& label, const QString& what, const Status& status) {
  // An ok status both hides and empties the line, so no earlier reason stays in the hidden label.
  if (status.ok()) {
    label.hide();
    label.clear();
    return;
  }
  // The gate's text breaks its line where a message box would.
  QString reason = QString::fromStdString(status.error);
  // A reason "A\nB" is shown as "what: A B", and the label's own word wrap decides where the text
  // breaks.
  reason.replace(QLatin1Char('\n'), QLatin1Char(' '));
  label.setText(what + QStringLiteral(": ") + reason);
  ShowAsAlert(label);
  label.show();
}

} // namespace kavro
