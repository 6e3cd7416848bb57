/*
 * Runs the three-position calibration dialogue, then stores its result in the altimeter.
 * CalibrateAltimeter1Click resets and starts the engine's sampling. TaskTimerStep, called
 * repeatedly, opens the form, follows CalSampleCount up to kCalibrationFrames and moves
 * dialogueStep_ from 1 to 3, while Button1Click steps the engine at each GO. After the third
 * position, ShowResults computes the result and, if accepted, StartStoring waits for a Ready link,
 * writes six byte pairs and counts the write answers until FinishStoring reports. OnPortClosed
 * ends whichever phase is running and enables the windows the dialogue disabled.
 */
#include "views/altimeter/calibration_procedure.h"

#include <QProgressBar>
#include <QPushButton>

#include "link/altimeter_link.h"
#include "link/calibration.h"
#include "ui/qt_altimeter_listener.h"
#include "ui/user_dialogs.h"
#include "views/altimeter/altimeter_calibration_form.h"
#include "views/altimeter/calibration_results_form.h"

namespace kavro {
namespace {

constexpr const char* kPortClosedDuringCalibrationText =
    "The altimeter's port closed during the calibration.\nNothing was stored. Select the COM port, "
    "then calibrate again.";
// %1 is the count of confirmed bytes: answers minus refused writes, or 0 when there was no link to
// write to.
constexpr const char* kPortClosedBeforeStoredText =
    "The altimeter's port closed before the calibration was stored:\n%1 of the 6 bytes were "
    "confirmed.\nSelect the COM port, then calibrate again.";

} // namespace

CalibrationProcedure::CalibrationProcedure(const AltimeterAccess& access, QObject* parent)
    : QObject(parent), link_(access.link), dialogs_(access.dialogs),
      calibrationForm_(std::make_unique<TV2_AltimeterCalibrationForm>()),
      resultsForm_(std::make_unique<TV2_CalibrationResultsForm>()) {
  connect(calibrationForm_.get(), &TV2_AltimeterCalibrationForm::Button1Click, this,
          &CalibrationProcedure::Button1Click);
  connect(&access.listener, &QtAltimeterListener::linkState, this,
          &CalibrationProcedure::OnLinkState);
  connect(&access.listener, &QtAltimeterListener::memoryWriteAnswered, this,
          &CalibrationProcedure::OnWriteAnswered);
  connect(&access.listener, &QtAltimeterListener::portClosed, this,
          &CalibrationProcedure::OnPortClosed);
}

CalibrationProcedure::~CalibrationProcedure() = default;

// Kept as QPointer, so a window deleted later is skipped by SetWindowsEnabled rather than touched.
void CalibrationProcedure::SetWindowsToDisable(const QList<QWidget*>& windows) {
  windows_.clear();
  for (QWidget* window : windows)
    windows_.append(window);
}

// Null when there is no link provider or it gives no link; every caller checks.
TVORN2* CalibrationProcedure::Altimeter() const {
  AltimeterLink* link = link_ ? link_() : nullptr;
  return link ? &link->engine() : nullptr;
}

// windowsDisabled_ lets OnPortClosed tell that a dialogue still holds the windows disabled.
void CalibrationProcedure::SetWindowsEnabled(bool enabled) {
  windowsDisabled_ = !enabled;
  for (const QPointer<QWidget>& window : windows_)
    if (window)
      window->setEnabled(enabled);
}

void CalibrationProcedure::CalibrateAltimeter1Click() {
  TVORN2* altimeter = Altimeter();
  const auto refuse = [this] {
    dialogs_.Tell(QLatin1String(TVORN2::kRefusalText), QLatin1String(TVORN2::kRefusalCaption));
  };
  // refuse returns void, so return refuse() tells the user and ends the method.
  if (altimeter == nullptr || !altimeter->IsReady())
    return refuse();
  const MessageButton answer =
      dialogs_.Message({QLatin1String(kCalibrationWarning), QLatin1String(kCalibrationCaption),
                        MessageIcon::Exclamation, kButtonOk | kButtonCancel, kButtonCancel});
  if (answer != kButtonOk)
    return;
  // The link may have changed while the warning was up (a hang-up); the
  // dialogue must not start on a link that cannot stream.
  if (!altimeter->IsReady())
    return refuse();
  // The count and sums are zeroed before the first CalibrationStep; setting CalibrationActive
  // afterwards is what lets the next TaskTimerStep open the form while dialogueStep_ is 0.
  altimeter->CalSampleCount = 0;
  altimeter->CalibrationActive = false;
  for (auto& sum : altimeter->CalSums)
    sum = 0;
  altimeter->CalibrationStep();
  altimeter->CalibrationActive = true;
}

void CalibrationProcedure::Button1Click() {
  TVORN2* altimeter = Altimeter();
  // With dialogueStep_ 0 the form has not been opened yet, so a click is ignored.
  if (altimeter == nullptr || !altimeter->CalibrationActive || dialogueStep_ == 0)
    return;
  // Disabled until the task timer has seen this position's 64th frame, so
  // each position is summed exactly once.
  calibrationForm_->Button1->setEnabled(false);
  altimeter->CalibrationStep();
}

void CalibrationProcedure::TaskTimerStep() {
  TVORN2* altimeter = Altimeter();
  if (altimeter == nullptr || !altimeter->CalibrationActive)
    return;
  TV2_AltimeterCalibrationForm& form = *calibrationForm_;
  // First tick after activation: set up the form, disable the other windows and ask for the first
  // position.
  if (dialogueStep_ == 0) {
    form.ProgressBar1->setMaximum(TVORN2::kCalibrationFrames);
    form.ProgressBar1->setValue(0);
    form.Button1->setEnabled(false);
    form.Button1->setText(QStringLiteral("GO!"));
    form.show();
    form.raise();
    form.activateWindow();
    SetWindowsEnabled(false);
    form.AskForPosition(QLatin1String(kCalibrationPositionTexts[0]));
    dialogueStep_ = 1;
    return;
  }
  const int32_t count = altimeter->CalSampleCount;
  form.ProgressBar1->setValue(count);
  // Until CalSampleCount reaches kCalibrationFrames only the progress bar moves.
  if (count < TVORN2::kCalibrationFrames)
    return;
  // At step 3 the third position is complete.
  if (dialogueStep_ == 3)
    return ShowResults(*altimeter);
  // The engine no longer counts: the link is Idle until the next GO.
  altimeter->CalSampleCount = 0;
  // Step 1 asks for text 1 and becomes 2, step 2 asks for text 2 and becomes 3, so texts 0 to 2
  // are each used once.
  form.AskForPosition(QLatin1String(kCalibrationPositionTexts[static_cast<size_t>(dialogueStep_)]));
  ++dialogueStep_;
}

void CalibrationProcedure::ShowResults(TVORN2& altimeter) {
  calibrationForm_->hide();
  const CalibrationResults results =
      ComputeCalibration(altimeter.CalSums[0], altimeter.CalSums[1], altimeter.CalSums[2]);
  resultsForm_->SetResults(QString::fromStdString(results.text));
  // Cleared before the modal results so a TaskTimerStep during it returns at once; showingResults_
  // makes OnPortClosed wait for the answer.
  altimeter.CalibrationActive = false;
  dialogueStep_ = 0;
  showingResults_ = true;
  const int answer = dialogs_.ShowModal(*resultsForm_);
  showingResults_ = false;
  // Only an accepted result is stored; either way the windows are enabled again.
  if (answer == QDialog::Accepted)
    StartStoring(results.bytes);
  SetWindowsEnabled(true);
}

void CalibrationProcedure::StartStoring(const std::array<std::pair<uint8_t, uint8_t>, 6>& bytes) {
  AltimeterLink* link = link_ ? link_() : nullptr;
  // Without a connected link nothing is written, and the user is told 0 of the 6 bytes were
  // confirmed.
  if (link == nullptr || !link->IsConnected()) {
    dialogs_.Tell(QString::fromLatin1(kPortClosedBeforeStoredText).arg(0),
                  QLatin1String(kCalibrationCaption), MessageIcon::Exclamation);
    return;
  }
  storeBytes_ = bytes;
  // The counts start again, so they describe only this store.
  answers_ = 0;
  refused_.clear();
  store_ = Store::WaitingForReady;
  // The sensor frames still run and the link is Idle: a link-up ends the
  // frames and brings the prompt back, as selecting the port again does.
  link->engine().LinkUp(1);
}

void CalibrationProcedure::OnLinkState(LinkState state) {
  // Acts only while waiting, and only on Ready; every other state is ignored.
  if (store_ != Store::WaitingForReady || state != LinkState::Ready)
    return;
  TVORN2* altimeter = Altimeter();
  // Refused when the link has moved on since this state was reported; the
  // next Ready tries again.
  if (altimeter != nullptr && altimeter->WriteMemoryBytes(storeBytes_).ok())
    store_ = Store::Writing;
}

void CalibrationProcedure::OnWriteAnswered(int address, bool matched) {
  if (store_ != Store::Writing)
    return;
  // Every answer counts towards the six, matched or not; each unmatched address is kept for the
  // report.
  ++answers_;
  if (!matched)
    refused_.push_back(static_cast<uint8_t>(address));
  if (answers_ == static_cast<int>(storeBytes_.size()))
    FinishStoring();
}

void CalibrationProcedure::FinishStoring() {
  // Reset before telling, so any later write answer is ignored.
  store_ = Store::None;
  if (refused_.empty())
    dialogs_.Tell(QLatin1String(kCalibrationStoredText), QLatin1String(kCalibrationCaption),
                  MessageIcon::Information);
  else
    dialogs_.Tell(QString::fromStdString(CalibrationRefusedText(refused_)),
                  QLatin1String(kCalibrationCaption), MessageIcon::Exclamation);
}

void CalibrationProcedure::OnPortClosed() {
  // The answer to the results decides: "&Yes" finds the port closed.
  if (showingResults_)
    return;
  // While waiting or writing, reports how many bytes were confirmed; 4 answers with 1 refused
  // gives "3 of the 6".
  if (store_ != Store::None) {
    store_ = Store::None;
    dialogs_.Tell(QString::fromLatin1(kPortClosedBeforeStoredText)
                      .arg(answers_ - static_cast<int>(refused_.size())),
                  QLatin1String(kCalibrationCaption), MessageIcon::Exclamation);
    return;
  }
  TVORN2* altimeter = Altimeter();
  // Any of the three signs means a dialogue is running; otherwise a closed port needs nothing
  // here.
  const bool running =
      windowsDisabled_ || dialogueStep_ != 0 || (altimeter && altimeter->CalibrationActive);
  if (!running)
    return;
  // Cancels the engine's calibration, then resets the step, hides the form and enables the windows
  // before telling the user.
  if (altimeter != nullptr)
    altimeter->CancelCalibration();
  dialogueStep_ = 0;
  calibrationForm_->hide();
  SetWindowsEnabled(true);
  dialogs_.Tell(QLatin1String(kPortClosedDuringCalibrationText), QLatin1String(kCalibrationCaption),
                MessageIcon::Exclamation);
}

} // namespace kavro
