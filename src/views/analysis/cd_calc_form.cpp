/*
 * Builds and runs the CD calculator window: a chart of drag coefficient against Mach number with a
 * raw-value series and a moving-average series, a problem line under it, menus, and a tool bar
 * with zoom and cross-hair read-outs. A show the program asks for, or a flight replaced or
 * recalibrated while the window is visible, runs FormShow. FormShow puts the record's analysis
 * into analysis_ and calls ShowDragCurve, which redraws from the record's series. The series
 * indices follow the order in which SetUpChart adds the series. Mouse moves update the read-outs
 * through the cross-hair.
 */
#include "views/analysis/cd_calc_form.h"

#include <vector>

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/drag_files.h"
#include "core/rocket_db.h"
#include "ui/chart_colours.h"
#include "ui/flight_document.h"
#include "ui/settings.h"
#include "views/analysis/analysis_window_parts.h"
#include "views/flight/flight_series.h"
#include "views/window_placement.h"

namespace kavro {

// Chart1 is declared before crossHair_, so it already exists when the cross-hair binds to it in
// the initialiser list.
TCD_CalcForm::TCD_CalcForm(FlightDocument& document, AppSettings& settings, ChartColours& colours,
                           UserDialogs& dialogs, QPrinter& printer, QWidget* parent)
    : QMainWindow(parent, Qt::Window), Chart1(new KavroChart()), document_(document),
      settings_(settings), colours_(colours), dialogs_(dialogs), printer_(printer),
      crossHair_(*Chart1) {
  // A colour chosen in any chart window applies to this one too.
  connect(&colours_, &ChartColours::BackWallChanged, this, &TCD_CalcForm::SetBackWallColour);
  connect(&colours_, &ChartColours::CrossHairChanged, this, &TCD_CalcForm::SetCrossHairColour);
  setObjectName(QStringLiteral("CD_CalcForm"));
  setWindowTitle(QStringLiteral("CD Calculator"));
  resize(760, 560);

  SetUpChart();
  AnalysisProblemLabel = MakeProblemLabel(this);
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Chart1 was created without a parent; the central widget takes it here, so it is deleted with
  // the window.
  Chart1->setParent(central);
  // Stretch 1 gives the chart all the spare height; the problem line takes only what its wrapped
  // text needs.
  layout->addWidget(Chart1, 1);
  layout->addWidget(AnalysisProblemLabel);
  setCentralWidget(central);

  BuildMenu();
  BuildToolBar();
  // Both signals lead to FlightChanged, which redraws only a visible window; a hidden window
  // catches up through FormShow when it is next shown.
  connect(&document_, &FlightDocument::flightReplaced, this, &TCD_CalcForm::FlightChanged);
  connect(&document_, &FlightDocument::calibrationChanged, this, &TCD_CalcForm::FlightChanged);
}

TCD_CalcForm::~TCD_CalcForm() = default;

RocketDB& TCD_CalcForm::db() {
  return document_.record();
}

void TCD_CalcForm::SetUpChart() {
  Chart1->setObjectName(QStringLiteral("Chart1"));
  Chart1->setAccessibleName(QStringLiteral("Drag coefficient against Mach number"));
  // Added in DragSeriesIndex order, raw values as 0 and the moving average as 1; every later call
  // names a series by these indices.
  Chart1->AddPointSeries(QStringLiteral("Raw Values"), kAnalysisRed, ChartAxis::Left);
  Chart1->AddLineSeries(QStringLiteral("Moving Average"), kAnalysisBlack, ChartAxis::Left);
  Chart1->SetSeriesWidth(kMovingAverageSeries, 3);
  Chart1->SetTitle(QStringLiteral("Coefficient of Drag"));
  Chart1->SetLegendVisible(false);
  Chart1->setCursor(Qt::CrossCursor);
  Chart1->SetAxisTitle(ChartAxis::Bottom, QStringLiteral("Mach Number"));
  Chart1->SetAxisTitleBold(ChartAxis::Bottom, true);
  Chart1->SetAxisIncrement(ChartAxis::Bottom, 0.1);
  Chart1->SetAxisMinimum(ChartAxis::Bottom, 0.2);
  Chart1->SetAxisLineVisible(ChartAxis::Bottom, false);
  Chart1->SetAxisTitle(ChartAxis::Left, QStringLiteral("CD"));
  Chart1->SetAxisTitleBold(ChartAxis::Left, true);
  Chart1->SetAxisIncrement(ChartAxis::Left, 0.1);
  Chart1->SetAxisRange(ChartAxis::Left, 0, 1.5);
  Chart1->SetAxisMinorGrid(ChartAxis::Left, true);
  Chart1->SetAxisLineVisible(ChartAxis::Left, false);
  connect(Chart1, &KavroChart::MouseMoved, this, &TCD_CalcForm::Chart1MouseMove);
}

void TCD_CalcForm::BuildMenu() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
  SaveAs1 = AddMenuItem(file, "Save As .BMP", this, &TCD_CalcForm::SaveAs1Click);
  QMenu* exportData = file->addMenu(QStringLiteral("Export Data"));
  ascsv1 = AddMenuItem(exportData, "as .csv", this, &TCD_CalcForm::ascsv1Click);
  asXML1 = exportData->addAction(QStringLiteral("as XML"));
  asXML1->setEnabled(false);
  PrintSetup1 = AddMenuItem(file, "Print Setup", this, &TCD_CalcForm::PrintSetup1Click);
  QMenu* print = file->addMenu(QStringLiteral("Print"));
  LowRes1 = AddMenuItem(print, "Low Res", this, &TCD_CalcForm::LowRes1Click);
  MarkDefaultItem(LowRes1);
  HighRes1 = AddMenuItem(print, "High Res", this, &TCD_CalcForm::HighRes1Click);
  Close1 = AddMenuItem(file, "Close", this, &TCD_CalcForm::Close1Click);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("Edit"));
  FlightInformatin1 =
      AddMenuItem(edit, "Flight Information", this, &TCD_CalcForm::FlightInformatin1Click);
  Tinker1 = AddMenuItem(edit, "Tinker", this, &TCD_CalcForm::Tinker1Click);

  QMenu* options = menuBar()->addMenu(QStringLiteral("Options"));
  QMenu* colours = options->addMenu(QStringLiteral("Colors"));
  ChartBackground1 =
      AddMenuItem(colours, "Chart Background", this, &TCD_CalcForm::ChartBackground1Click);
  CrossHairs1 = AddMenuItem(colours, "CrossHairs", this, &TCD_CalcForm::CrossHairs1Click);
  // The check marks last while the program runs; each shows or hides its
  // series without computing anything.
  ShowRawValues1 = options->addAction(QStringLiteral("Show Raw Values"));
  ShowRawValues1->setCheckable(true);
  // Raw values start hidden and the average starts shown; ShowDragCurve reads these checks on
  // every rebuild, so a redraw keeps what the user chose.
  ShowRawValues1->setChecked(false);
  connect(ShowRawValues1, &QAction::toggled, this, &TCD_CalcForm::ShowRawValues1Click);
  ShowMovingAverage1 = options->addAction(QStringLiteral("Show Moving Average"));
  ShowMovingAverage1->setCheckable(true);
  ShowMovingAverage1->setChecked(true);
  connect(ShowMovingAverage1, &QAction::toggled, this, &TCD_CalcForm::ShowMovingAverage1Click);
}

