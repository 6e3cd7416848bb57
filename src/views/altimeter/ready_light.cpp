/*
 * A fixed-size round indicator. SetColor turns the engine's packed colour into color_ and the
 * accessible text, and paintEvent draws color_ as a circle.
 */
#include "views/altimeter/ready_light.h"

#include <algorithm>

#include <QPainter>

#include "link/vorn2.h"

namespace kavro {

ReadyLight::ReadyLight(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AltimeterReadyLight"));
  setAccessibleName(QStringLiteral("Altimeter ready light"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  SetColor(TVORN2::kRed);
}

void ReadyLight::SetColor(uint32_t color) {
  // The low byte is red and the third byte is blue: 0x0000FF gives QColor(255, 0, 0).
  color_ = QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
  // Only the exact lime value counts as ready; every other colour reads as Busy.
  const bool ready = color == TVORN2::kLime;
  setAccessibleDescription(ready ? QStringLiteral("Ready") : QStringLiteral("Busy"));
  setToolTip(ready ? QStringLiteral("Altimeter ready") : QStringLiteral("Altimeter busy"));
  update();
}

QSize ReadyLight::sizeHint() const {
  const int side = fontMetrics().height() * 2;
  return {side, side};
}

void ReadyLight::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The circle fits the smaller side, less a pixel of margin for the 1-pixel outline, and is
  // centred on the other axis.
  const qreal side = std::min(width(), height()) - 2.0;
  const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
  painter.setPen(QPen(palette().color(QPalette::WindowText), 1.0));
  painter.setBrush(color_);
  painter.drawEllipse(circle);
}

} // namespace kavro
