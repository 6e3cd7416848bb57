/*
 * Builds the diagnostics window in code and turns its buttons and menu items either into engine
 * commands or into signals for the main window to handle. Direct commands fetch the engine or link
 * through the access bundle. When there is no link, or the engine's result is not ok(), they show
 * the shared refusal box. Status texts and ready-light colours arrive through the listener's
 * signals, and the constructor replays the last ones the listener kept. ApplyPeekPoke has to run
 * after BuildMenu, because it touches menu actions that BuildMenu creates.
 */
#include "views/altimeter/altimeter_diags_form.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "link/altimeter_link.h"
#include "ui/qt_altimeter_listener.h"
#include "ui/user_dialogs.h"
#include "views/altimeter/peek_form.h"
#include "views/altimeter/poke_form.h"
#include "views/altimeter/ready_light.h"
#include "views/value_label.h"

namespace kavro {

namespace {

constexpr const char* kRadioTestText =
    "This will command the VORN to send 100 test\ndata packets over the telemetry system "
    "radio.\n\nIt will take approximately one minute to complete.\n\nDo you want to continue?";
constexpr const char* kRadioTestCaption = "Radio Test Cnnfirmation";

} // namespace

TV2_AltimeterDiagsForm::TV2_AltimeterDiagsForm(AltimeterAccess access, QWidget* parent)
    : QMainWindow(parent), access_(std::move(access)) {
  setObjectName(QStringLiteral("V2_AltimeterDiagsForm"));
  setWindowTitle(QStringLiteral("Altimeter Diagnostics"));
  // A window of its own beside the main window, not a dock inside it.
  setWindowFlag(Qt::Window);

  auto* central = new QWidget(this);
  // Each command button is parented to the central widget and named for lookup. Its accessible
  // name is its caption without the access-key ampersand, and it is never made the auto-default
  // button.
  auto addButton = [central](const char* caption, const char* name) {
    auto* button = new QPushButton(QLatin1String(caption), central);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(AccessibleCaption(QLatin1String(caption)));
    button->setAutoDefault(false);
    return button;
  };
  Chirp = addButton("Chir&P", "Chirp");
  RadioTest = addButton("&RadioTest", "RadioTest");
  Boomers = addButton("&Boomer/Sw", "Boomers");
  SensorTest = addButton("&Sensors", "SensorTest");
  FWVersion = addButton("FW &Version", "FWVersion");
  DownloadData = addButton("&Download Data", "DownloadData");
  FireApogee = addButton("Fire Apogee", "FireApogee");
  FireMain = addButton("Fire Main", "FireMain");
  PeekButton = addButton("Peek", "PeekButton");
  PokeButton = addButton("Poke", "PokeButton");
  CloseButton = addButton("&Close", "CloseButton");
  AltimeterReadyLight = new ReadyLight(central);

  auto* commands = new QGridLayout;
  commands->setHorizontalSpacing(8);
  commands->setVerticalSpacing(8);
  // These are the grid rows as shown on screen. A null entry leaves its cell empty, so the Fire
  // row and the Peek/Poke row each hold two buttons.
  QPushButton* const grid[4][3] = {{Chirp, RadioTest, Boomers},
                                   {SensorTest, FWVersion, DownloadData},
                                   {FireApogee, FireMain, nullptr},
                                   {PeekButton, PokeButton, nullptr}};
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 3; ++column)
      if (grid[row][column] != nullptr)
        commands->addWidget(grid[row][column], row, column);
  // Equal stretch on the three columns keeps the buttons the same width as the window grows.
  for (int column = 0; column < 3; ++column)
    commands->setColumnStretch(column, 1);

