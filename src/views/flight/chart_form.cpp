/*
 * Builds and drives the flight chart window. Its chart holds five curves of the held flight,
 * toggled from the tool bar, and two dashed best-estimate curves switched from the View menu,
 * followed by the compared flights' and the simulations' curves. Beside them sit a hidden
 * calibration panel and a row of cursor read-outs. FormShow refills every held-flight curve from
 * the document's record; it runs on a show the program asks for, after a calibration change, and
 * on a new flight while visible. The estimate's changed signal refills only the estimate curves
 * and the compared flights' placement, while the chart's after-draw hook paints the event lines.
 */
#include "views/flight/chart_form.h"

#include <algorithm>
#include <vector>

#include <QAction>
#include <QActionGroup>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/rocket_db.h"
#include "ui/chart_colours.h"
#include "ui/flight_document.h"
#include "ui/settings.h"
#include "views/estimate/best_estimate.h"
#include "views/flight/flight_series.h"
#include "views/flight/real_time_chart_form.h"

namespace kavro {

// ComparedCurve is cast from a held-flight series index in FormShow and SeriesSpeedButtonClick, so
// the two counts must match.
static_assert(static_cast<int>(kComparedCurves) == static_cast<int>(kSeriesCount),
              "a compared flight has a curve for each of the held flight's toggles");

namespace {

// How one held-flight curve is titled in the legend, hinted and labelled on its tool button,
// coloured, and which vertical axis scales it.
struct SeriesLook {
  const char* title;
  const char* hint;
  const char* button;
  QColor colour;
  ChartAxis axis;
};

// Order matters: entry i becomes chart series i and is controlled by the tool button
// Series{i+1}SpeedButton; the kSeries constants index this table as well.
const SeriesLook kSeriesLooks[kSeriesCount] = {
    {"BaroAlt", "Toggle Barometric Altitude Curve", "Baro", kBaroAltitudeColour, ChartAxis::Left},
    {"AccAlt", "Toggle Accelerometer Based Altitude Curve", "AccAlt", kInertialAltitudeColour,
     ChartAxis::Left},
    {"Velocity", "Toggle Velocity Curve", "Vel", kVelocityColour, ChartAxis::Right},
    {"Acceleration", "Toggle Acceleration Curve", "Acc", kAccelerationColour, ChartAxis::Right},
    {"Smoothed Alt Data", "Toggle Smoothed Alt Curve", "Smooth", kSmoothedAltitudeColour,
     ChartAxis::Left},
};

// title names the chart series, item the checkable View menu entry that shows or hides it.
struct EstimateLook {
  const char* title;
  const char* item;
  QColor colour;
  ChartAxis axis;
};

// Dashed, so that they read as a second opinion beside the exact curves.
const EstimateLook kEstimateLooks[] = {
    {"Best estimate altitude", "Best Estimate Altitude", kEstimateAltitudeColour, ChartAxis::Left},
    {"Best estimate velocity", "Best Estimate Velocity", kEstimateVelocityColour, ChartAxis::Right},
};

// index points at the record field holding the event's sample index; below puts the label along
// the plot's bottom edge, otherwise along its top.
struct EventLine {
  const char* label;
  int32_t RocketDB::*index;
  QColor colour;
  Qt::PenStyle style;
  bool below;
};

// Drawn in this order, so when two labels meet, the later one in this list is the one that steps
// aside.
const EventLine kEventLines[] = {
    {"Apogee Detected", &RocketDB::ApogeeDetectIndex, QColor(0, 128, 128), Qt::DashLine, true},
    {"MECO", &RocketDB::MecoIndex, QColor(0, 128, 128), Qt::DotLine, true},
    {"Main Fired", &RocketDB::MainIndex, QColor(128, 0, 128), Qt::DotLine, false},
    {"Drogue Fired", &RocketDB::DrogueIndex, QColor(128, 0, 128), Qt::DotLine, false},
};

// toggle makes the button checkable; the bar is its parent, so the bar owns it.
QToolButton* AddToolButton(QToolBar* bar, const QString& text, const QString& hint, bool toggle) {
  auto* button = new QToolButton(bar);
  button->setText(text);
  button->setToolTip(hint);
  button->setCheckable(toggle);
  bar->addWidget(button);
  return button;
}

} // namespace

// crossHair_ binds to *Chart1, which works only because Chart1 is initialised first, so Chart1
// must stay declared before crossHair_.
TChartForm::TChartForm(FlightDocument& document, const BestEstimate& estimate,
                       AppSettings& settings, ChartColours& colours, UserDialogs& dialogs,
                       QPrinter& printer, QWidget* parent)
    : QMainWindow(parent, Qt::Window), Chart1(new KavroChart()), document_(document),
      estimate_(estimate), settings_(settings), colours_(colours), dialogs_(dialogs),
      printer_(printer), crossHair_(*Chart1) {
  // A colour chosen in any chart window applies to this one too.
  connect(&colours_, &ChartColours::BackWallChanged, this, &TChartForm::SetBackWallColour);
  connect(&colours_, &ChartColours::CrossHairChanged, this, &TChartForm::SetCrossHairColour);
  setObjectName(QStringLiteral("ChartForm"));
  setWindowTitle(QStringLiteral("Kavro Data Chart"));
  resize(900, 620);

  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* layout = new QHBoxLayout();
  // The chart was created without a parent; reparenting it here hands its ownership to the central
  // widget.
  Chart1->setParent(central);
  Chart1->setObjectName(QStringLiteral("Chart1"));
  Chart1->setAccessibleName(QStringLiteral("Flight data graph"));
  layout->addWidget(Chart1, 1);
  // BuildCalibrationPanel creates Panel2, and BuildComparedPanel below creates ComparedPanel, so
  // each must run before its widget is added to a layout.
  BuildCalibrationPanel(central);
  layout->addWidget(Panel2);
  column->addLayout(layout, 1);
  BuildComparedPanel();
  column->addWidget(ComparedPanel);
  setCentralWidget(central);

  // Added first, so each series number equals its index in kSeriesLooks.
  for (int i = 0; i < kSeriesCount; ++i)
    Chart1->AddLineSeries(QString::fromLatin1(kSeriesLooks[i].title), kSeriesLooks[i].colour,
                          kSeriesLooks[i].axis);
  for (const EstimateLook& look : kEstimateLooks) {
    const int series =
        Chart1->AddLineSeries(QString::fromLatin1(look.title), look.colour, look.axis);
    // Dashed, two pixels wide and hidden until its View item is checked; BuildMenu reaches these
    // as kEstimateAltitudeSeries plus the look's index, so kEstimateLooks' order must match those
    // constants.
    Chart1->SetSeriesStyle(series, Qt::DashLine);
    Chart1->SetSeriesWidth(series, 2);
    Chart1->SetSeriesActive(series, false);
  }
  // The legend shows each curve's stroke, as it shows the line styles of
  // the compared flights' curves.
  for (int series = 0; series < Chart1->SeriesCount(); ++series)
    Chart1->SetLegendShowsLine(series);
  // Compared flights' curves come after all of the held flight's.
  compared_ = std::make_unique<ComparedCurveSet>(*Chart1);
  // Simulations' curves come last of all.
  simulations_ = std::make_unique<SimulationOverlay>(*Chart1);
  Chart1->SetAxisTitle(ChartAxis::Bottom, QStringLiteral("MET"));
  Chart1->SetAxisTitle(ChartAxis::Left, QStringLiteral("Altitude"));
  Chart1->SetAxisTitle(ChartAxis::Right, QStringLiteral("Acceleration / Velocity"));
  // Event lines are not series: this hook paints them over each finished draw.
  Chart1->SetAfterDraw([this](QPainter& painter) { Chart1AfterDraw(painter); });
  connect(Chart1, &KavroChart::MouseMoved, this, &TChartForm::Chart1MouseMove);

  // Both must come before FormCreate, which checks the tool buttons, and before any FormShow,
  // which reads the menu items and labels.
  BuildMenu();
  BuildToolBar();
  realTime_ = new TRealTimeChartForm(*this, this);
  FormCreate();
  connect(&document_, &FlightDocument::flightReplaced, this, &TChartForm::FlightReplaced);
  connect(&estimate_, &BestEstimate::changed, this, [this] {
    // A hidden window skips the refill; its next show runs FormShow, which fills the estimate as
    // well.
    if (!isVisible())
      return;
    FillEstimate();
    // A new launch time moves the compared flights with it.
    PlaceComparedFlights();
    // One repaint after both the estimate curves and the compared flights have changed.
    Chart1->Repaint();
  });
  // A nudged calibration has already re-interpreted the flight.
  connect(&document_, &FlightDocument::calibrationChanged, this, [this] {
    // A hidden window picks up the new calibration on its next show instead.
    if (isVisible())
      FormShow();
  });
}

TChartForm::~TChartForm() = default;

RocketDB& TChartForm::db() {
  return document_.record();
}

// series must be below kSeriesCount, since SeriesButtons is indexed without a check.
bool TChartForm::CurveShown(int series) const {
  return SeriesButtons[series]->isChecked();
}

void TChartForm::HideEventLines() {
  // If the button was checked, unchecking it emits toggled, and EventLinesButtonClick repaints
  // without the lines; if it was already unchecked, nothing happens.
  EventLinesButton->setChecked(false);
}

// A graph on screen shows the flight that arrived at once, with a replay
// in progress starting over on it; a hidden one draws it when next shown.
void TChartForm::FlightReplaced() {
  if (!isVisible())
    return;
  FormShow();
  // A replay window that is open starts over on the new flight as well.
  if (realTime_->isVisible())
    realTime_->FormShow();
}

void TChartForm::FormCreate() {
  // Every curve but the smoothed altitude starts shown. Each button that turns checked emits
  // toggled and runs SeriesSpeedButtonClick, so compared_ must already exist when this runs.
  for (int i = 0; i < kSeriesCount; ++i)
    SeriesButtons[i]->setChecked(i != kSeries5);
  // The event lines and the calibration panel start hidden.
  EventLinesButton->setChecked(false);
  Panel2->hide();
}

void TChartForm::BuildMenu() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
  AddFlight1 = file->addAction(QStringLiteral("Add Flight..."));
  AddFlight1->setObjectName(QStringLiteral("AddFlight1"));
  connect(AddFlight1, &QAction::triggered, this, &TChartForm::AddFlight1Click);
  RemoveFlight1 = file->addMenu(QStringLiteral("Remove Flight"));
  RemoveFlight1->setObjectName(QStringLiteral("RemoveFlight1"));
  // Both remove menus start disabled and have no entries yet.
  RemoveFlight1->setEnabled(false);
  AddSimulation1 = file->addAction(QStringLiteral("Add Simulation..."));
  AddSimulation1->setObjectName(QStringLiteral("AddSimulation1"));
  connect(AddSimulation1, &QAction::triggered, this, &TChartForm::AddSimulation1Click);
  RemoveSimulation1 = file->addMenu(QStringLiteral("Remove Simulation"));
  RemoveSimulation1->setObjectName(QStringLiteral("RemoveSimulation1"));
  RemoveSimulation1->setEnabled(false);
  file->addSeparator();
  connect(file->addAction(QStringLiteral("Save")), &QAction::triggered, this,
          &TChartForm::ChartSaveSpeedButtonClick);
  file->addSeparator();
  connect(file->addAction(QStringLiteral("Print Setup")), &QAction::triggered, this,
          &TChartForm::PrintSetup1Click);
  QMenu* print = file->addMenu(QStringLiteral("Print"));
  QAction* loRes = print->addAction(QStringLiteral("Lo Res"));
  // Bold marks Lo Res as the one that the tool bar's Print button also runs.
  QFont bold = loRes->font();
  bold.setBold(true);
  loRes->setFont(bold);
  connect(loRes, &QAction::triggered, this, &TChartForm::LoRes1Click);
  connect(print->addAction(QStringLiteral("High Res")), &QAction::triggered, this,
          &TChartForm::HighRes1Click);
  file->addSeparator();
  connect(file->addAction(QStringLiteral("Close")), &QAction::triggered, this,
          &TChartForm::Close1Click);

