/*
 * Builds the tinker dialog: a menu bar, a tool bar of zoom, adjust and curve-toggle buttons, a
 * chart with four line series and a side panel of MECO and apogee labels, all wired to the command
 * slots. The chart's key presses come through this dialog's event filter. A chart click first
 * moves the cursor and then applies it. Colour changes and flight replacement are subscribed to in
 * the constructor. RunTinker shows the dialog modally and compares the record's indices from
 * before and after.
 */
#include "views/analysis/motor_data_tinker_form.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/rocket_db.h"
#include "ui/chart_colours.h"
#include "ui/flight_document.h"
#include "ui/user_dialogs.h"
#include "views/flight/flight_series.h"
#include "views/value_label.h"

namespace kavro {

namespace {

// The caption and hint of one curve toggle, indexed like TinkerSeriesIndex.
struct ToggleLook {
  const char* text;
  const char* hint;
};

// The order must match the series added in the constructor, because SeriesButtons[i] switches
// series i.
const ToggleLook kToggleLooks[kTinkerSeriesCount] = {
    {"Baro", "Toggle Barometric Altitude Curve"},
    {"AccAlt", "Toggle Accelerometer Based Altitude Curve"},
    {"Vel", "Toggle Velocity Curve"},
    {"Acc", "Toggle Acceleration Curve"},
};

// The hint serves as both the tooltip and the accessible name.
QToolButton* AddToolButton(QToolBar* bar, const QString& text, const QString& hint,
                           const QString& name) {
  auto* button = new QToolButton(bar);
  button->setText(text);
  button->setToolTip(hint);
  button->setAccessibleName(hint);
  button->setObjectName(name);
  // Tab reaches the buttons of a tool bar only when they ask for it.
  button->setFocusPolicy(Qt::TabFocus);
  bar->addWidget(button);
  return button;
}

// The label starts empty. ShowCandidates fills it, and the spoken name tells screen readers which
// value it holds.
QLabel* AddValueLabel(QWidget* parent, QVBoxLayout* layout, const QString& name,
                      const QString& spoken) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setAccessibleName(spoken);
  layout->addWidget(label);
  return label;
}

} // namespace

// The order matters. The tool bar creates SeriesButtons and METLabel, and the chart's series
// exist, before FormCreate checks the buttons and so fires their toggled handlers.
TMotorDataTinkerForm::TMotorDataTinkerForm(FlightDocument& document, AppSettings& settings,
                                           ChartColours& colours, UserDialogs& dialogs,
                                           QWidget* parent)
    : QDialog(parent), document_(document), settings_(settings), colours_(colours),
      dialogs_(dialogs) {
  // A colour chosen in any chart window applies to this one too.
  connect(&colours_, &ChartColours::BackWallChanged, this,
          &TMotorDataTinkerForm::SetBackWallColour);
  connect(&colours_, &ChartColours::CrossHairChanged, this,
          &TMotorDataTinkerForm::SetCrossHairColour);
  setObjectName(QStringLiteral("MotorDataTinkerForm"));
  setWindowTitle(QStringLiteral("Motor Data Tinker"));
  resize(900, 600);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* menu = new QMenuBar(this);
  BuildMenu(menu);
  layout->setMenuBar(menu);
  auto* bar = new QToolBar(QStringLiteral("Tinker"), this);
  BuildToolBar(bar);
  layout->addWidget(bar);

  auto* body = new QHBoxLayout();
  Chart1 = new KavroChart(this);
  Chart1->setObjectName(QStringLiteral("Chart1"));
  Chart1->setAccessibleName(QStringLiteral("Flight chart"));
  Chart1->setAccessibleDescription(
      QStringLiteral("Left and right arrows move the cursor line a sample, with Shift ten "
                     "samples; Enter sets the point being adjusted at the cursor line."));
  // StrongFocus lets a click or Tab give the chart focus, and the event filter then receives its
  // arrow, Enter and Space keys.
  Chart1->setFocusPolicy(Qt::StrongFocus);
  Chart1->installEventFilter(this);
  body->addWidget(Chart1, 1);
  body->addWidget(BuildSidePanel());
  layout->addLayout(body, 1);

  struct SeriesLook {
    const char* title;
    QColor colour;
    ChartAxis axis;
  };
  // The altitudes go on the left axis and velocity and acceleration on the right, in
  // TinkerSeriesIndex order.
  const SeriesLook looks[kTinkerSeriesCount] = {
      {"BaroAlt", kBaroAltitudeColour, ChartAxis::Left},
      {"AccAlt", kInertialAltitudeColour, ChartAxis::Left},
      {"Velocity", kVelocityColour, ChartAxis::Right},
      {"Acceleration", kAccelerationColour, ChartAxis::Right},
  };
  for (const SeriesLook& look : looks)
    Chart1->AddLineSeries(QString::fromLatin1(look.title), look.colour, look.axis);
  Chart1->SetTitle(QString());
  Chart1->SetLegendVisible(false);
  Chart1->SetAxisTitle(ChartAxis::Bottom, QStringLiteral("MET"));
  Chart1->SetAxisTitle(ChartAxis::Left, QStringLiteral("Altitude"));
  Chart1->SetAxisTitle(ChartAxis::Right, QStringLiteral("Velocity / Acceleration"));
  // Runs after every chart paint and draws the candidate markers.
  Chart1->SetAfterDraw([this](QPainter& painter) { Chart1AfterDraw(painter); });
  connect(Chart1, &KavroChart::MouseMoved, this, &TMotorDataTinkerForm::Chart1MouseMove);
  // Moving first refreshes CursorMet and cursorInside_ at the clicked pixel, so the click applies
  // exactly that point.
  connect(Chart1, &KavroChart::Clicked, this, [this](QPoint position) {
    Chart1MouseMove(position);
    Chart1Click();
  });

  // Must run after the tool bar is built and the series are added, since checking a button
  // switches the chart series with the same index.
  FormCreate();
  // A flight that arrives while the tinker is open (a download finishing)
  // replaces the points being moved: start over on it.
  connect(&document_, &FlightDocument::flightReplaced, this, [this] {
    // A hidden tinker needs nothing here because showEvent reloads it at the next show.
    if (isVisible())
      FormShow();
  });
}