  auto* top = new QHBoxLayout;
  top->setSpacing(14);
  // The ready light sits top-aligned at the left, and the command grid takes all the spare width
  // (stretch 1).
  top->addWidget(AltimeterReadyLight, 0, Qt::AlignTop);
  top->addLayout(commands, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(CloseButton);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->addLayout(top);
  auto* rule = new QFrame(central);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  layout->addSpacing(4);
  layout->addWidget(rule);
  layout->addLayout(bottom);
  setCentralWidget(central);

  BuildMenu();
  BuildStatusBar();
  // This call starts with Peek and Poke hidden and the Calibrate and Upload items greyed until the
  // setting is applied. It dereferences the menu actions, so it must come after BuildMenu.
  ApplyPeekPoke(false);

  connect(Chirp, &QPushButton::clicked, this, &TV2_AltimeterDiagsForm::ChirpClick);
  connect(RadioTest, &QPushButton::clicked, this, &TV2_AltimeterDiagsForm::RadioTestClick);
  connect(Boomers, &QPushButton::clicked, this, &TV2_AltimeterDiagsForm::BoomersClick);
  connect(SensorTest, &QPushButton::clicked, this, &TV2_AltimeterDiagsForm::SensorTestClick);
  connect(FWVersion, &QPushButton::clicked, this, &TV2_AltimeterDiagsForm::FWVersionClick);
  connect(DownloadData, &QPushButton::clicked, this, &TV2_AltimeterDiagsForm::DownloadDataClick);
  connect(FireApogee, &QPushButton::clicked, this, &TV2_AltimeterDiagsForm::FireApogeeClick);
  connect(FireMain, &QPushButton::clicked, this, &TV2_AltimeterDiagsForm::FireMainClick);
  connect(PeekButton, &QPushButton::clicked, this, &TV2_AltimeterDiagsForm::PeekButtonClick);
  connect(PokeButton, &QPushButton::clicked, this, &TV2_AltimeterDiagsForm::PokeButtonClick);
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);

  // The peek and poke dialogs are made once, share this window's access bundle, and are parented
  // to it so they are destroyed with it.
  peekForm_ = new TV2_PeekForm(access_, this);
  pokeForm_ = new TV2_PokeForm(access_, this);

  QtAltimeterListener& listener = access_.listener;
  connect(&listener, &QtAltimeterListener::statusText, this, &TV2_AltimeterDiagsForm::ShowStatus);
  // Ready-light colours go straight to the light widget without passing through this window.
  connect(&listener, &QtAltimeterListener::readyLight, AltimeterReadyLight, &ReadyLight::SetColor);
  // The window is made on first use: what the link said before is shown.
  for (int index = 0; index < 3; ++index)
    if (!listener.LastStatusText(index).isEmpty())
      ShowStatus(index, listener.LastStatusText(index));
  // A colour is applied only if the listener has received one; otherwise the light keeps its
  // initial look.
  if (const std::optional<uint32_t> light = listener.LastReadyLight())
    AltimeterReadyLight->SetColor(*light);
}

// An index outside 0..2 is ignored, because there are only three panels.
void TV2_AltimeterDiagsForm::ShowStatus(int index, const QString& text) {
  if (index < 0 || index > 2)
    return;
  ShowValue(*statusPanels_[index], text);
  // Only the connection text can grow long, so only panel 0 triggers a refit.
  if (index == 0)
    FitConnectionPanel();
}

void TV2_AltimeterDiagsForm::BuildMenu() {
  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  Profiles1 = edit->addAction(QStringLiteral("Configure Altimeter"));
  Profiles1->setObjectName(QStringLiteral("Profiles1"));
  connect(Profiles1, &QAction::triggered, this, &TV2_AltimeterDiagsForm::Profiles1Click);

  QMenu* advanced = menuBar()->addMenu(QStringLiteral("&Advanced"));
  CalibrateAltimeter1 = advanced->addAction(QStringLiteral("Calibrate Altimeter"));
  CalibrateAltimeter1->setObjectName(QStringLiteral("CalibrateAltimeter1"));
  UploadFirmware1 = advanced->addAction(QStringLiteral("Upload Firmware"));
  UploadFirmware1->setObjectName(QStringLiteral("UploadFirmware1"));
  FillRAMs1 = advanced->addAction(QStringLiteral("Fill RAMs"));
  FillRAMs1->setObjectName(QStringLiteral("FillRAMs1"));
  FillRAMs1->setVisible(false);
  connect(CalibrateAltimeter1, &QAction::triggered, this,
          &TV2_AltimeterDiagsForm::CalibrateAltimeter1Click);
  connect(UploadFirmware1, &QAction::triggered, this,
          &TV2_AltimeterDiagsForm::UploadFirmware1Click);
  connect(FillRAMs1, &QAction::triggered, this, &TV2_AltimeterDiagsForm::FillRAMs1Click);
}

