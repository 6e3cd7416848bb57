/*
 * Prints a widget on one page by rendering it through a QPainter scaled to the smallest of the
 * printer-to-screen dpi ratio and the two page-fit ratios.
 */
#include "views/altimeter/print_window_image.h"

#include <algorithm>

#include <QPainter>
#include <QPrinter>
#include <QWidget>

namespace kavro {

bool PrintWindowImage(QWidget& area, QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer))
    return false;
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  // Drawn as widgets, the texts stay sharp at the printer's resolution.
  const double onScreen = static_cast<double>(printer.resolution()) / area.logicalDpiX();
  // A 600 dpi printer and a 96 dpi screen give 6.25, but an 800-pixel-wide area on a 4800-pixel
  // page gives 6, so 6 is used; std::max keeps a zero-sized widget from dividing by zero.
  const double scale = std::min({onScreen, page.width() / std::max(1, area.width()),
                                 page.height() / std::max(1, area.height())});
  painter.scale(scale, scale);
  area.render(&painter);
  painter.end();
  return true;
}

} // namespace kavro
