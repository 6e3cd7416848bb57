#include "views/window_placement.h"

#include <algorithm>

#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace kavro {
namespace {

// The available area of the screen the window is on, in logical pixels.
QRect Room(const QWidget& window) {
  return window.screen()->availableGeometry();
}

// Where the frame goes: inside the room, as near to where it was as may be.
QPoint FrameCornerInside(QRect frame, const QRect& room) {
  return {std::clamp(frame.left(), room.left(),
                     std::max(room.left(), room.right() - frame.width() + 1)),
          std::clamp(frame.top(), room.top(),
                     std::max(room.top(), room.bottom() - frame.height() + 1))};
}

} // namespace

QMargins FrameMargins(const QWidget& window) {
  if (const QWindow* handle = window.windowHandle(); handle != nullptr && window.isVisible()) {
    const QMargins shown = handle->frameMargins();
    if (!shown.isNull())
      return shown;
  }
  // Window managers draw a title bar of about one and a half lines of the
  // desktop's font and borders of a few pixels, and scaled desktops scale
  // both: two lines and a quarter of one leave room for most.
  const int title = window.fontMetrics().height() * 2;
  const int border = std::max(4, window.fontMetrics().height() / 4);
  return {border, title, border, border};
}

void FitInto(QWidget& window, const QRect& room) {
  // The layout's minimum is known once it has been activated.
  if (window.layout() != nullptr)
    window.layout()->activate();
  const QMargins frame = FrameMargins(window);
  const QSize most = room.size().shrunkBy(frame);
  // A layout's minimum wins over the size asked for, never over the room.
  if (window.minimumWidth() > most.width() || window.minimumHeight() > most.height())
    window.setMinimumSize(window.minimumSize().boundedTo(most));
  const QSize size = window.size().boundedTo(most);
  window.resize(size);
  QRect placed(QPoint(), size.grownBy(frame));
  const bool placedBefore = window.isVisible() || window.testAttribute(Qt::WA_Moved) ||
                            window.testAttribute(Qt::WA_WState_Created);
  if (placedBefore)
    placed.moveTopLeft(window.frameGeometry().topLeft());
  else
    placed.moveCenter(room.center());
  // A window's position is that of its frame's corner; without a window
  // manager there is no frame and the client area starts there, inside the
  // room all the same.
  window.move(FrameCornerInside(placed, room));
}

void FitOnScreen(QWidget& window) {
  FitInto(window, Room(window));
}

void ShowOnScreen(QWidget& window) {
  if (!window.isVisible()) {
    FitOnScreen(window);
    window.show();
  }
  window.raise();
  window.activateWindow();
}

void PlaceBeside(QWidget& window, const QWidget& anchor) {
  window.adjustSize();
  const QRect room = anchor.screen()->availableGeometry();
  FitInto(window, room);
  const QRect near = anchor.frameGeometry();
  const QSize size = window.size().grownBy(FrameMargins(window));
  constexpr int kGap = 8;
  const QPoint candidates[] = {
      {near.left(), near.bottom() + kGap},
      {near.right() + kGap, near.top()},
      {near.left(), near.top() - kGap - size.height()},
      {near.left() - kGap - size.width(), near.top()},
  };
  QPoint chosen(room.right() - size.width() + 1, room.bottom() - size.height() + 1);
  for (QPoint corner : candidates) {
    // Slide along the side to stay on the screen.
    corner = FrameCornerInside(QRect(corner, size), room);
    const QRect placed(corner, size);
    if (room.contains(placed) && !placed.intersects(near)) {
      chosen = corner;
      break;
    }
  }
  window.move(chosen);
}

} // namespace kavro
