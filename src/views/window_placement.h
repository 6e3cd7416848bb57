#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace kavro {

// What a window's frame adds around its client area: the window manager's
// once the window is shown with a frame; otherwise (before the first show,
// without a window manager, offscreen) an estimate on the generous side: a
// title bar of two lines of the window's font and thin borders.
QMargins FrameMargins(const QWidget& window);

// Shrinks the window so that its frame fits the screen's available area,
// never below the room there is, and moves it so that the frame lies wholly
// inside. A window that has not been placed yet is centred.
void FitOnScreen(QWidget& window);
// The same into a given area (in the screen's logical pixels).
void FitInto(QWidget& window, const QRect& room);

// Fits a hidden window on its screen and shows it; raises and activates it
// either way.
void ShowOnScreen(QWidget& window);

// Moves window next to anchor (below it, else to its right, above, left),
// wholly on anchor's screen, so that it covers none of anchor. When no side
// has the room, window goes to the screen's bottom-right corner.
void PlaceBeside(QWidget& window, const QWidget& anchor);

} // namespace kavro