  QMenu* view = menuBar()->addMenu(QStringLiteral("View"));
  connect(view->addAction(QStringLiteral("\"Real Time\" plot")), &QAction::triggered, this,
          &TChartForm::RealTimeplot1Click);
  SimulationComparison1 = view->addAction(QStringLiteral("Simulation Comparison"));
  SimulationComparison1->setObjectName(QStringLiteral("SimulationComparison1"));
  connect(SimulationComparison1, &QAction::triggered, this,
          &TChartForm::SimulationComparison1Click);
  view->addSeparator();
  // Pointers to the members let one loop create both items and store them; item i pairs with
  // kEstimateLooks[i] and series kEstimateAltitudeSeries + i.
  QAction** estimateItems[] = {&EstimateAltitude1, &EstimateVelocity1};
  for (int i = 0; i < 2; ++i) {
    QAction* item = view->addAction(QString::fromLatin1(kEstimateLooks[i].item));
    item->setCheckable(true);
    const int series = kEstimateAltitudeSeries + i;
    // toggled also fires on a setChecked from code, so the curve always follows the item;
    // FillEstimate applies the same states again after each refill.
    connect(item, &QAction::toggled, this,
            [this, series](bool checked) { Chart1->SetSeriesActive(series, checked); });
    *estimateItems[i] = item;
  }
  EstimateAltitude1->setObjectName(QStringLiteral("EstimateAltitude1"));
  EstimateVelocity1->setObjectName(QStringLiteral("EstimateVelocity1"));

