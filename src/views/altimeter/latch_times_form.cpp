/*
 * Builds and drives the "Change Latch Times" window: two group boxes of two edits each, a warning,
 * and Load, Save and Cancel buttons. Each show started by the program resets every edit to 0.25,
 * locks the edits and disables Save; the Security menu item unlocks them. Load and Save ask the
 * engine to read or write the four times. Once the engine accepts, they register a callback with
 * the MemoryTransactionWatch, which runs when the listener reports that the command has finished.
 * The edits are always handled in the order P1C1, P1C2, P2C1, P2C2, which is also the index order
 * of the latch-time array.
 */
#include "views/altimeter/latch_times_form.h"

#include <array>

#include <fmt/printf.h>

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "link/vorn2.h"
#include "ui/user_dialogs.h"
#include "views/altimeter/memory_transaction_watch.h"
#include "views/altimeter/settings_memory_messages.h"

namespace kavro {
namespace {

// The text every edit is reset to whenever the window is locked.
constexpr const char* kLockedTime = "0.25";

QLabel* BoldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

// One profile's two latch times, each "Channel n Latch Time [edit] seconds".
QGroupBox* ProfileBox(const QString& title, int profile, QLineEdit* (&edits)[2], QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  auto* grid = new QGridLayout(box);
  grid->setHorizontalSpacing(8);
  for (int channel = 0; channel < 2; ++channel) {
    auto* label = new QLabel(QStringLiteral("Channel %1 Latch Time").arg(channel + 1), box);
    auto* edit = new QLineEdit(QLatin1String(kLockedTime), box);
    edit->setAccessibleName(
        QStringLiteral("Profile %1 channel %2 latch time, seconds").arg(profile).arg(channel + 1));
    // Wide enough for "0000.00" in the edit's font, plus 18 pixels for the frame and margins.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000.00")) + 18);
    label->setBuddy(edit);
    grid->addWidget(label, channel, 0);
    grid->addWidget(edit, channel, 1);
    grid->addWidget(new QLabel(QStringLiteral("seconds"), box), channel, 2);
    edits[channel] = edit;
  }
  // The empty fourth column takes all spare width, keeping the label, edit and "seconds" columns
  // packed to the left.
  grid->setColumnStretch(3, 1);
  return box;
}

} // namespace

TV2_LatchTimesForm::TV2_LatchTimesForm(const AltimeterAccess& access, QWidget* parent)
    : QMainWindow(parent), access_(access), dialogs_(access.dialogs),
      watch_(new MemoryTransactionWatch(access.listener, this)) {
  setObjectName(QStringLiteral("V2_LatchTimesForm"));
  setWindowTitle(QStringLiteral("Change Latch Times"));
  BuildMenu();
  setCentralWidget(BuildContents());
}

void TV2_LatchTimesForm::BuildMenu() {
  QMenu* security = menuBar()->addMenu(QStringLiteral("Security"));
  EnableDataEntry1 = security->addAction(QStringLiteral("Enable Data Entry"));
  EnableDataEntry1->setCheckable(true);
  connect(EnableDataEntry1, &QAction::triggered, this, &TV2_LatchTimesForm::EnableDataEntry1Click);
  // A screen reader may set the check mark instead of triggering the item.
  connect(EnableDataEntry1, &QAction::toggled, this, [this](bool checked) {
    if (checked)
      EnableDataEntry1Click();
  });
}

QWidget* TV2_LatchTimesForm::BuildContents() {
  auto* contents = new QWidget(this);
  // Zeroed first and then filled by ProfileBox, so the four members are set only after both boxes
  // exist.
  QLineEdit* profile1[2] = {};
  QLineEdit* profile2[2] = {};
  auto* boxes = new QHBoxLayout;
  boxes->setSpacing(12);
  boxes->addWidget(ProfileBox(QStringLiteral("Profile 1  (DIP SW 1 ON)"), 1, profile1, contents));
  boxes->addWidget(ProfileBox(QStringLiteral("Profile 2  (DIP SW 1 OFF)"), 2, profile2, contents));
  P1C1Edit = profile1[0];
  P1C2Edit = profile1[1];
  P2C1Edit = profile2[0];
  P2C2Edit = profile2[1];

  auto* warning = new QLabel(
      QStringLiteral("Changing latch times could damage your VORN. Be sure the power you will "
                     "dissipate through the output FETs is within the specs of the NDS8936 for "
                     "both amplitude and duration!! Changing the latch times will void your "
                     "warranty."),
      contents);
  warning->setWordWrap(true);

  LoadBtn = new QPushButton(QStringLiteral("Load from VORN"), contents);
  SaveBtn = new QPushButton(QStringLiteral("Save to VORN"), contents);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), contents);
  LoadBtn->setAccessibleName(QStringLiteral("Load the latch times from VORN"));
  SaveBtn->setAccessibleName(QStringLiteral("Save the latch times to VORN"));
  CancelBtn->setShortcut(QKeySequence(Qt::Key_Escape));
  connect(LoadBtn, &QPushButton::clicked, this, &TV2_LatchTimesForm::LoadBtnClick);
  connect(SaveBtn, &QPushButton::clicked, this, &TV2_LatchTimesForm::SaveBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &TV2_LatchTimesForm::CancelBtnClick);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* button : {LoadBtn, SaveBtn, CancelBtn})
    buttons->addWidget(button);

  auto* layout = new QVBoxLayout(contents);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->setSpacing(10);
  layout->addWidget(BoldLabel(
      QStringLiteral("Latch Time options are available with VORN firmware 1.7 only."), contents));
  layout->addLayout(boxes);
  layout->addWidget(BoldLabel(QStringLiteral("Important notes:"), contents));
  layout->addWidget(warning);
  layout->addStretch();
  layout->addLayout(buttons);
  return contents;
}