// The three labels are permanent widgets of the status bar, so showMessage never covers them.
// Their initial texts stay until ShowStatus replaces them.
void TV2_AltimeterDiagsForm::BuildStatusBar() {
  DiagStatusBar = statusBar();
  DiagStatusBar->setObjectName(QStringLiteral("DiagStatusBar"));
  DiagStatusBar->setSizeGripEnabled(false);
  const char* initial[3] = {"Status Display", "State", ""};
  const char* names[3] = {"Connection", "Link", "Link state"};
  for (int panel = 0; panel < 3; ++panel) {
    QLabel* label = new QLabel(QLatin1String(initial[panel]), DiagStatusBar);
    label->setObjectName(QStringLiteral("DiagStatusPanel%1").arg(panel));
    SetValueCaption(*label, QLatin1String(names[panel]));
    label->setContentsMargins(6, 0, 6, 0);
    statusPanels_[panel] = label;
  }
  // Room for the longest link text and state display, so neither is cut.
  auto fit = [](QLabel* label, const char* widest) {
    // A panel's minimum is the text's advance, plus both side margins of 6, plus 4 spare pixels. A
    // 100-pixel text gets 116.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QLatin1String(widest)) +
                           label->contentsMargins().left() + label->contentsMargins().right() + 4);
  };
  fit(statusPanels_[1], "No Com w/ Altimeter");
  fit(statusPanels_[2], "90-10");
  // Panel 0 has stretch 1, so spare width goes to the connection text and the other two panels
  // take none of it.
  DiagStatusBar->addPermanentWidget(statusPanels_[0], 1);
  DiagStatusBar->addPermanentWidget(statusPanels_[1]);
  DiagStatusBar->addPermanentWidget(statusPanels_[2]);
}

void TV2_AltimeterDiagsForm::FitConnectionPanel() {
  // The connection panel and the window widen to show a long device path
  // whole; the status bar does not widen its window by itself.
  QLabel* panel = statusPanels_[0];
  // With panel minimums of 300, 130 and 50, the window needs at least 520. The window's minimum
  // only ever rises, so a shorter path later leaves the window as wide as before.
  panel->setMinimumWidth(panel->fontMetrics().horizontalAdvance(panel->text()) +
                         panel->contentsMargins().left() + panel->contentsMargins().right() + 4);
  int needed = 40; // the status bar's margins and the spaces between the panels
  for (QLabel* label : statusPanels_)
    needed += label->minimumWidth();
  if (minimumWidth() < needed)
    setMinimumWidth(needed);
}

QString TV2_AltimeterDiagsForm::StatusPanelText(int panel) const {
  return statusPanels_[panel]->text();
}

void TV2_AltimeterDiagsForm::ApplyPeekPoke(bool enabled) {
  // The buttons are disabled as well as hidden, so click() on a hidden button does nothing either.
  for (QPushButton* button : {PeekButton, PokeButton}) {
    button->setEnabled(enabled);
    button->setVisible(enabled);
  }
  // These menu items stay visible but are greyed out while the setting is off.
  CalibrateAltimeter1->setEnabled(enabled);
  UploadFirmware1->setEnabled(enabled);
}

// Sends the single command byte 'z'. A result that is not ok() gets the same refusal box as a
// missing link.
void TV2_AltimeterDiagsForm::ChirpClick() {
  TVORN2* engine = access_.engine();
  if (engine == nullptr || !engine->SendCommandByte('z').ok())
    access_.TellRefusal();
}

