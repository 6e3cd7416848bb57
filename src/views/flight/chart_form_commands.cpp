#include <QApplication>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QPrinter>

#include "core/calibration_adjust.h"
#include "core/rocket_db.h"
#include "ui/common_texts.h"
#include "ui/flight_document.h"
#include "ui/settings.h"
#include "ui/user_dialogs.h"
#include "views/flight/chart_form.h"
#include "views/flight/real_time_chart_form.h"

namespace kavro {

void TChartForm::SwapVerticalAxes1Click() {
  const bool altitudeOnRight = Chart1->SeriesAxis(kSeries1) == ChartAxis::Right;
  const ChartAxis altitudeAxis = altitudeOnRight ? ChartAxis::Left : ChartAxis::Right;
  const ChartAxis otherAxis = altitudeOnRight ? ChartAxis::Right : ChartAxis::Left;
  Chart1->BeginUpdate();
  for (int i : {kSeries1, kSeries2, kSeries5})
    Chart1->SetSeriesAxis(i, altitudeAxis);
  for (int i : {kSeries3, kSeries4})
    Chart1->SetSeriesAxis(i, otherAxis);
  const QString altitude = QStringLiteral("Altitude");
  const QString other = QStringLiteral("Acceleration/Velocity");
  Chart1->SetAxisTitle(ChartAxis::Left, altitudeOnRight ? altitude : other);
  Chart1->SetAxisTitle(ChartAxis::Right, altitudeOnRight ? other : altitude);
  Chart1->EndUpdate();
  ZoomOutButtonClick();
}

void TChartForm::SetOnPadReading(bool zeroG) {
  db().OnPadIsZeroG = zeroG ? 1 : 0;
  (zeroG ? ZeroG1 : N1G1)->setChecked(true);
  FillAcceleration();
  Chart1->Repaint();
  document_.NotifyOnPadReadingChanged();
}

void TChartForm::N1G1Click() {
  SetOnPadReading(false);
}

void TChartForm::ZeroG1Click() {
  SetOnPadReading(true);
}

void TChartForm::SetBackWallColour(const QColor& colour) {
  Chart1->SetBackWallColour(colour);
  settings_.ChartBackgroundColor = SettingFromColour(colour);
}

void TChartForm::SetCrossHairColour(const QColor& colour) {
  crossHairColour_ = colour;
  settings_.ChartCrossHairColor = SettingFromColour(colour);
}

void TChartForm::ChartBackground1Click() {
  if (const auto colour = dialogs_.ChooseColour(Chart1->BackWallColour())) {
    SetBackWallColour(*colour);
    emit BackWallColourChosen(*colour);
  }
}

void TChartForm::CrossHairs1Click() {
  if (const auto colour = dialogs_.ChooseColour(crossHairColour_)) {
    SetCrossHairColour(*colour);
    emit CrossHairColourChosen(*colour);
  }
}

void TChartForm::CalibrationOverride1Click() {
  Panel2->setVisible(!Panel2->isVisible());
}

void TChartForm::AfterCalibrationStep(QLabel* label, const QString& text) {
  // The adjustment has already re-interpreted the flight; the graph and
  // every other window showing it follow the document's announcement.
  label->setText(text);
  document_.NotifyCalibrationChanged();
}

void TChartForm::ZeroCSpinButton1UpClick() {
  RaiseOneGCounts(db());
  AfterCalibrationStep(CalValLabel, QString::fromStdString(OneGLabelText(db())));
}

void TChartForm::ZeroCSpinButton1DownClick() {
  LowerOneGCounts(db());
  AfterCalibrationStep(CalValLabel, QString::fromStdString(OneGLabelText(db())));
}

void TChartForm::GainCSpinButtonUpClick() {
  RaiseAccGain(db());
  AfterCalibrationStep(GainLabel, QString::fromStdString(GainLabelText(db())));
}

void TChartForm::GainCSpinButtonDownClick() {
  LowerAccGain(db());
  AfterCalibrationStep(GainLabel, QString::fromStdString(GainLabelText(db())));
}

void TChartForm::ChartSaveSpeedButtonClick() {
  FileRequest request;
  // PNG is offered beside the bitmap: smaller files that every viewer opens.
  request.filter = QStringLiteral("Bitmap Files (*.bmp)|*.bmp|PNG Files (*.png)|*.png");
  request.defaultExtension = QStringLiteral(".bmp");
  request.initialName = QStringLiteral("KavroGraph");
  request.overwritePrompt = true;
  const QString path = dialogs_.SaveFile(request);
  if (path.isEmpty())
    return;
  const QImage image = Chart1->RenderImage(Chart1->size());
  const QByteArray format =
      path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) ? "PNG" : "BMP";
  QImageWriter writer(path, format);
  if (!writer.write(image))
    dialogs_.Tell(QStringLiteral("The chart could not be saved.\n%1").arg(writer.errorString()),
                  QStringLiteral("Save"), MessageIcon::Exclamation);
}

QRect TChartForm::PrintRect(QSize page, QSize chart) {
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

void TChartForm::Print(int resolution) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QRect page = printer_.pageLayout().paintRectPixels(printer_.resolution());
  const QRect target = PrintRect(page.size(), Chart1->size());
  Chart1->SetPrintResolution(resolution);
  QPainter painter;
  bool started = true;
  if (!target.isEmpty()) {
    started = painter.begin(&printer_);
    if (started) {
      Chart1->RenderTo(painter, target);
      painter.end();
    }
  }
  hide();
  show();
  QApplication::restoreOverrideCursor();
  if (!started)
    dialogs_.Tell(QLatin1String(kPrintFailedText), QLatin1String(kPrintFailedCaption),
                  MessageIcon::Exclamation);
}

void TChartForm::LoRes1Click() {
  Print(0);
}

void TChartForm::HighRes1Click() {
  Print(-50);
}

void TChartForm::PrintSetup1Click() {
  dialogs_.PrinterSetup(printer_);
}

void TChartForm::Close1Click() {
  hide();
}

void TChartForm::RealTimeplot1Click() {
  dialogs_.ShowModal(*realTime_);
}

} // namespace kavro
