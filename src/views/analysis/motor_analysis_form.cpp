/*
 * Builds and refreshes the motor analysis window. Its parts are a thrust chart with a problem line
 * beneath it, a panel of motor figures with Isp and MECO arrow buttons, a best-estimate block, and
 * a toolbar whose MET and thrust read-outs follow the cross-hair. FormShow runs on each
 * non-spontaneous show: it recomputes analysis_ from the record, and ShowAnalysis then redraws the
 * chart and labels from analysis_ and the record. Document signals about the analysis, the flight
 * or the calibration refresh the window only while it is visible. The best-estimate lines update
 * on their own whenever BestEstimate reports a change.
 */
#include "views/analysis/motor_analysis_form.h"

#include <QAction>
#include <QActionGroup>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/estimate_texts.h"
#include "core/rocket_db.h"
#include "ui/chart_colours.h"
#include "ui/flight_document.h"
#include "ui/settings.h"
#include "views/altimeter/arrow_buttons.h"
#include "views/analysis/analysis_window_parts.h"
#include "views/analysis/motor_analysis_texts.h"
#include "views/estimate/best_estimate.h"
#include "views/flight/flight_series.h"
#include "views/value_label.h"
#include "views/window_placement.h"

namespace kavro {

// Chart1 is created without a parent and is placed in the central widget further down.
TMotorAnalysisForm::TMotorAnalysisForm(FlightDocument& document, const BestEstimate& estimate,
                                       AppSettings& settings, ChartColours& colours,
                                       UserDialogs& dialogs, QPrinter& printer, QWidget* parent)
    : QMainWindow(parent, Qt::Window), Chart1(new KavroChart()), document_(document),
      estimate_(estimate), settings_(settings), colours_(colours), dialogs_(dialogs),
      printer_(printer), crossHair_(*Chart1) {
  // A colour chosen in any chart window applies to this one too.
  connect(&colours_, &ChartColours::BackWallChanged, this, &TMotorAnalysisForm::SetBackWallColour);
  connect(&colours_, &ChartColours::CrossHairChanged, this,
          &TMotorAnalysisForm::SetCrossHairColour);
  setObjectName(QStringLiteral("MotorAnalysisForm"));
  setWindowTitle(QStringLiteral("Motor Analysis"));
  resize(860, 560);

  Chart1->setObjectName(QStringLiteral("Chart1"));
  Chart1->setAccessibleName(QStringLiteral("Thrust curve"));
  // This is the chart's only series, so every later call that passes index 0 refers to the thrust
  // line.
  Chart1->AddLineSeries(QStringLiteral("Thrust"), kAnalysisRed, ChartAxis::Left);
  Chart1->SetSeriesWidth(0, 2);
  Chart1->SetTitle(QStringLiteral("Motor Thrust Curve"));
  Chart1->SetAxisTitle(ChartAxis::Bottom, QStringLiteral("Time"));
  Chart1->SetAxisTitle(ChartAxis::Left, QStringLiteral("Thrust (N)"));
  Chart1->SetLegendVisible(false);
  Chart1->setCursor(Qt::CrossCursor);
  // Each mouse move on the chart goes to Chart1MouseMove, which drives the cross-hair and the two
  // toolbar read-outs.
  connect(Chart1, &KavroChart::MouseMoved, this, &TMotorAnalysisForm::Chart1MouseMove);

  // The chart takes stretch 1 in its column, so the problem label below it keeps its natural
  // height. The column in turn takes stretch 1 beside the figure panel, so extra width goes to the
  // chart.
  AnalysisProblemLabel = MakeProblemLabel(this);
  auto* central = new QWidget(this);
  auto* layout = new QHBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* chartColumn = new QVBoxLayout();
  Chart1->setParent(central);
  chartColumn->addWidget(Chart1, 1);
  chartColumn->addWidget(AnalysisProblemLabel);
  layout->addLayout(chartColumn, 1);
  layout->addWidget(BuildFigurePanel());
  setCentralWidget(central);

  BuildMenu();
  BuildToolBar();
  // analysisChanged raised by this window's own StepIsp, StepMeco or AfterTinker arrives while
  // notifying_ is true and is skipped. Those methods have already redrawn the window.
  connect(&document_, &FlightDocument::analysisChanged, this, [this] {
    if (!notifying_)
      RecordChanged();
  });
  // A replaced flight or a new calibration always goes through RecordChanged, which does nothing
  // while the window is hidden.
  connect(&document_, &FlightDocument::flightReplaced, this, &TMotorAnalysisForm::RecordChanged);
  connect(&document_, &FlightDocument::calibrationChanged, this,
          &TMotorAnalysisForm::RecordChanged);
  connect(&estimate_, &BestEstimate::changed, this, &TMotorAnalysisForm::ShowEstimate);
  // Filled once here, so the estimate block is not blank before BestEstimate first reports a
  // change.
  ShowEstimate();
}

TMotorAnalysisForm::~TMotorAnalysisForm() = default;

RocketDB& TMotorAnalysisForm::db() {
  return document_.record();
}

QWidget* TMotorAnalysisForm::BuildFigurePanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("FigurePanel"));
  auto* layout = new QVBoxLayout(panel);
  // The label is taken by reference, so a call stores the new QLabel straight into the member
  // named in the table below.
  auto figure = [&](QLabel*& label, const char* name, const char* text) {
    label = new QLabel(QString::fromLatin1(text), panel);
    label->setObjectName(QString::fromLatin1(name));
    // The formats pad with spaces, which only a fixed font keeps.
    label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
  };
  // The table holds pointers to the member label fields, and its order is the top-to-bottom order
  // of the figures on screen.
  for (auto [label, name, text] :
       {std::tuple{&BurnTimeLabel, "BurnTimeLabel", "Burn Time:"},
        std::tuple{&MaxThrustLabel, "MaxThrustLabel", "Max Thrust:"},
        std::tuple{&AverageThrustLabel, "AverageThrustLabel", "Avg Thrust:"},
        std::tuple{&TotalImpulseLabel, "TotalImpulseLabel", "Ttl Impulse:"},
        std::tuple{&RatingLabel, "RatingLabel", "Rating:"}})
    layout->addWidget(figure(*label, name, text));
  // The figure label stretches and the arrow buttons keep their own width at the right end of the
  // row.
  auto spinRow = [&](QLabel*& label, const char* name, const char* text, ArrowButtons*& spin,
                     const char* spinName, const QString& up, const QString& down) {
    auto* row = new QHBoxLayout();
    row->addWidget(figure(label, name, text), 1);
    spin = new ArrowButtons(up, down, panel);
    spin->setObjectName(QString::fromLatin1(spinName));
    row->addWidget(spin);
    layout->addLayout(row);
  };
  spinRow(SpecificImpulseLabel, "SpecificImpulseLabel", "Isp:", IspCSpinButton1, "IspCSpinButton1",
          QStringLiteral("Raise the Isp by one second"),
          QStringLiteral("Lower the Isp by one second"));
  spinRow(MECOlabel, "MECOlabel", "MECO:", MECOCSpinButton1, "MECOCSpinButton1",
          QStringLiteral("Move MECO one sample later"),
          QStringLiteral("Move MECO one sample earlier"));
  connect(IspCSpinButton1, &ArrowButtons::upClicked, this,
          &TMotorAnalysisForm::IspCSpinButton1UpClick);
  connect(IspCSpinButton1, &ArrowButtons::downClicked, this,
          &TMotorAnalysisForm::IspCSpinButton1DownClick);
  connect(MECOCSpinButton1, &ArrowButtons::upClicked, this,
          &TMotorAnalysisForm::MECOCSpinButton1UpClick);
  connect(MECOCSpinButton1, &ArrowButtons::downClicked, this,
          &TMotorAnalysisForm::MECOCSpinButton1DownClick);
  BuildEstimateBlock(panel, layout);
  layout->addStretch(1);
  return panel;
}