// The one-minute radio test runs only on Yes, which is also the default button. Any other answer
// cancels it.
void TV2_AltimeterDiagsForm::RadioTestClick() {
  const MessageButton answer =
      access_.dialogs.Message({QLatin1String(kRadioTestText), QLatin1String(kRadioTestCaption),
                               MessageIcon::Question, kButtonYes | kButtonNo, kButtonYes});
  if (answer != kButtonYes)
    return;
  TVORN2* engine = access_.engine();
  if (engine == nullptr || !engine->StartRadioTest().ok())
    access_.TellRefusal();
}

void TV2_AltimeterDiagsForm::BoomersClick() {
  // This uses the link rather than only the engine, because the request flag lives in the link's
  // reply record. The flag is raised before the request and lowered again if the engine refuses,
  // so an unasked pyro reply stays off the main window.
  AltimeterLink* link = access_.link ? access_.link() : nullptr;
  if (link == nullptr) {
    access_.TellRefusal();
    return;
  }
  // The main window shows only a reply that was asked for.
  link->replies().PyroStatusRequested = true;
  if (!link->engine().RequestPyroStatus().ok()) {
    link->replies().PyroStatusRequested = false;
    access_.TellRefusal();
  }
}

// Follows the same pattern as BoomersClick, using the version-reply flag.
void TV2_AltimeterDiagsForm::FWVersionClick() {
  AltimeterLink* link = access_.link ? access_.link() : nullptr;
  if (link == nullptr) {
    access_.TellRefusal();
    return;
  }
  link->replies().VersionInfoRequested = true;
  if (!link->engine().RequestVersion().ok()) {
    link->replies().VersionInfoRequested = false;
    access_.TellRefusal();
  }
}

void TV2_AltimeterDiagsForm::SensorTestClick() {
  TVORN2* engine = access_.engine();
  if (engine == nullptr || !engine->BeginSensorStream().ok())
    access_.TellRefusal();
}

void TV2_AltimeterDiagsForm::DownloadDataClick() {
  // The main window's Download Flight Data: the progress window and the
  // main window follow the engine's download effects.
  emit downloadRequested();
}

// Under an error icon, No is the default button, so pressing Enter on the box does not fire a
// charge.
void TV2_AltimeterDiagsForm::Fire(const char* caption, char command) {
  const MessageButton answer =
      access_.dialogs.Message({QStringLiteral("Are you sure??"), QLatin1String(caption),
                               MessageIcon::Error, kButtonYes | kButtonNo, kButtonNo});
  if (answer != kButtonYes)
    return;
  TVORN2* engine = access_.engine();
  if (engine == nullptr || !engine->SendCommandByte(command).ok())
    access_.TellRefusal();
}

void TV2_AltimeterDiagsForm::FireApogeeClick() {
  // Sends command byte '1' for the apogee charge.
  Fire("Fire Apogee Boomer", '1');
}

void TV2_AltimeterDiagsForm::FireMainClick() {
  // Sends command byte '2' for the main charge.
  Fire("Fire Main Boomer", '2');
}

void TV2_AltimeterDiagsForm::PeekButtonClick() {
  // The same dialog object is shown on every press, and ShowModal blocks until it closes.
  access_.dialogs.ShowModal(*peekForm_);
}

void TV2_AltimeterDiagsForm::PokeButtonClick() {
  access_.dialogs.ShowModal(*pokeForm_);
}

void TV2_AltimeterDiagsForm::Profiles1Click() {
  emit configureRequested();
}

void TV2_AltimeterDiagsForm::CalibrateAltimeter1Click() {
  // Only emits a signal; the item is enabled only when PeekPoke is set.
  emit calibrateRequested();
}

void TV2_AltimeterDiagsForm::UploadFirmware1Click() {
  emit uploadFirmwareRequested();
}

// Without a link this action does nothing at all, unlike the other commands, which show the
// refusal box.
void TV2_AltimeterDiagsForm::FillRAMs1Click() {
  // The altimeter has no wire format for it: nothing is sent or shown.
  if (TVORN2* engine = access_.engine())
    engine->FillRams();
}

} // namespace kavro