TMotorDataTinkerForm::~TMotorDataTinkerForm() = default;

RocketDB& TMotorDataTinkerForm::db() {
  return document_.record();
}

void TMotorDataTinkerForm::FormCreate() {
  // Each setChecked emits toggled, which makes that series active on the chart.
  for (QToolButton* button : SeriesButtons)
    button->setChecked(true);
  ShowValue(*METLabel, QStringLiteral("0.000 s"));
}

void TMotorDataTinkerForm::BuildMenu(QMenuBar* bar) {
  QMenu* file = bar->addMenu(QStringLiteral("File"));
  connect(file->addAction(QStringLiteral("Close")), &QAction::triggered, this,
          &TMotorDataTinkerForm::Close1Click);

  QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
  Launch1 = edit->addAction(QStringLiteral("Launch"));
  // The launch item is disabled, like its tool button.
  Launch1->setEnabled(false);
  MECO1 = edit->addAction(QStringLiteral("MECO"));
  Apogee1 = edit->addAction(QStringLiteral("Apogee"));
  connect(Launch1, &QAction::triggered, this, &TMotorDataTinkerForm::AdjLaunchSpeedButtonClick);
  connect(MECO1, &QAction::triggered, this, &TMotorDataTinkerForm::AdjMECOSpeedButtonClick);
  connect(Apogee1, &QAction::triggered, this, &TMotorDataTinkerForm::AdjApogeeSpeedButtonClick);

  // The zoom items do what the zoom buttons do, so that the menu offers
  // the zoom to those who do not reach the tool bar.
  QMenu* view = bar->addMenu(QStringLiteral("View"));
  ZoomIn1 = view->addAction(QStringLiteral("Zoom In"));
  ZoomOut1 = view->addAction(QStringLiteral("Zoom Out"));
  connect(ZoomIn1, &QAction::triggered, this, &TMotorDataTinkerForm::ZoomInSpeedButtonClick);
  connect(ZoomOut1, &QAction::triggered, this, &TMotorDataTinkerForm::ZoomOutSpeedButtonClick);

  QMenu* options = bar->addMenu(QStringLiteral("Options"));
  QMenu* colours = options->addMenu(QStringLiteral("Colors"));
  connect(colours->addAction(QStringLiteral("Chart Background")), &QAction::triggered, this,
          &TMotorDataTinkerForm::Background1Click);
  connect(colours->addAction(QStringLiteral("CrossHairs")), &QAction::triggered, this,
          &TMotorDataTinkerForm::CrossHairs1Click);
}

