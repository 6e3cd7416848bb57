#pragma once

class QPrinter;
class QWidget;

namespace kavro {

// Prints an image of a window's client area on one page, at the size it has
// on screen where the page allows and shrunk to fit where it does not.
// Returns false when the printer could not be started.
bool PrintWindowImage(QWidget& area, QPrinter& printer);

} // namespace kavro
