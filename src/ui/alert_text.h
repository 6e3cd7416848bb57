#pragma once

class QLabel;
class QPalette;
class QColor;

namespace kavro {

// The dark red of a text that tells what went wrong, or a light red where
// the desktop's palette is dark, so that it reads on either.
QColor AlertTextColour(const QPalette& palette);

// Draws a label's text in that red, for the palette the label has now.
void ShowAsAlert(QLabel& label);

} // namespace kavro
