#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace kavro {

// The flight report's own type and colours: a page that reads the same on
// every desktop, whatever font, size or palette the desktop has.

// The report's typeface, loaded from the system's font files on first use,
// so that the PDF embeds the same faces on every machine that has them.
QString ReportFontFamily();

// A font of the report at a size in points (text on the page) with every
// property set, so that nothing comes from the desktop's font.
QFont ReportFont(double points, bool bold = false);
// The same at a size in pixels, for the charts, which are laid out in
// pixels and scaled onto the page.
QFont ReportPixelFont(double pixels, bool bold = false);

inline const QColor kReportInk(0, 0, 0);
inline const QColor kReportMutedInk(90, 90, 90);
inline const QColor kReportProblemInk(160, 24, 24);
inline const QColor kReportRule(150, 150, 150);
inline const QColor kReportPaper(255, 255, 255);

} // namespace kavro