void TMotorAnalysisForm::BuildEstimateBlock(QWidget* panel, QVBoxLayout* layout) {
  layout->addSpacing(12);
  EstimateHeadingLabel = new QLabel(QStringLiteral("Best estimate"), panel);
  EstimateHeadingLabel->setObjectName(QStringLiteral("EstimateHeadingLabel"));
  QFont bold = EstimateHeadingLabel->font();
  bold.setBold(true);
  EstimateHeadingLabel->setFont(bold);
  layout->addWidget(EstimateHeadingLabel);
  // As with the figures, each entry points at a member so the loop can assign the new label into
  // it.
  for (auto [label, name] : {std::pair{&EstimateImpulseLabel, "EstimateImpulseLabel"},
                             std::pair{&EstimateBurnTimeLabel, "EstimateBurnTimeLabel"},
                             std::pair{&EstimateClassLabel, "EstimateClassLabel"}}) {
    *label = new QLabel(panel);
    (*label)->setObjectName(QString::fromLatin1(name));
    // Each line names its figure: "Best estimate: Total impulse: ...".
    SetValueCaption(**label, QStringLiteral("Best estimate"));
    // Wide enough for a figure with its sigma on one line; a long reason
    // wraps.
    (*label)->setWordWrap(true);
    (*label)->setMinimumWidth((*label)->fontMetrics().horizontalAdvance(
        QStringLiteral("Total impulse: 0000.0 N s \u00b1 00.0")));
    (*label)->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(*label);
  }
}