  QMenu* options = menuBar()->addMenu(QStringLiteral("Options"));
  QMenu* onPad = options->addMenu(QStringLiteral("On Pad Reading"));
  // The group makes the two readings exclusive. Zero G is checked until FormShow sets the choice
  // from the record.
  auto* group = new QActionGroup(this);
  N1G1 = onPad->addAction(QStringLiteral("One G"));
  ZeroG1 = onPad->addAction(QStringLiteral("Zero G"));
  for (QAction* item : {N1G1, ZeroG1}) {
    item->setCheckable(true);
    group->addAction(item);
  }
  ZeroG1->setChecked(true);
  // triggered, not toggled, so FormShow's setChecked from the record does not run the click
  // handlers.
  connect(N1G1, &QAction::triggered, this, &TChartForm::N1G1Click);
  connect(ZeroG1, &QAction::triggered, this, &TChartForm::ZeroG1Click);
  QMenu* colours = options->addMenu(QStringLiteral("Colors"));
  connect(colours->addAction(QStringLiteral("Chart Background")), &QAction::triggered, this,
          &TChartForm::ChartBackground1Click);
  connect(colours->addAction(QStringLiteral("CrossHairs")), &QAction::triggered, this,
          &TChartForm::CrossHairs1Click);
  connect(options->addAction(QStringLiteral("Swap Vertical Axes")), &QAction::triggered, this,
          &TChartForm::SwapVerticalAxes1Click);
  CalibrationOverride1 = options->addAction(QStringLiteral("Calibration Override"));
  connect(CalibrationOverride1, &QAction::triggered, this, &TChartForm::CalibrationOverride1Click);
}

