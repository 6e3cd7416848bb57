// The configuration window's pages and menu; its commands are in
// altimeter_options_commands.cpp.
#include "views/altimeter/altimeter_options_form.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "link/profile_codec.h"
#include "views/altimeter/arrow_buttons.h"
#include "views/altimeter/latch_times_form.h"
#include "views/altimeter/memory_transaction_watch.h"
#include "views/value_label.h"

namespace kavro {
namespace {

// A position in this list is the trigger's combo box index: TriggerList takes its initial value as
// an index here, so kApogee and kAltitudeDown must be the positions of "Apogee" and "Altitude DN".
const char* const kTriggerNames[] = {"Launch", "MECO", "Apogee", "Altitude DN", "Altitude UP"};

QLabel* Heading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.15);
  label->setFont(font);
  return label;
}

// The width is fixed to the advance of the widest expected text plus 18 pixels for frame and
// margins, so the field does not grow with the layout; "0000000" gives room for seven digits.
QLineEdit* NumberEdit(const QString& text, const QString& name, const QString& widest,
                      QWidget* parent) {
  auto* edit = new QLineEdit(text, parent);
  edit->setAccessibleName(name);
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(widest) + 18);
  return edit;
}

// One item per kSampleRates entry, in that order, so the current index is a position in
// kSampleRates; the list starts at index 0 because adding the first item selects it.
QComboBox* RateList(const QString& name, QWidget* parent) {
  auto* list = new QComboBox(parent);
  for (int32_t rate : kSampleRates)
    list->addItem(QString::number(rate));
  list->setAccessibleName(name);
  return list;
}

// setCurrentIndex runs before the caller connects currentIndexChanged, so choosing the initial
// trigger calls no slot.
QComboBox* TriggerList(int initial, const QString& name, QWidget* parent) {
  auto* list = new QComboBox(parent);
  for (const char* trigger : kTriggerNames)
    list->addItem(QLatin1String(trigger));
  list->setCurrentIndex(initial);
  list->setAccessibleName(name);
  return list;
}

// The accessible name can differ from the visible text, so the identical "Load from VORN" buttons
// of the three pages stay distinguishable to a screen reader.
QPushButton* Button(const QString& text, const QString& name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setAccessibleName(name);
  return button;
}

// A "Load from VORN" / "Save to VORN" row at the foot of a page.
QHBoxLayout* ButtonRow(QPushButton* first, QPushButton* second) {
  auto* row = new QHBoxLayout;
  // The stretch comes first so both buttons sit at the right edge, Load before Save.
  row->addStretch();
  row->addWidget(first);
  row->addWidget(second);
  return row;
}

// "[list] Samples/Second (82 Seconds)" under a rate heading.
QGroupBox* RateBox(const QString& title, QComboBox* list, QLabel* time, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  auto* row = new QHBoxLayout(box);
  auto* unit = new QLabel(QStringLiteral("Samples/Second"), box);
  // The unit label names the list; the time label is kept by the caller so it can be changed when
  // the rate changes.
  unit->setBuddy(list);
  row->addWidget(list);
  row->addWidget(unit);
  row->addSpacing(12);
  row->addWidget(time);
  row->addStretch();
  return box;
}

// The same margins and spacing for all three pages.
QVBoxLayout* PageLayout(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->setSpacing(10);
  return layout;
}

// Keeps a hidden altitude's room, so that the row does not jump.
void KeepRoomWhenHidden(QWidget* widget) {
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
}

} // namespace

// watch_ is created with this window as parent, so it is deleted with the window; the menu comes
// first, then the three pages in tab order.
TV2_AltimeterOptionsForm::TV2_AltimeterOptionsForm(const AltimeterAccess& access, QPrinter& printer,
                                                   QWidget* parent)
    : QMainWindow(parent), access_(access), dialogs_(access.dialogs), printer_(printer),
      watch_(new MemoryTransactionWatch(access.listener, this)) {
  setObjectName(QStringLiteral("V2_AltimeterOptionsForm"));
  setWindowTitle(QStringLiteral("Altimeter Configuration"));
  BuildMenu();

  PageControl = new QTabWidget(this);
  PageControl->setAccessibleName(QStringLiteral("Configuration pages"));
  Profile1Page = BuildProfile1Page();
  Profile2Page = BuildProfile2Page();
  TelemetryPage = BuildTelemetryPage();
  PageControl->addTab(Profile1Page, QStringLiteral("Profile 1"));
  PageControl->addTab(Profile2Page, QStringLiteral("Profile 2"));
  PageControl->addTab(TelemetryPage, QStringLiteral("Telemetry"));
  // The Telemetry page opens first although it is the last tab.
  PageControl->setCurrentWidget(TelemetryPage);
  setCentralWidget(PageControl);

  // Created after the pages, so any slot called while the pages are built, such as the two mode
  // handlers in BuildProfile2Page, runs before latchTimes_ is set; LatchTimesForm and
  // TransactionPending dereference it without a check.
  latchTimes_ = new TV2_LatchTimesForm(access_, this);
}