// Runs at construction and on every BestEstimate change, independently of ShowAnalysis, so the
// block can change without the thrust curve being redrawn.
void TMotorAnalysisForm::ShowEstimate() {
  const FlightEstimate& estimate = estimate_.Estimate();
  ShowValue(*EstimateImpulseLabel, QString::fromStdString(EstimatedImpulseLine(estimate)));
  ShowValue(*EstimateBurnTimeLabel, QString::fromStdString(EstimatedBurnTimeLine(estimate)));
  ShowValue(*EstimateClassLabel, QString::fromStdString(EstimatedMotorClassLine(estimate)));
}

void TMotorAnalysisForm::BuildMenu() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
  SaveAs1 = AddMenuItem(file, "Save As .BMP", this, &TMotorAnalysisForm::SaveAs1Click);
  QMenu* exportData = file->addMenu(QStringLiteral("Export Data"));
  ascsv1 = AddMenuItem(exportData, "as .csv", this, &TMotorAnalysisForm::ascsv1Click);
  asRockSimmotorfile1 = AddMenuItem(exportData, "as RockSim motor file", this,
                                    &TMotorAnalysisForm::asRockSimmotorfile1Click);
  asSimulatorReadyEng1 = AddMenuItem(exportData, "as simulator-ready .eng", this,
                                     &TMotorAnalysisForm::asSimulatorReadyEng1Click);
  // This item is disabled and has no handler connected.
  asXML1 = exportData->addAction(QStringLiteral("as XML"));
  asXML1->setEnabled(false);
  PrintSetup1 = AddMenuItem(file, "Print Setup", this, &TMotorAnalysisForm::PrintSetup1Click);
  QMenu* print = file->addMenu(QStringLiteral("Print"));
  LowRes1 = AddMenuItem(print, "Low Res", this, &TMotorAnalysisForm::LowRes1Click);
  // Low Res is marked as the default print item, and the toolbar's print button runs the same
  // LowRes1Click.
  MarkDefaultItem(LowRes1);
  HighRes1 = AddMenuItem(print, "High Res", this, &TMotorAnalysisForm::HighRes1Click);
  Close1 = AddMenuItem(file, "Close", this, &TMotorAnalysisForm::Close1Click);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("Edit"));
  FlightInformatin1 =
      AddMenuItem(edit, "Flight Information", this, &TMotorAnalysisForm::FlightInformatin1Click);
  Tinker1 = AddMenuItem(edit, "Tinker", this, &TMotorAnalysisForm::Tinker1Click);

  QMenu* options = menuBar()->addMenu(QStringLiteral("Options"));
  // Thrust is always in newtons: the pounds item stays disabled and
  // choosing either changes nothing.
  QMenu* units = options->addMenu(QStringLiteral("Units"));
  // A QActionGroup is exclusive by default, so checking one of the two unit items unchecks the
  // other.
  auto* group = new QActionGroup(this);
  lbs1 = units->addAction(QStringLiteral("lbs."));
  Newtons1 = units->addAction(QStringLiteral("Newtons"));
  for (QAction* item : {lbs1, Newtons1}) {
    item->setCheckable(true);
    group->addAction(item);
  }
  Newtons1->setChecked(true);
  lbs1->setEnabled(false);
  QMenu* colours = options->addMenu(QStringLiteral("Colors"));
  ChartBackground1 =
      AddMenuItem(colours, "Chart Background", this, &TMotorAnalysisForm::ChartBackground1Click);
  CrossHairs1 = AddMenuItem(colours, "CrossHairs", this, &TMotorAnalysisForm::CrossHairs1Click);
}

