#include "views/chart_window_commands.h"

#include <algorithm>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QPrinter>
#include <QSvgGenerator>

#include "chart/kavro_chart.h"
#include "core/file_io.h"
#include "ui/common_texts.h"
#include "ui/user_dialogs.h"
#include "views/file_export.h"

namespace kavro {

bool SaveChartPicture(KavroChart& chart, UserDialogs& dialogs, const QString& initialName) {
  FileRequest request;
  // PNG is offered beside the bitmap: smaller files that every viewer opens.
  // PNG is offered beside the bitmap: smaller files that every viewer opens;
  // SVG keeps the curves as lines that scale for print and slides.
  request.filter = QLatin1String(kChartPictureFilter);
  request.defaultExtension = QStringLiteral(".bmp");
  request.initialName = initialName;
  request.overwritePrompt = true;
  const QString path = dialogs.SaveFile(request);
  if (path.isEmpty())
    return false;
  const Status written = WriteChartPicture(chart, path);
  if (!written.ok())
    TellNotWritten(dialogs, path, written, QStringLiteral("Save"));
  return written.ok();
}

namespace {

// The chart as vector drawing: lines and text stay lines and text.
QByteArray SvgPicture(KavroChart& chart) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(chart.size());
  generator.setViewBox(QRect(QPoint(0, 0), chart.size()));
  generator.setTitle(chart.Title());
  // As on screen, whatever the last print asked for.
  const int resolution = chart.PrintResolution();
  chart.SetPrintResolution(kLowResPrint);
  QPainter painter(&generator);
  chart.RenderTo(painter, QRectF(QPointF(0, 0), QSizeF(chart.size())));
  painter.end();
  chart.SetPrintResolution(resolution);
  return bytes;
}

} // namespace

Status WriteChartPicture(KavroChart& chart, const QString& path) {
  // Encoded in memory first, so the file on disk is replaced in one step.
  QByteArray bytes;
  if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
    bytes = SvgPicture(chart);
  } else {
    const QImage image = chart.RenderImage(chart.size());
    const QByteArray format =
        path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) ? "PNG" : "BMP";
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
      return Status::Fail(path.toStdString() + ": " + writer.errorString().toStdString());
  }
  return WriteFileAtomically(
      QFile::encodeName(path).toStdString(),
      std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

QRect ChartPrintRect(QSize page, QSize chart) {
  if (chart.width() <= 0 || chart.height() <= 0)
    return {};
  const int kh = page.height() / chart.height();
  const int kw = page.width() / chart.width();
  const int scale = std::min(kh, kw);
  const int width = chart.width() * scale;
  const int height = chart.height() * scale;
  const int left = static_cast<int>((page.width() - width) * 0.5);
  const int top = static_cast<int>((page.height() - height) * 0.5);
  return QRect(left, top, width, height);
}

void PrintChart(QWidget& window, KavroChart& chart, QPrinter& printer, UserDialogs& dialogs,
                int resolution) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  const QRect target = ChartPrintRect(page.size(), chart.size());
  chart.SetPrintResolution(resolution);
  QPainter painter;
  bool started = true;
  if (!target.isEmpty()) {
    started = painter.begin(&printer);
    if (started) {
      chart.RenderTo(painter, target);
      painter.end();
    }
  }
  window.hide();
  window.show();
  QApplication::restoreOverrideCursor();
  if (!started)
    dialogs.Tell(QLatin1String(kPrintFailedText), QLatin1String(kPrintFailedCaption),
                 MessageIcon::Exclamation);
}

} // namespace kavro
