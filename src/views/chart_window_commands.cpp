#include "views/chart_window_commands.h"

#include <algorithm>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QPrinter>

#include "chart/kavro_chart.h"
#include "core/file_io.h"
#include "ui/common_texts.h"
#include "ui/user_dialogs.h"
#include "views/file_export.h"

namespace kavro {

bool SaveChartPicture(KavroChart& chart, UserDialogs& dialogs, const QString& initialName) {
  FileRequest request;
  // PNG is offered beside the bitmap: smaller files that every viewer opens.
  request.filter = QStringLiteral("Bitmap Files (*.bmp)|*.bmp|PNG Files (*.png)|*.png");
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

Status WriteChartPicture(KavroChart& chart, const QString& path) {
  const QImage image = chart.RenderImage(chart.size());
  const QByteArray format =
      path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) ? "PNG" : "BMP";
  // Encoded in memory first, so the file on disk is replaced in one step.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (!writer.write(image))
    return Status::Fail(path.toStdString() + ": " + writer.errorString().toStdString());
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
