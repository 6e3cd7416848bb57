#include "views/window_placement.h"

#include <algorithm>

#include <QScreen>
#include <QWidget>

namespace kavro {

void PlaceBeside(QWidget& window, const QWidget& anchor) {
  window.adjustSize();
  const QRect room = anchor.screen()->availableGeometry();
  const QRect near = anchor.frameGeometry();
  const QSize size = window.frameGeometry().size();
  constexpr int kGap = 8;
  const QPoint candidates[] = {
      {near.left(), near.bottom() + kGap},
      {near.right() + kGap, near.top()},
      {near.left(), near.top() - kGap - size.height()},
      {near.left() - kGap - size.width(), near.top()},
  };
  for (QPoint corner : candidates) {
    // Slide along the side to stay on the screen.
    corner.setX(
        std::clamp(corner.x(), room.left(), std::max(room.left(), room.right() - size.width())));
    corner.setY(
        std::clamp(corner.y(), room.top(), std::max(room.top(), room.bottom() - size.height())));
    const QRect placed(corner, size);
    if (room.contains(placed) && !placed.intersects(near)) {
      window.move(corner);
      return;
    }
  }
  window.move(room.right() - size.width(), room.bottom() - size.height());
}

} // namespace kavro
