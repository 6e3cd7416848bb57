#include "ui/alert_text.h"

#include <QColor>
#include <QLabel>
#include <QPalette>

namespace kavro {

QColor AlertTextColour(const QPalette& palette) {
  const bool darkWindow = palette.color(QPalette::Window).lightnessF() < 0.5;
  return darkWindow ? QColor(255, 128, 128) : QColor(160, 0, 0);
}

void ShowAsAlert(QLabel& label) {
  // The colour is chosen against the inherited palette, not one set here
  // before.
  QPalette palette = label.parentWidget() ? label.parentWidget()->palette() : label.palette();
  palette.setColor(QPalette::WindowText, AlertTextColour(palette));
  label.setPalette(palette);
}

} // namespace kavro