void TV2_AltimeterOptionsForm::BuildMenu() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
  Print1 = file->addAction(QStringLiteral("Print"));
  Close1 = file->addAction(QStringLiteral("Close"));
  QMenu* advanced = menuBar()->addMenu(QStringLiteral("Advanced Options"));
  LatchTime1 = advanced->addAction(QStringLiteral("Latch Time"));
  connect(Print1, &QAction::triggered, this, &TV2_AltimeterOptionsForm::Print1Click);
  connect(Close1, &QAction::triggered, this, &TV2_AltimeterOptionsForm::Close1Click);
  connect(LatchTime1, &QAction::triggered, this, &TV2_AltimeterOptionsForm::LatchTime1Click);
}

// On this page the channel texts are fixed labels; only the main altitude and the sampling rate
// can be edited.
QWidget* TV2_AltimeterOptionsForm::BuildProfile1Page() {
  auto* page = new QWidget;
  QVBoxLayout* layout = PageLayout(page);
  layout->addWidget(Heading(QStringLiteral("Profile 1  (DIP SW 1 ON)"), page));

  auto* apogee = new QGroupBox(QStringLiteral("Channel 1 - (Apogee)"), page);
  auto* apogeeRow = new QHBoxLayout(apogee);
  apogeeRow->addWidget(new QLabel(QStringLiteral("will fire 0.0 seconds after Apogee"), apogee));
  apogeeRow->addStretch();
  layout->addWidget(apogee);

  auto* main = new QGroupBox(QStringLiteral("Channel 2 - (Main)"), page);
  auto* mainRow = new QHBoxLayout(main);
  auto* mainText =
      new QLabel(QStringLiteral("will fire 0.0 seconds after Altitude coming DOWN"), main);
  // Starts at 800 feet, wide enough for seven digits.
  MainAlt1Edit = NumberEdit(QStringLiteral("800"), QStringLiteral("Profile 1 main altitude, feet"),
                            QStringLiteral("0000000"), main);
  // The buddy ties the sentence before the field to it for screen readers.
  mainText->setBuddy(MainAlt1Edit);
  mainRow->addWidget(mainText);
  mainRow->addWidget(MainAlt1Edit);
  mainRow->addWidget(new QLabel(QStringLiteral("feet"), main));
  mainRow->addStretch();
  layout->addWidget(main);

  Sampling1ComboBox = RateList(QStringLiteral("Profile 1 sampling rate, samples per second"), page);
  // Starts with the first recording-time text, the one at index 0 where the rate list starts.
  SampleTimeLabel1 = new QLabel(QLatin1String(kRecordingTimeTexts[0]), page);
  layout->addWidget(
      RateBox(QStringLiteral("Sampling Rate"), Sampling1ComboBox, SampleTimeLabel1, page));
  // Connected after the list is filled, so adding the items calls no slot.
  connect(Sampling1ComboBox, &QComboBox::currentIndexChanged, this,
          &TV2_AltimeterOptionsForm::Sampling1ComboBoxChange);

  layout->addStretch();
  LoadP1Btn =
      Button(QStringLiteral("Load from VORN"), QStringLiteral("Load profile 1 from VORN"), page);
  SaveP1Btn =
      Button(QStringLiteral("Save to VORN"), QStringLiteral("Save profile 1 to VORN"), page);
  layout->addLayout(ButtonRow(LoadP1Btn, SaveP1Btn));
  connect(LoadP1Btn, &QPushButton::clicked, this, &TV2_AltimeterOptionsForm::LoadP1BtnClick);
  connect(SaveP1Btn, &QPushButton::clicked, this, &TV2_AltimeterOptionsForm::SaveP1BtnClick);
  return page;
}