void TMotorDataTinkerForm::BuildToolBar(QToolBar* bar) {
  bar->setMovable(false);
  bar->setFloatable(false);
  ZoomInSpeedButton = AddToolButton(bar, QStringLiteral("Zoom In"), QStringLiteral("Zoom In"),
                                    QStringLiteral("ZoomInSpeedButton"));
  ZoomOutSpeedButton = AddToolButton(bar, QStringLiteral("Zoom Out"), QStringLiteral("Zoom Out"),
                                     QStringLiteral("ZoomOutSpeedButton"));
  connect(ZoomInSpeedButton, &QToolButton::clicked, this,
          &TMotorDataTinkerForm::ZoomInSpeedButtonClick);
  connect(ZoomOutSpeedButton, &QToolButton::clicked, this,
          &TMotorDataTinkerForm::ZoomOutSpeedButtonClick);
  bar->addSeparator();
  AdjLaunchSpeedButton =
      AddToolButton(bar, QStringLiteral("Launch"), QStringLiteral("Adjust Launch Detection"),
                    QStringLiteral("AdjLaunchSpeedButton"));
  AdjMECOSpeedButton =
      AddToolButton(bar, QStringLiteral("MECO"), QStringLiteral("Adjust MECO Detection"),
                    QStringLiteral("AdjMECOSpeedButton"));
  AdjApogeeSpeedButton =
      AddToolButton(bar, QStringLiteral("Apogee"), QStringLiteral("Adjust Apogee"),
                    QStringLiteral("AdjApogeeSpeedButton"));
  // The launch point is kept by nothing; its button stays out of reach.
  for (QAction* action : bar->actions()) {
    if (bar->widgetForAction(action) == AdjLaunchSpeedButton)
      action->setVisible(false);
  }
  AdjLaunchSpeedButton->setEnabled(false);
  connect(AdjLaunchSpeedButton, &QToolButton::clicked, this,
          &TMotorDataTinkerForm::AdjLaunchSpeedButtonClick);
  connect(AdjMECOSpeedButton, &QToolButton::clicked, this,
          &TMotorDataTinkerForm::AdjMECOSpeedButtonClick);
  connect(AdjApogeeSpeedButton, &QToolButton::clicked, this,
          &TMotorDataTinkerForm::AdjApogeeSpeedButtonClick);
  bar->addSeparator();
  // The buttons get the object names Series1SpeedButton to Series4SpeedButton. Each lambda
  // captures its own index.
  for (int i = 0; i < kTinkerSeriesCount; ++i) {
    SeriesButtons[i] = AddToolButton(bar, QString::fromLatin1(kToggleLooks[i].text),
                                     QString::fromLatin1(kToggleLooks[i].hint),
                                     QStringLiteral("Series%1SpeedButton").arg(i + 1));
    SeriesButtons[i]->setCheckable(true);
    connect(SeriesButtons[i], &QToolButton::toggled, this,
            [this, i] { SeriesSpeedButtonClick(i); });
  }
  bar->addSeparator();
  METLabel = new QLabel(bar);
  METLabel->setObjectName(QStringLiteral("METLabel"));
  SetValueCaption(*METLabel, QStringLiteral("Cursor time"));
  // Wide enough for the longest expected time, so the tool bar does not reflow as the value
  // changes.
  METLabel->setMinimumWidth(
      METLabel->fontMetrics().horizontalAdvance(QStringLiteral("MET: -00000.000 s")));
  METLabel->setContentsMargins(8, 0, 8, 0);
  bar->addWidget(METLabel);
}

QWidget* TMotorDataTinkerForm::BuildSidePanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("SidePanel"));
  auto* layout = new QVBoxLayout(panel);
  // Adds a bold heading line to the side panel's layout.
  auto addHeading = [&](const QString& text) {
    auto* heading = new QLabel(text, panel);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
  };
  addHeading(QStringLiteral("MECO"));
  MECOTimeLabel =
      AddValueLabel(panel, layout, QStringLiteral("MECOTimeLabel"), QStringLiteral("MECO time"));
  MECOSampleLabel = AddValueLabel(panel, layout, QStringLiteral("MECOSampleLabel"),
                                  QStringLiteral("MECO data point"));
  layout->addSpacing(16);
  addHeading(QStringLiteral("Apogee"));
  ApogeeTimeLabel = AddValueLabel(panel, layout, QStringLiteral("ApogeeTimeLabel"),
                                  QStringLiteral("Apogee time"));
  ApogeeSampleLabel = AddValueLabel(panel, layout, QStringLiteral("ApogeeSampleLabel"),
                                    QStringLiteral("Apogee data point"));
  layout->addStretch(1);
  // Wide enough for the longest data point of a full recording.
  panel->setMinimumWidth(
      panel->fontMetrics().horizontalAdvance(QStringLiteral("Data Point 16384")) +
      2 * layout->contentsMargins().left());
  return panel;
}

void TMotorDataTinkerForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows, those coming from the window system such as restoring from minimised, keep
  // the edits in progress. Only a show started by the program resets them.
  if (!event->spontaneous())
    FormShow();
}

bool TMotorDataTinkerForm::RunTinker() {
  // db() returns the record itself, so the two indices are copied before the dialog runs.
  // Otherwise the comparison would always see equal values.
  const RocketDB& before = db();
  const int32_t meco = before.MecoIndex;
  const int32_t apogee = before.ApogeeIndex;
  dialogs_.ShowModal(*this);
  // True only when the user answered Yes to writing back candidates that differed. Declining
  // leaves the record as it was.
  return db().MecoIndex != meco || db().ApogeeIndex != apogee;
}

} // namespace kavro