void TChartForm::BuildToolBar() {
  QToolBar* bar = addToolBar(QStringLiteral("Chart"));
  bar->setMovable(false);
  for (int i = 0; i < kSeriesCount; ++i) {
    SeriesButtons[i] = AddToolButton(bar, QString::fromLatin1(kSeriesLooks[i].button),
                                     QString::fromLatin1(kSeriesLooks[i].hint), true);
    // The object names run from Series1SpeedButton to Series5SpeedButton, one number above the
    // series index.
    SeriesButtons[i]->setObjectName(QStringLiteral("Series%1SpeedButton").arg(i + 1));
    // toggled, not clicked: a screen reader toggles the button without a
    // click, and the curve must follow.
    connect(SeriesButtons[i], &QToolButton::toggled, this,
            [this, i] { SeriesSpeedButtonClick(i); });
  }
  bar->addSeparator();
  ChartSaveSpeedButton = AddToolButton(bar, QStringLiteral("Save"), QStringLiteral("Save"), false);
  connect(ChartSaveSpeedButton, &QToolButton::clicked, this,
          &TChartForm::ChartSaveSpeedButtonClick);
  ChartPrintSpeedButton =
      AddToolButton(bar, QStringLiteral("Print"), QStringLiteral("Print A Low Res Chart"), false);
  // The tool bar's Print always prints at low resolution, the same as the bold Lo Res menu item.
  connect(ChartPrintSpeedButton, &QToolButton::clicked, this, &TChartForm::LoRes1Click);
  ZoomOutButton = AddToolButton(bar, QStringLiteral("Zoom Out"), QStringLiteral("Zoom Out"), false);
  connect(ZoomOutButton, &QToolButton::clicked, this, &TChartForm::ZoomOutButtonClick);
  EventLinesButton =
      AddToolButton(bar, QStringLiteral("Events"), QStringLiteral("Toggle Event Lines"), true);
  // The lines are painted in the after-draw hook, so a toggle only needs a repaint.
  connect(EventLinesButton, &QToolButton::toggled, this, &TChartForm::EventLinesButtonClick);
  // The read-outs have a row of their own, so that none of them hides
  // behind the tool bar's overflow arrow at the window's default width.
  addToolBarBreak();
  QToolBar* readOuts = addToolBar(QStringLiteral("Read-outs"));
  readOuts->setObjectName(QStringLiteral("ReadOutBar"));
  readOuts->setMovable(false);
  METLabel = new QLabel(QStringLiteral("MET"), readOuts);
  AltLabel = new QLabel(QStringLiteral("Altitude"), readOuts);
  VALabel = new QLabel(QStringLiteral("Acc/Vel"), readOuts);
  for (QLabel* label : {METLabel, AltLabel, VALabel}) {
    // Reserves room for the longest prefix, a wide number and the longest unit, so each read-out
    // holds its width as the cursor moves.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("Acc/Vel: ")) +
                           label->fontMetrics().horizontalAdvance(QStringLiteral("-00,000.000 ")) +
                           label->fontMetrics().horizontalAdvance(QStringLiteral("ft/s(/s)")));
    label->setContentsMargins(8, 0, 8, 0);
    readOuts->addWidget(label);
  }
}