QWidget* TV2_AltimeterOptionsForm::BuildProfile2Page() {
  auto* page = new QWidget;
  QVBoxLayout* layout = PageLayout(page);
  layout->addWidget(Heading(QStringLiteral("Profile 2  (DIP SW 1 OFF)"), page));

  // The reference fields bind to the form's own member pointers, so assigning c.delay and the rest
  // in the loop below sets ApogeeDelayEdit, MainDelayEdit and the others; the struct lives only
  // inside this function.
  struct Channel {
    const char* title;
    const char* name; // for accessible names
    int trigger;
    const char* altitude;
    QLineEdit*& delay;
    ArrowButtons*& spin;
    QComboBox*& mode;
    QLineEdit*& altitudeEdit;
    QLabel*& feet;
  };
  // Channel 1 starts on Apogee with 1000 feet, channel 2 on Altitude DN with 800 feet.
  Channel channels[] = {
      {"Channel 1 - (Apogee)", "Channel 1", kApogee, "1000", ApogeeDelayEdit, ApogeeDelaySpinButton,
       ApogeeModeComboBox, ApogeeAltEdit, ApogeeFeetLabel},
      {"Channel 2 - (Main)", "Channel 2", kAltitudeDown, "800", MainDelayEdit, MainDelaySpinButton,
       MainModeComboBox, MainAltEdit, MainFeetLabel},
  };
  for (Channel& c : channels) {
    const QString name = QLatin1String(c.name);
    auto* box = new QGroupBox(QLatin1String(c.title), page);
    auto* row = new QHBoxLayout(box);
    row->setSpacing(6);
    auto* willFire = new QLabel(QStringLiteral("will fire"), box);
    c.delay = NumberEdit(QStringLiteral("0.0"), name + QStringLiteral(" delay, seconds"),
                         QStringLiteral("0000.000"), box);
    // Routes this field's events through eventFilter, where Up and Down step the delay.
    c.delay->installEventFilter(this);
    willFire->setBuddy(c.delay);
    // The lowered name gives, for example, "Increase channel 1 delay by 0.1 second".
    c.spin = new ArrowButtons(
        QStringLiteral("Increase ") + name.toLower() + QStringLiteral(" delay by 0.1 second"),
        QStringLiteral("Decrease ") + name.toLower() + QStringLiteral(" delay by 0.1 second"), box);
    // Two stacked arrows fit the height of the delay field beside them.
    c.spin->setFixedHeight(c.delay->sizeHint().height());
    auto* after = new QLabel(QStringLiteral("seconds after"), box);
    c.mode = TriggerList(c.trigger, name + QStringLiteral(" trigger"), box);
    after->setBuddy(c.mode);
    c.altitudeEdit = NumberEdit(QLatin1String(c.altitude), name + QStringLiteral(" altitude, feet"),
                                QStringLiteral("0000000"), box);
    c.feet = new QLabel(QStringLiteral("feet"), box);
    c.feet->setBuddy(c.altitudeEdit);
    // Only the altitude field and its feet label keep their room when hidden; the rest of the row
    // keeps its place.
    KeepRoomWhenHidden(c.altitudeEdit);
    KeepRoomWhenHidden(c.feet);
    row->addWidget(willFire);
    row->addWidget(c.delay);
    row->addWidget(c.spin);
    row->addSpacing(4);
    row->addWidget(after);
    row->addWidget(c.mode);
    row->addWidget(c.altitudeEdit);
    row->addWidget(c.feet);
    row->addStretch();
    layout->addWidget(box);
  }
  // Connected only after the loop, because the member pointers are set inside it.
  connect(ApogeeDelaySpinButton, &ArrowButtons::upClicked, this,
          &TV2_AltimeterOptionsForm::ApogeeDelaySpinButtonUpClick);
  connect(ApogeeDelaySpinButton, &ArrowButtons::downClicked, this,
          &TV2_AltimeterOptionsForm::ApogeeDelaySpinButtonDownClick);
  connect(MainDelaySpinButton, &ArrowButtons::upClicked, this,
          &TV2_AltimeterOptionsForm::MainDelaySpinButtonUpClick);
  connect(MainDelaySpinButton, &ArrowButtons::downClicked, this,
          &TV2_AltimeterOptionsForm::MainDelaySpinButtonDownClick);
  connect(ApogeeModeComboBox, &QComboBox::currentIndexChanged, this,
          &TV2_AltimeterOptionsForm::ApogeeModeComboBoxChange);
  connect(MainModeComboBox, &QComboBox::currentIndexChanged, this,
          &TV2_AltimeterOptionsForm::MainModeComboBoxChange);
  // Called once by hand because the starting trigger was set before these connections and so
  // emitted nothing; whatever each handler does for a trigger applies to the starting one too.
  ApogeeModeComboBoxChange();
  MainModeComboBoxChange();

  // Built like profile 1's rate box, but titled Recording Rate.
  Sampling2ComboBox =
      RateList(QStringLiteral("Profile 2 recording rate, samples per second"), page);
  SampleTimeLabel2 = new QLabel(QLatin1String(kRecordingTimeTexts[0]), page);
  layout->addWidget(
      RateBox(QStringLiteral("Recording Rate"), Sampling2ComboBox, SampleTimeLabel2, page));
  connect(Sampling2ComboBox, &QComboBox::currentIndexChanged, this,
          &TV2_AltimeterOptionsForm::Sampling2ComboBoxChange);

  layout->addStretch();
  LoadP2Btn =
      Button(QStringLiteral("Load from VORN"), QStringLiteral("Load profile 2 from VORN"), page);
  SaveP2Btn =
      Button(QStringLiteral("Save to VORN"), QStringLiteral("Save profile 2 to VORN"), page);
  layout->addLayout(ButtonRow(LoadP2Btn, SaveP2Btn));
  connect(LoadP2Btn, &QPushButton::clicked, this, &TV2_AltimeterOptionsForm::LoadP2BtnClick);
  connect(SaveP2Btn, &QPushButton::clicked, this, &TV2_AltimeterOptionsForm::SaveP2BtnClick);
  return page;
}

