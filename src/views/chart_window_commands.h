#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include "core/status.h"

class QPrinter;
class QWidget;

namespace kavro {

class KavroChart;
class UserDialogs;

// What every chart window offers: its chart saved as a picture and printed
// on one page.

// The pictures a chart window saves, as its Save As dialog offers them.
inline constexpr const char* kChartPictureFilter =
    "Bitmap Files (*.bmp)|*.bmp|PNG Files (*.png)|*.png|SVG Files (*.svg)|*.svg";

// Asks for a name, starting from initialName, and saves the chart at its
// on-screen size as a bitmap, as PNG when the name ends in ".png", or as SVG
// when it ends in ".svg". The
// file is replaced whole or not at all; a failure tells the user the file
// and the reason. Returns whether a picture was saved.
bool SaveChartPicture(KavroChart& chart, UserDialogs& dialogs, const QString& initialName);

// Writes the chart's picture to path, BMP, PNG (for ".png") or SVG with
// vector curves (for ".svg"), whole or not at all; the failure names the
// file and the reason.
Status WriteChartPicture(KavroChart& chart, const QString& path);

// The chart scaled by the largest whole number that fits the page both
// ways, centred on it (offsets truncated to whole pixels). Empty for a chart
// without size.
QRect ChartPrintRect(QSize page, QSize chart);

// Prints the chart at a print resolution (0 as on screen, -50 finer) on one
// page of the printer, the busy cursor showing meanwhile; the window is then
// hidden and shown again. Tells the user when the printer cannot be started.
void PrintChart(QWidget& window, KavroChart& chart, QPrinter& printer, UserDialogs& dialogs,
                int resolution);

// The print resolutions of the Print menus.
inline constexpr int kLowResPrint = 0;
inline constexpr int kHighResPrint = -50;

} // namespace kavro