void TChartForm::BuildCalibrationPanel(QWidget* parent) {
  Panel2 = new QWidget(parent);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto* layout = new QVBoxLayout(Panel2);
  auto* heading = new QLabel(QStringLiteral("Accelerometer Calibration"), Panel2);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  layout->addWidget(heading);
  // label is a reference to the member pointer, so each call stores its new label in CalValLabel
  // or GainLabel; up and down are the slots the arrows run.
  auto addRow = [&](QLabel*& label, const char* name, void (TChartForm::*up)(),
                    void (TChartForm::*down)()) {
    auto* row = new QHBoxLayout();
    label = new QLabel(Panel2);
    label->setObjectName(QString::fromLatin1(name));
    // The labels hold runs of spaces, which only a fixed font shows as such.
    label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    row->addWidget(label, 1);
    auto* upButton = new QToolButton(Panel2);
    upButton->setArrowType(Qt::UpArrow);
    auto* downButton = new QToolButton(Panel2);
    downButton->setArrowType(Qt::DownArrow);
    // Arrows have no text to announce: name them after what they step.
    const QString what = QLatin1String(name) == QLatin1String("CalValLabel")
                             ? QStringLiteral("one G value")
                             : QStringLiteral("accelerometer gain");
    upButton->setAccessibleName(QStringLiteral("Raise the ") + what);
    downButton->setAccessibleName(QStringLiteral("Lower the ") + what);
    connect(upButton, &QToolButton::clicked, this, up);
    connect(downButton, &QToolButton::clicked, this, down);
    row->addWidget(upButton);
    row->addWidget(downButton);
    layout->addLayout(row);
  };
  addRow(CalValLabel, "CalValLabel", &TChartForm::ZeroCSpinButton1UpClick,
         &TChartForm::ZeroCSpinButton1DownClick);
  addRow(GainLabel, "GainLabel", &TChartForm::GainCSpinButtonUpClick,
         &TChartForm::GainCSpinButtonDownClick);
  // The stretch keeps both rows at the top of the panel.
  layout->addStretch(1);
}

void TChartForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A spontaneous show comes from the window system, such as a restore from minimised, and leaves
  // the chart as it is; only a show that the program asks for refills it.
  if (!event->spontaneous())
    FormShow();
}

