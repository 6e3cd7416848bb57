/*
 * Stacks two auto-repeating arrow tool buttons with no margins or spacing, and forwards each
 * button's clicked as the widget's own upClicked or downClicked. Callers give the pair a fixed
 * height, and the small icons and 1-pixel minimum let each button shrink to half of it.
 */
#include "views/altimeter/arrow_buttons.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace kavro {
namespace {

QToolButton* MakeArrow(Qt::ArrowType arrow, const QString& name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  // Holding a button emits clicked repeatedly, so one hold steps many times.
  button->setAutoRepeat(true);
  button->setAccessibleName(name);
  button->setToolTip(name);
  button->setFocusPolicy(Qt::StrongFocus);
  // Fixed width, while the height follows the layout, so a fixed height set on the pair is split
  // between the two buttons.
  button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  // Two arrows stacked take the height of the field beside them.
  button->setIconSize(QSize(8, 8));
  button->setMinimumHeight(1);
  return button;
}

} // namespace

ArrowButtons::ArrowButtons(const QString& upName, const QString& downName, QWidget* parent)
    : QWidget(parent) {
  UpButton = MakeArrow(Qt::UpArrow, upName, this);
  DownButton = MakeArrow(Qt::DownArrow, downName, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(UpButton);
  layout->addWidget(DownButton);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  connect(UpButton, &QToolButton::clicked, this, &ArrowButtons::upClicked);
  connect(DownButton, &QToolButton::clicked, this, &ArrowButtons::downClicked);
}

} // namespace kavro