void TMotorAnalysisForm::BuildToolBar() {
  QToolBar* bar = addToolBar(QStringLiteral("Motor Analysis"));
  bar->setMovable(false);
  // Each toolbar button reuses the slot of its menu item, so both routes behave alike.
  SaveSpeedButton = AddToolButton(bar, "SaveSpeedButton", "Save", "Save As .BMP");
  connect(SaveSpeedButton, &QToolButton::clicked, this, &TMotorAnalysisForm::SaveAs1Click);
  PrintSpeedButton = AddToolButton(bar, "PrintSpeedButton", "Print", "Print A Low Res Chart");
  connect(PrintSpeedButton, &QToolButton::clicked, this, &TMotorAnalysisForm::LowRes1Click);
  ZoomOutSpeedButton = AddToolButton(bar, "ZoomOutSpeedButton", "Zoom Out", "Zoom Out");
  connect(ZoomOutSpeedButton, &QToolButton::clicked, this,
          &TMotorAnalysisForm::ZoomOutSpeedButtonClick);
  bar->addSeparator();
  // The last text gives a sample of the widest expected reading for the read-out.
  METLabel = AddReadOut(bar, "METLabel", "MET:", "MET: 00,000.000 s");
  ThrustLabel = AddReadOut(bar, "ThrustLabel", "Thrust:", "Thrust: -00,000.000 N");
}

// Spontaneous show events come from the window system, for example when the window is restored
// from minimised. Those leave the chart as drawn. Only a show requested by the application
// recomputes the analysis.
void TMotorAnalysisForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!event->spontaneous())
    FormShow();
}

void TMotorAnalysisForm::ShowAnalysisWindow() {
  ShowOnScreen(*this);
}

// The back wall is set from the shared colours before every rebuild, with the chart's palette
// passed in. Unlike StepMeco, which uses AnalyzeMotor, this path takes analysis_ from
// AnalysisOfRecord.
void TMotorAnalysisForm::FormShow() {
  Chart1->SetBackWallColour(colours_.BackWall(Chart1->palette()));
  analysis_ = AnalysisOfRecord(db());
  ShowAnalysis();
}

void TMotorAnalysisForm::RecordChanged() {
  // A hidden window is not rebuilt here; the next application-requested show rebuilds it through
  // showEvent.
  if (isVisible())
    FormShow();
}

// The cross-hair goes back to yellow on every rebuild, which drops any colour set since. The
// series is cleared before the ThrustDone check, so a refused burn leaves the chart empty instead
// of keeping the previous curve.
void TMotorAnalysisForm::ShowAnalysis() {
  const RocketDB& record = db();
  crossHair_.Reset(kAnalysisYellow);
  Chart1->setCursor(Qt::CrossCursor);
  Chart1->BeginUpdate();
  Chart1->ClearSeries(0);
  Chart1->SetTitle(QString::fromStdString(FlightTitle(record)));
  Chart1->SetSeriesColour(0, kAnalysisRed);
  Chart1->SetSeriesActive(0, true);
  // A refused burn draws nothing rather than a curve of other events.
  if (analysis_.ThrustDone())
    Chart1->SetSeriesData(0, SeriesPoints(record.Thrust, record.SamplePeriod));
  // The figure texts are formatted from the record, not from analysis_.
  const MotorFigureTexts texts = FormatMotorFigures(record);
  TotalImpulseLabel->setText(QString::fromStdString(texts.totalImpulse));
  BurnTimeLabel->setText(QString::fromStdString(texts.burnTime));
  MaxThrustLabel->setText(QString::fromStdString(texts.maxThrust));
  AverageThrustLabel->setText(QString::fromStdString(texts.averageThrust));
  SpecificImpulseLabel->setText(QString::fromStdString(texts.specificImpulse));
  RatingLabel->setText(QString::fromStdString(texts.rating));
  MECOlabel->setText(QString::fromStdString(texts.meco));
  Chart1->SetFootText(QString::fromStdString(texts.foot));
  // The problem line shows under the "No thrust curve" caption, with the analysis's thrust status.
  ShowProblem(*AnalysisProblemLabel, QStringLiteral("No thrust curve"), analysis_.thrust);
  Chart1->EndUpdate();
}

void TMotorAnalysisForm::Chart1MouseMove(QPoint position) {
  // When MoveTo returns false, the read-outs keep their last values.
  if (!crossHair_.MoveTo(position))
    return;
  // The pixel is converted through series 0's axes, so x is in seconds and y in newtons.
  const QPointF value = Chart1->PixelToValue(0, position);
  METLabel->setText(QStringLiteral("MET: ") + KavroChart::FormatValue(value.x()) +
                    QStringLiteral(" s"));
  ThrustLabel->setText(QStringLiteral("Thrust: ") + KavroChart::FormatValue(value.y()) +
                       QStringLiteral(" N"));
}

} // namespace kavro