void TChartForm::FormShow() {
  RocketDB& record = db();
  // The colours live in the settings, which the colour commands update too.
  crossHair_.Reset(colours_.CrossHair(Chart1->palette()));
  Chart1->SetBackWallColour(colours_.BackWall(Chart1->palette()));
  Chart1->setCursor(Qt::CrossCursor);
  Chart1->SetTitle(QString::fromStdString(FlightTitle(record)));
  CalValLabel->setText(QString::fromStdString(OneGLabelOnShow(record)));
  GainLabel->setText(QString::fromStdString(GainLabelOnShow(record)));
  // The record's on-pad reading picks the checked item, and the action group unchecks the other.
  const bool zeroG = record.OnPadIsZeroG != 0;
  (zeroG ? ZeroG1 : N1G1)->setChecked(true);

  Chart1->BeginUpdate();
  // Only the held flight's five curves are cleared here; FillEstimate replaces the estimate
  // curves, and the compared flights' curves are left to PlaceComparedFlights.
  for (int i = 0; i < kSeriesCount; ++i)
    Chart1->ClearSeries(i);
  const double period = record.SamplePeriod;
  const int apogee = record.ApogeeDetectIndex;
  // All five are switched on and given their colours while they are filled; the loop below then
  // applies the tool-bar toggles.
  for (int i : {kSeries1, kSeries5, kSeries4, kSeries3, kSeries2}) {
    Chart1->SetSeriesColour(i, kSeriesLooks[i].colour);
    Chart1->SetSeriesActive(i, true);
  }
  Chart1->SetSeriesData(kSeries1, SeriesPoints(record.BaroAltitude, period));
  Chart1->SetSeriesData(kSeries5, SeriesPoints(record.BaroAltitudeSmoothed, period));
  FillAcceleration();
  // Velocity and accelerometer altitude take the apogee index as the third argument, where
  // acceleration takes kAllPoints.
  Chart1->SetSeriesData(kSeries3, SeriesPoints(record.Velocity, period, apogee));
  Chart1->SetSeriesData(kSeries2, SeriesPoints(record.InertialAltitude, period, apogee));
  // Each toggle applies to the held flight's curve and to the same curve of every compared flight.
  for (int i = 0; i < kSeriesCount; ++i) {
    Chart1->SetSeriesActive(i, SeriesButtons[i]->isChecked());
    compared_->SetCurveShown(static_cast<ComparedCurve>(i), SeriesButtons[i]->isChecked());
  }
  // On a first show this may be where the estimate is worked out, since FillEstimate asks for it.
  FillEstimate();
  PlaceComparedFlights();
  Chart1->EndUpdate();
}

void TChartForm::FillEstimate() {
  const double period = db().SamplePeriod;
  // Recomputes only while the shared estimate is stale; otherwise the cached one is returned.
  const FlightEstimate& estimate = estimate_.Estimate();
  Chart1->SetSeriesData(kEstimateAltitudeSeries, SeriesPoints(estimate.Altitude, period));
  Chart1->SetSeriesData(kEstimateVelocitySeries, SeriesPoints(estimate.Velocity, period));
  Chart1->SetSeriesActive(kEstimateAltitudeSeries, EstimateAltitude1->isChecked());
  Chart1->SetSeriesActive(kEstimateVelocitySeries, EstimateVelocity1->isChecked());
}

void TChartForm::FillAcceleration() {
  const RocketDB& record = db();
  // With the on-pad reading taken as one G, kOneGOffset is passed as the offset; with zero G, no
  // offset is passed.
  const double offset = record.OnPadIsZeroG != 0 ? 0.0 : kOneGOffset;
  Chart1->SetSeriesData(kSeries4,
                        SeriesPoints(record.Acceleration, record.SamplePeriod, kAllPoints, offset));
}

