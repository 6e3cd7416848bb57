/*
 * Menu and tool-bar commands of the flight graph: axis swap, on-pad reading, colours, calibration
 * steps, picture saving, printing, closing and the real-time plot. Colour choices are not applied
 * here but handed to the shared colours, which call back SetBackWallColour and SetCrossHairColour
 * on the chart windows. Calibration steps change the record through db() and then announce the
 * change through the document, which redraws the graph.
 */
#include <QLabel>

#include "core/calibration_adjust.h"
#include "core/rocket_db.h"
#include "ui/chart_colours.h"
#include "ui/flight_document.h"
#include "ui/settings.h"
#include "ui/user_dialogs.h"
#include "views/chart_window_commands.h"
#include "views/flight/chart_form.h"
#include "views/flight/real_time_chart_form.h"
#include "views/window_placement.h"

namespace kavro {

void TChartForm::SwapVerticalAxes1Click() {
  // Series 1 tells which side altitude is on now, and everything moves across. For example, with
  // series 1 on the right, series 1, 2, 5 and the altitude estimate go left, while series 3, 4 and
  // the velocity estimate go right.
  const bool altitudeOnRight = Chart1->SeriesAxis(kSeries1) == ChartAxis::Right;
  const ChartAxis altitudeAxis = altitudeOnRight ? ChartAxis::Left : ChartAxis::Right;
  const ChartAxis otherAxis = altitudeOnRight ? ChartAxis::Right : ChartAxis::Left;
  // Batched so the chart redraws once. The compared flights are re-placed inside the batch because
  // their placement copies the axes of series 1 and 3.
  Chart1->BeginUpdate();
  for (int i : {int(kSeries1), int(kSeries2), int(kSeries5), int(kEstimateAltitudeSeries)})
    Chart1->SetSeriesAxis(i, altitudeAxis);
  for (int i : {int(kSeries3), int(kSeries4), int(kEstimateVelocitySeries)})
    Chart1->SetSeriesAxis(i, otherAxis);
  const QString altitude = QStringLiteral("Altitude");
  const QString other = QStringLiteral("Acceleration/Velocity");
  Chart1->SetAxisTitle(ChartAxis::Left, altitudeOnRight ? altitude : other);
  Chart1->SetAxisTitle(ChartAxis::Right, altitudeOnRight ? other : altitude);
  PlaceComparedFlights();
  Chart1->EndUpdate();
  ZoomOutButtonClick();
}

void TChartForm::SetOnPadReading(bool zeroG) {
  // Stored as 1 or 0. The acceleration curve and the compared flights both depend on it, since the
  // placement adds a one-g offset only when it is 0, so both are rebuilt before the repaint.
  db().OnPadIsZeroG = zeroG ? 1 : 0;
  (zeroG ? ZeroG1 : N1G1)->setChecked(true);
  FillAcceleration();
  PlaceComparedFlights();
  Chart1->Repaint();
  // Other windows showing the flight learn of the change from the document.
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
}

void TChartForm::SetCrossHairColour(const QColor& colour) {
  crossHair_.SetColour(colour);
}

void TChartForm::ChartBackground1Click() {
  // A cancelled dialog gives no colour and changes nothing.
  if (const auto colour = dialogs_.ChooseColour(Chart1->BackWallColour())) {
    colours_.SetBackWall(*colour);
  }
}

void TChartForm::CrossHairs1Click() {
  if (const auto colour = dialogs_.ChooseColour(crossHair_.Colour())) {
    colours_.SetCrossHair(*colour);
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
  // Each step adjusts the record first, so the label then shows the new value.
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
  SaveChartPicture(*Chart1, dialogs_, QStringLiteral("KavroGraph"));
}

void TChartForm::LoRes1Click() {
  PrintChart(*this, *Chart1, printer_, dialogs_, kLowResPrint);
}

void TChartForm::HighRes1Click() {
  PrintChart(*this, *Chart1, printer_, dialogs_, kHighResPrint);
}

void TChartForm::PrintSetup1Click() {
  dialogs_.PrinterSetup(printer_);
}

void TChartForm::Close1Click() {
  hide();
}

void TChartForm::RealTimeplot1Click() {
  // Beside the graph, not over the plot it animates.
  PlaceBeside(*realTime_, *this);
  dialogs_.ShowModal(*realTime_);
}

} // namespace kavro