// The label shows the channel and the arrow pair moves it; the position itself is kept in
// telemPosition_.
QWidget* TV2_AltimeterOptionsForm::BuildTelemetryPage() {
  auto* page = new QWidget;
  QVBoxLayout* layout = PageLayout(page);
  auto* box = new QGroupBox(QStringLiteral("Select Telemetry Channel"), page);
  auto* row = new QHBoxLayout(box);
  row->setSpacing(0);
  // Shows 0, matching telemPosition_'s starting value.
  TelemChannelLabel = new QLabel(QStringLiteral("0"), box);
  SetValueCaption(*TelemChannelLabel, QStringLiteral("Telemetry channel"));
  TelemChannelLabel->setFrameShape(QFrame::StyledPanel);
  TelemChannelLabel->setAlignment(Qt::AlignCenter);
  QFont big = TelemChannelLabel->font();
  big.setPointSizeF(big.pointSizeF() * 1.4);
  TelemChannelLabel->setFont(big);
  // Sized like a spin box, with the arrows the height of the number.
  const QFontMetrics metrics = TelemChannelLabel->fontMetrics();
  // Two digits plus 28 pixels wide, one line plus 12 high; with 10-pixel digits and a 16-pixel
  // line that is 48 by 28 pixels.
  TelemChannelLabel->setFixedSize(metrics.horizontalAdvance(QStringLiteral("00")) + 28,
                                  metrics.height() + 12);
  SelectTelemChannelUpDown = new ArrowButtons(QStringLiteral("Next telemetry channel"),
                                              QStringLiteral("Previous telemetry channel"), box);
  // height() already holds the fixed height set just above, so the arrows match the label exactly.
  SelectTelemChannelUpDown->setFixedHeight(TelemChannelLabel->height());
  row->addWidget(TelemChannelLabel);
  row->addWidget(SelectTelemChannelUpDown);
  row->addStretch();
  layout->addWidget(box);
  // The position one past or one before telemPosition_ is passed as asked; no bounds are applied
  // here.
  connect(SelectTelemChannelUpDown, &ArrowButtons::upClicked, this,
          [this] { SelectTelemChannelUpDownChanging(telemPosition_ + 1); });
  connect(SelectTelemChannelUpDown, &ArrowButtons::downClicked, this,
          [this] { SelectTelemChannelUpDownChanging(telemPosition_ - 1); });

  layout->addStretch();
  // Load before Save, in the same places as on the profile pages.
  LoadTelemChannelBitBtn = Button(QStringLiteral("Load from VORN"),
                                  QStringLiteral("Load the telemetry channel from VORN"), page);
  SaveTelemChannelBitBtn = Button(QStringLiteral("Save to VORN"),
                                  QStringLiteral("Save the telemetry channel to VORN"), page);
  layout->addLayout(ButtonRow(LoadTelemChannelBitBtn, SaveTelemChannelBitBtn));
  connect(SaveTelemChannelBitBtn, &QPushButton::clicked, this,
          &TV2_AltimeterOptionsForm::SaveTelemChannelBitBtnClick);
  connect(LoadTelemChannelBitBtn, &QPushButton::clicked, this,
          &TV2_AltimeterOptionsForm::LoadTelemChannelBitBtnClick);
  return page;
}

// Only key presses on the two delay fields are handled; every other event, and every other key,
// goes on to QMainWindow.
bool TV2_AltimeterOptionsForm::eventFilter(QObject* watched, QEvent* event) {
  // The arrow keys step a delay as its spin button does.
  if (event->type() == QEvent::KeyPress &&
      (watched == ApogeeDelayEdit || watched == MainDelayEdit)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Only the two delay fields reach here, so any field other than the apogee one is the main
    // one.
    const bool apogee = watched == ApogeeDelayEdit;
    if (key == Qt::Key_Up) {
      apogee ? ApogeeDelaySpinButtonUpClick() : MainDelaySpinButtonUpClick();
      // Returning true consumes the key, so the field does not handle it as well.
      return true;
    }
    if (key == Qt::Key_Down) {
      apogee ? ApogeeDelaySpinButtonDownClick() : MainDelaySpinButtonDownClick();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// Pending when either this window's watch or the latch times form has an unfinished load or save.
bool TV2_AltimeterOptionsForm::TransactionPending() const {
  return watch_->Pending() || latchTimes_->TransactionPending();
}

} // namespace kavro