void TCD_CalcForm::BuildToolBar() {
  QToolBar* bar = addToolBar(QStringLiteral("CD Calculator"));
  bar->setMovable(false);
  SaveSpeedButton = AddToolButton(bar, "SaveSpeedButton", "Save", "Export Data as .csv");
  // The Save button runs the same CSV export as the "as .csv" menu item.
  connect(SaveSpeedButton, &QToolButton::clicked, this, &TCD_CalcForm::ascsv1Click);
  PrintSpeedButton = AddToolButton(bar, "PrintSpeedButton", "Print", "Print");
  PrintSpeedButton->setEnabled(false);
  ZoomOutSpeedButton = AddToolButton(bar, "ZoomOutSpeedButton", "Zoom Out", "Zoom Out");
  connect(ZoomOutSpeedButton, &QToolButton::clicked, this, &TCD_CalcForm::ZoomOutSpeedButtonClick);
  bar->addSeparator();
  // The widest texts allow room for a thousands separator and, for CD, a minus sign.
  MachLabel = AddReadOut(bar, "MachLabel", "Mach:", "Mach: 0,000.000");
  CDLabel = AddReadOut(bar, "CDLabel", "CD:", "CD: -0,000.000");
}

void TCD_CalcForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Spontaneous shows come from the window system, such as restoring a minimised window; only
  // shows the program asks for rebuild the chart.
  if (!event->spontaneous())
    FormShow();
}