void TChartForm::Chart1AfterDraw(QPainter& painter) {
  // eventLinesDrawn_ counts the lines of the latest draw and stays 0 while the lines are off.
  eventLinesDrawn_ = 0;
  if (!EventLinesButton->isChecked())
    return;
  const RocketDB& record = db();
  const QRectF plot = Chart1->PlotRect();
  QFont font = painter.font();
  font.setBold(true);
  font.setPointSize(8);
  std::vector<QRectF> labels;
  for (const EventLine& line : kEventLines) {
    const int index = record.*line.index;
    // An index of 0 or less, or one at or beyond the baro curve's point count, has no point to
    // place, so that event draws nothing.
    if (index <= 0 || index >= Chart1->PointCount(kSeries1))
      continue;
    const double x = Chart1->PointPixel(kSeries1, index).x();
    // Only a line strictly inside the plot is drawn, so a zoomed graph leaves out the events
    // beyond its time span; a NaN x fails this test too.
    if (!(x > plot.left() && x < plot.right()))
      continue;
    painter.setPen(QPen(line.colour, 2, line.style));
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    painter.setFont(font);
    painter.setPen(line.colour);
    // Inside the plot area, along its bottom or top edge: off the plot, a
    // label would cover the time axis' numbers and title, most of all on a
    // zoomed graph where the lines fall anywhere along the axis.
    const QFontMetricsF metrics(painter.fontMetrics());
    const QString text = QString::fromLatin1(line.label);
    const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
    // Bottom labels sit 4 px above the plot's bottom edge and top labels 4 px below its top edge,
    // so the two rows never meet each other.
    const double y = line.below ? plot.bottom() - size.height() - 4 : plot.top() + 4;
    // The box starts 20 px left of the line.
    QRectF box(QPointF(x - 20, y), size);
    // Events close together (burn-out and apogee on a short flight) would
    // print their labels over each other: a label that meets one already
    // drawn steps aside by the smaller of the two ways out.
    for (const QRectF& other : labels) {
      // Example: a box at x 100 to 160 against another at 120 to 180. toRight is 180 + 10 − 100 =
      // 90, toLeft is 160 − 110 = 50, so the box moves 50 left to span 50 to 110, which leaves a
      // 10 px gap.
      if (!box.adjusted(-10, 0, 10, 0).intersects(other))
        continue;
      const double toRight = other.right() + 10 - box.left();
      const double toLeft = box.right() - (other.left() - 10);
      box.translate(toRight <= toLeft ? toRight : -toLeft, 0);
    }
    // Keeps the label at least 2 px inside the plot. The max keeps the upper bound no lower than
    // the lower one when the label is wider than the plot, as std::clamp requires.
    box.moveLeft(std::clamp(box.left(), plot.left() + 2,
                            std::max(plot.left() + 2, plot.right() - 2 - box.width())));
    labels.push_back(box);
    // The text's top sits at y, as the canvas draws it.
    painter.drawText(QPointF(box.left(), y + metrics.ascent()), text);
    ++eventLinesDrawn_;
  }
}

// Outside the plot, the cross-hair goes and the read-outs keep their last values.
void TChartForm::Chart1MouseMove(QPoint position) {
  if (!crossHair_.MoveTo(position))
    return;
  // Each series stands for its own axis: the baro altitude for the left one, velocity for the
  // right one, and both share the time axis.
  const QPointF onAltitude = Chart1->PixelToValue(kSeries1, position);
  const QPointF onVelocity = Chart1->PixelToValue(kSeries3, position);
  METLabel->setText(QStringLiteral("MET: ") + KavroChart::FormatValue(onAltitude.x()) +
                    QStringLiteral(" s"));
  AltLabel->setText(QStringLiteral("Altitude: ") + KavroChart::FormatValue(onAltitude.y()) +
                    QStringLiteral(" ft"));
  VALabel->setText(QStringLiteral("Acc/Vel: ") + KavroChart::FormatValue(onVelocity.y()) +
                   QStringLiteral(" ft/s(/s)"));
  // The compared flights' read-outs follow the same time as the MET label.
  ShowComparedValues(onAltitude.x());
}

// Each toggle shows or hides its curve of every flight on the graph.
void TChartForm::SeriesSpeedButtonClick(int series) {
  const bool shown = SeriesButtons[series]->isChecked();
  Chart1->SetSeriesActive(series, shown);
  // The cast relies on the static_assert above that both enumerations have the same count.
  compared_->SetCurveShown(static_cast<ComparedCurve>(series), shown);
  // The compared flights' read-outs are shown again at cursorTime_, so a hidden curve's value
  // updates without the mouse moving.
  ShowComparedValues(cursorTime_);
}

void TChartForm::EventLinesButtonClick() {
  Chart1->Repaint();
}

void TChartForm::ZoomOutButtonClick() {
  // UndoZoom on the chart goes back from the current zoom.
  Chart1->UndoZoom();
}

} // namespace kavro