void TV2_LatchTimesForm::showEvent(QShowEvent* event) {
  // Shown by the program, not restored by the window system.
  if (!event->spontaneous())
    FormShow();
  QMainWindow::showEvent(event);
}

void TV2_LatchTimesForm::FormShow() {
  // Unchecking emits toggled(false), which the lambda ignores, so locking never calls the unlock
  // handler.
  EnableDataEntry1->setChecked(false);
  for (QLineEdit* edit : {P1C1Edit, P1C2Edit, P2C1Edit, P2C2Edit}) {
    edit->setText(QLatin1String(kLockedTime));
    edit->setEnabled(false);
  }
  LoadBtn->setEnabled(true);
  // Loading stays possible while the window is locked. Saving needs the window to be unlocked
  // first.
  SaveBtn->setEnabled(false);
}

void TV2_LatchTimesForm::EnableDataEntry1Click() {
  // The item only ever unlocks; showing the window again locks.
  EnableDataEntry1->setChecked(true);
  for (QLineEdit* edit : {P1C1Edit, P1C2Edit, P2C1Edit, P2C2Edit})
    edit->setEnabled(true);
  LoadBtn->setEnabled(true);
  SaveBtn->setEnabled(true);
}

bool TV2_LatchTimesForm::TransactionPending() const {
  return watch_->Pending();
}

// A load or save that the link refuses stays silent, unlike those of the
// configuration window.
void TV2_LatchTimesForm::LoadBtnClick() {
  TVORN2* altimeter = access_.engine();
  // With no engine, or a read the engine refuses, nothing is registered, so the watch only ever
  // waits for commands that actually went out.
  if (altimeter == nullptr || !altimeter->ReadLatchTimes().ok())
    return;
  // Registered only after the engine has accepted the read. This keeps the watch's queue in the
  // same order as the commands the link will finish.
  watch_->Expect(LinkState::ReadingLatchTimes,
                 [this](const TransactionOutcome& read) { LoadFinished(read); });
}

void TV2_LatchTimesForm::SaveBtnClick() {
  std::array<float, 4> seconds{};
  const QLineEdit* edits[4] = {P1C1Edit, P1C2Edit, P2C1Edit, P2C2Edit};
  // Each edit's text is converted with LeadingReal and narrowed to float. The array index follows
  // the edit order P1C1, P1C2, P2C1, P2C2.
  for (size_t i = 0; i < seconds.size(); ++i)
    seconds[i] = static_cast<float>(LeadingReal(edits[i]->text().toStdString()));
  TVORN2* altimeter = access_.engine();
  if (altimeter == nullptr || !altimeter->WriteLatchTimes(seconds).ok())
    return;
  watch_->Expect(LinkState::WritingLatchTimes,
                 [this](const TransactionOutcome& write) { SaveFinished(write); });
}

void TV2_LatchTimesForm::CancelBtnClick() {
  close();
}

void TV2_LatchTimesForm::LoadFinished(const TransactionOutcome& read) {
  // A non-empty text means the read went wrong. It is shown under the load caption, and the edits
  // keep what they had.
  const QString problem =
      ReadProblemText(QStringLiteral("the latch times"), read, kLatchTimesAddress, 8);
  if (!problem.isEmpty()) {
    dialogs_.Tell(problem, QLatin1String(kLoadCaption), MessageIcon::Exclamation);
    return;
  }
  // An outcome with no problem and no latch times leaves the edits as they are, with no message.
  if (!read.latchTimes)
    return;
  QLineEdit* edits[4] = {P1C1Edit, P1C2Edit, P2C1Edit, P2C2Edit};
  for (size_t i = 0; i < 4; ++i)
    edits[i]->setText(
        QString::fromStdString(fmt::sprintf("%.2f", static_cast<double>((*read.latchTimes)[i]))));
}

void TV2_LatchTimesForm::SaveFinished(const TransactionOutcome& write) {
  // A save with no problem gives no message at all.
  const QString problem = WriteProblemText(QStringLiteral("the latch times"), write);
  if (!problem.isEmpty())
    dialogs_.Tell(problem, QLatin1String(kSaveCaption), MessageIcon::Exclamation);
}

} // namespace kavro
