#pragma once

class QWidget;

namespace kavro {

// Moves window next to anchor (below it, else to its right, above, left),
// wholly on anchor's screen, so that it covers none of anchor. When no side
// has the room, window goes to the screen's bottom-right corner.
void PlaceBeside(QWidget& window, const QWidget& anchor);

} // namespace kavro