void TCD_CalcForm::ShowAnalysisWindow() {
  ShowOnScreen(*this);
}

void TCD_CalcForm::FormShow() {
  Chart1->SetBackWallColour(colours_.BackWall(Chart1->palette()));
  // FormShow uses AnalysisOfRecord, while AfterTinker calls AnalyzeMotor; both leave their result
  // in analysis_ for ShowDragCurve.
  analysis_ = AnalysisOfRecord(db());
  ShowDragCurve();
}

void TCD_CalcForm::FlightChanged() {
  // A hidden window is left as it is, because its next show runs FormShow anyway.
  if (isVisible())
    FormShow();
}

void TCD_CalcForm::ShowDragCurve() {
  const RocketDB& record = db();
  // Each rebuild puts the cross-hair back to yellow, which drops any colour SetCrossHairColour set
  // since the last rebuild.
  crossHair_.Reset(kAnalysisYellow);
  Chart1->setCursor(Qt::CrossCursor);
  // BeginUpdate and EndUpdate bracket every change, the problem line included, so the chart
  // redraws once.
  Chart1->BeginUpdate();
  // Clearing first means each rebuild starts empty, whatever the last flight drew.
  Chart1->ClearSeries(kRawValuesSeries);
  Chart1->ClearSeries(kMovingAverageSeries);
  Chart1->SetTitle(QString::fromStdString(FlightTitle(record)));
  Chart1->SetSeriesColour(kRawValuesSeries, kAnalysisRed);
  // Visibility follows the Options check marks, so it stays the same across rebuilds.
  Chart1->SetSeriesActive(kRawValuesSeries, ShowRawValues1->isChecked());
  Chart1->SetSeriesColour(kMovingAverageSeries, kAnalysisBlack);
  Chart1->SetSeriesActive(kMovingAverageSeries, ShowMovingAverage1->isChecked());
  // A coast the analysis refuses draws nothing rather than points of other
  // events.
  if (analysis_.DragDone()) {
    // Both series come from the record's DragCoefficient and MachNumber and are then turned into
    // (Mach, CD) chart points.
    Chart1->SetSeriesData(kRawValuesSeries, DragChartPoints(DragRawPoints(record.DragCoefficient,
                                                                          record.MachNumber)));
    Chart1->SetSeriesData(kMovingAverageSeries, DragChartPoints(DragAveragePoints(
                                                    record.DragCoefficient, record.MachNumber)));
  }
  // Hides the line when the drag status is ok; otherwise it shows "No drag curve: " followed by
  // the reason.
  ShowProblem(*AnalysisProblemLabel, QStringLiteral("No drag curve"), analysis_.drag);
  Chart1->EndUpdate();
}

void TCD_CalcForm::Chart1MouseMove(QPoint position) {
  // When MoveTo reports false, the read-outs keep their last values.
  if (!crossHair_.MoveTo(position))
    return;
  // Pixels are converted against the raw series; both series use the left axis, so either one
  // would give the same CD.
  const QPointF value = Chart1->PixelToValue(kRawValuesSeries, position);
  MachLabel->setText(QStringLiteral("Mach: ") + KavroChart::FormatValue(value.x()));
  CDLabel->setText(QStringLiteral("CD: ") + KavroChart::FormatValue(value.y()));
}

void TCD_CalcForm::ShowRawValues1Click(bool checked) {
  // Only visibility changes; the data stay loaded, so checking the item again shows the series at
  // once without a rebuild.
  Chart1->SetSeriesActive(kRawValuesSeries, checked);
}

void TCD_CalcForm::ShowMovingAverage1Click(bool checked) {
  Chart1->SetSeriesActive(kMovingAverageSeries, checked);
}

} // namespace kavro
