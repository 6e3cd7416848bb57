// What the configuration window's controls do: the field rules, and the
// loads and saves through the altimeter's settings memory.
#include <algorithm>
#include <cmath>
#include <iterator>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QStatusBar>

#include "link/vorn2.h"
#include "ui/common_texts.h"
#include "ui/user_dialogs.h"
#include "views/altimeter/altimeter_options_form.h"
#include "views/altimeter/latch_times_form.h"
#include "views/altimeter/memory_transaction_watch.h"
#include "views/altimeter/print_window_image.h"
#include "views/altimeter/settings_memory_messages.h"
#include "views/value_label.h"
#include "views/window_placement.h"

namespace kavro {
namespace {

// Telemetry channels accepted by both the selector and Save, 0 through 6 inclusive.
constexpr int kLowestChannel = 0;
constexpr int kHighestChannel = 6;

void ShowRecordingTime(const QComboBox* rates, QLabel* time) {
  // A list with no selection gives -1. That value, or an index past the time table, leaves the
  // label's text as it was.
  const int index = rates->currentIndex();
  if (index >= 0 && index < static_cast<int>(kRecordingTimeTexts.size()))
    time->setText(QLatin1String(kRecordingTimeTexts[static_cast<size_t>(index)]));
}

void ShowAltitudeFor(const QComboBox* trigger, QLineEdit* altitude, QLabel* feet) {
  const int mode = trigger->currentIndex();
  // The altitude field and its unit label are shown only for the two altitude-triggered modes;
  // every other mode hides both.
  const bool shown = mode == kAltitudeDown || mode == kAltitudeUp;
  altitude->setVisible(shown);
  feet->setVisible(shown);
}

// A rate the window offers selects its list entry and recording time; any
// other leaves both as they were.
void SelectRate(int32_t rate, QComboBox* rates, QLabel* time) {
  // SampleRateIndex gives a negative index for a rate the list does not offer.
  const int index = SampleRateIndex(rate);
  if (index < 0)
    return;
  rates->setCurrentIndex(index);
  time->setText(QLatin1String(kRecordingTimeTexts[static_cast<size_t>(index)]));
}

// The altimeter holds a delay in whole 5 ms units; shown from those, a
// delay reads as it was typed (0.1, not the single float's 0.100000001490116).
QString DelayText(float seconds) {
  // 0.1f times 200 is 20.0000003, which rounds to 20 and divides back to exactly 0.1 as a double
  // before it becomes text.
  return QString::fromStdString(RealToText(std::round(seconds * 200.0) / 200.0));
}

QString ProfileSubject(int number) {
  return QStringLiteral("profile %1").arg(number);
}

int ProfileBase(int number) {
  // Any number other than 1 gets profile 2's base address.
  return number == 1 ? kProfile1Base : kProfile2Base;
}

} // namespace

// Each sampling list keeps its own recording-time label in step with the chosen rate.
void TV2_AltimeterOptionsForm::Sampling1ComboBoxChange() {
  ShowRecordingTime(Sampling1ComboBox, SampleTimeLabel1);
}

void TV2_AltimeterOptionsForm::Sampling2ComboBoxChange() {
  ShowRecordingTime(Sampling2ComboBox, SampleTimeLabel2);
}

// A mode change shows or hides the matching altitude field.
void TV2_AltimeterOptionsForm::ApogeeModeComboBoxChange() {
  ShowAltitudeFor(ApogeeModeComboBox, ApogeeAltEdit, ApogeeFeetLabel);
}

void TV2_AltimeterOptionsForm::MainModeComboBoxChange() {
  ShowAltitudeFor(MainModeComboBox, MainAltEdit, MainFeetLabel);
}

// The spin arrows step from the field's current text, so a hand-typed delay is the starting point.
void TV2_AltimeterOptionsForm::ApogeeDelaySpinButtonUpClick() {
  ApogeeDelayEdit->setText(
      QString::fromStdString(DelayStepUp(ApogeeDelayEdit->text().toStdString())));
}

void TV2_AltimeterOptionsForm::ApogeeDelaySpinButtonDownClick() {
  ApogeeDelayEdit->setText(
      QString::fromStdString(DelayStepDown(ApogeeDelayEdit->text().toStdString())));
}

void TV2_AltimeterOptionsForm::MainDelaySpinButtonUpClick() {
  MainDelayEdit->setText(QString::fromStdString(DelayStepUp(MainDelayEdit->text().toStdString())));
}

void TV2_AltimeterOptionsForm::MainDelaySpinButtonDownClick() {
  MainDelayEdit->setText(
      QString::fromStdString(DelayStepDown(MainDelayEdit->text().toStdString())));
}

void TV2_AltimeterOptionsForm::SelectTelemChannelUpDownChanging(int newPosition) {
  // Positions outside 0..6 are ignored. A valid one becomes both the stored position and the
  // label's text, which Save later reads back.
  if (newPosition < kLowestChannel || newPosition > kHighestChannel)
    return;
  telemPosition_ = newPosition;
  ShowValue(*TelemChannelLabel, QString::number(newPosition));
}

void TV2_AltimeterOptionsForm::TellRefusal() {
  dialogs_.Tell(QLatin1String(TVORN2::kRefusalText), QLatin1String(TVORN2::kRefusalCaption));
}

void TV2_AltimeterOptionsForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only a show requested by the program clears the read flags. A spontaneous show, such as
  // restoring from minimised, keeps them, so only a fresh opening asks for a Load before a Save.
  if (!event->spontaneous())
    std::fill(std::begin(pageRead_), std::end(pageRead_), false);
}

void TV2_AltimeterOptionsForm::Confirm(const QString& text) {
  // Success goes to the status bar rather than a box, so it needs no click.
  statusBar()->showMessage(text);
}

bool TV2_AltimeterOptionsForm::MayWritePage(Page page) {
  // The fields show defaults until Load is pressed; written unasked, they
  // would replace the altimeter's own settings.
  if (pageRead_[page])
    return true;
  // No is the default button, so pressing Enter keeps the altimeter's own settings.
  const MessageButton answer =
      dialogs_.Message({QLatin1String(kUnreadValuesText), QLatin1String(kSaveCaption),
                        MessageIcon::Question, kButtonYes | kButtonNo, kButtonNo});
  return answer == kButtonYes;
}

void TV2_AltimeterOptionsForm::ReportWrite(const QString& subject, const TransactionOutcome& write,
                                           const QString& written) {
  // An empty problem text means the write succeeded.
  const QString problem = WriteProblemText(subject, write);
  if (!problem.isEmpty())
    dialogs_.Tell(problem, QLatin1String(kSaveCaption), MessageIcon::Exclamation);
  else
    Confirm(written + QStringLiteral(" written to the altimeter"));
}

void TV2_AltimeterOptionsForm::SaveProfile(int number, const Profile& profile) {
  // The order is permission, then the command, then the watch. A refused command returns before
  // Expect, so no callback waits for it.
  if (!MayWritePage(number == 1 ? kProfile1 : kProfile2))
    return;
  TVORN2* altimeter = access_.engine();
  if (altimeter == nullptr || !altimeter->WriteProfile(number, profile).ok()) {
    TellRefusal();
    return;
  }
  // The callback is tied to the WritingProfile state. The number is captured by value, so each
  // report names the profile that was written.
  watch_->Expect(LinkState::WritingProfile, [this, number](const TransactionOutcome& write) {
    ReportWrite(ProfileSubject(number), write, QStringLiteral("Profile %1").arg(number));
  });
}

void TV2_AltimeterOptionsForm::LoadProfile(int number, bool tellRefusal) {
  TVORN2* altimeter = access_.engine();
  // Only the refusal box is optional; once a read is accepted, a problem with its outcome always
  // shows a box.
  if (altimeter == nullptr || !altimeter->ReadProfile(number).ok()) {
    if (tellRefusal)
      TellRefusal();
    return;
  }
  watch_->Expect(LinkState::ReadingProfile, [this, number](const TransactionOutcome& read) {
    // Only the profile's own fifteen bytes feed the fields.
    const QString problem =
        ReadProblemText(ProfileSubject(number), read, ProfileBase(number), kProfileBytes);
    if (!problem.isEmpty())
      dialogs_.Tell(problem, QLatin1String(kLoadCaption), MessageIcon::Exclamation);
    else if (read.profile) {
      ShowProfile(number, *read.profile);
      // The page counts as read only after a clean read that carried a profile, so a failed Load
      // leaves Save still asking first.
      pageRead_[number == 1 ? kProfile1 : kProfile2] = true;
      Confirm(QStringLiteral("Profile %1 read from the altimeter").arg(number));
    }
  });
}

void TV2_AltimeterOptionsForm::ShowProfile(int number, const Profile& profile) {
  // Profile 1's page holds only the rate and the main altitude; all the other fields belong to
  // profile 2.
  if (number == 1) {
    SelectRate(profile.SampleRate, Sampling1ComboBox, SampleTimeLabel1);
    MainAlt1Edit->setText(QString::number(profile.MainAltitude));
    return;
  }
  SelectRate(profile.SampleRate, Sampling2ComboBox, SampleTimeLabel2);
  // A code beyond the list leaves it without a selection and the altitude
  // hidden.
  ApogeeModeComboBox->setCurrentIndex(profile.ApogeeMode);
  // Called directly because setCurrentIndex emits no change when the index read is already
  // selected, and the altitude field's visibility must still match the mode.
  ApogeeModeComboBoxChange();
  ApogeeDelayEdit->setText(DelayText(profile.ApogeeDelay));
  ApogeeAltEdit->setText(QString::number(profile.ApogeeAltitude));
  MainModeComboBox->setCurrentIndex(profile.MainMode);
  MainModeComboBoxChange();
  MainDelayEdit->setText(DelayText(profile.MainDelay));
  MainAltEdit->setText(QString::number(profile.MainAltitude));
}

void TV2_AltimeterOptionsForm::SaveP1BtnClick() {
  // The field texts reach ProfileFromFields unparsed, and the rate index is -1 when nothing is
  // selected.
  Profile1Fields fields;
  fields.mainAltitude = MainAlt1Edit->text().toStdString();
  fields.rateIndex = Sampling1ComboBox->currentIndex();
  SaveProfile(1, ProfileFromFields(fields));
}

void TV2_AltimeterOptionsForm::SaveP2BtnClick() {
  Profile2Fields fields;
  fields.apogeeDelay = ApogeeDelayEdit->text().toStdString();
  fields.apogeeMode = ApogeeModeComboBox->currentIndex();
  fields.apogeeAltitude = ApogeeAltEdit->text().toStdString();
  fields.mainDelay = MainDelayEdit->text().toStdString();
  fields.mainMode = MainModeComboBox->currentIndex();
  fields.mainAltitude = MainAltEdit->text().toStdString();
  fields.rateIndex = Sampling2ComboBox->currentIndex();
  SaveProfile(2, ProfileFromFields(fields));
}

// Profile 1's load is the one profile command that says nothing when the
// link refuses it.
void TV2_AltimeterOptionsForm::LoadP1BtnClick() {
  LoadProfile(1, false);
}

void TV2_AltimeterOptionsForm::LoadP2BtnClick() {
  LoadProfile(2, true);
}

void TV2_AltimeterOptionsForm::SaveTelemChannelBitBtnClick() {
  // The channel is read back from the label, not from telemPosition_. A label showing 9 gives
  // channel 9 and the Invalid Channel box.
  const int channel = LeadingInteger(TelemChannelLabel->text().toStdString());
  if (channel < kLowestChannel || channel > kHighestChannel) {
    dialogs_.Tell(
        QStringLiteral("Telemetry channel %1 in invalid.\nIt must be from 0 to 6.").arg(channel),
        QStringLiteral("Invalid Channel"));
    return;
  }
  // The range check comes before the unread-values question, so an invalid channel never triggers
  // that question.
  if (!MayWritePage(kTelemetry))
    return;
  TVORN2* altimeter = access_.engine();
  if (altimeter == nullptr || !altimeter->WriteTelemetryChannel(channel).ok()) {
    TellRefusal();
    return;
  }
  watch_->Expect(LinkState::WritingTelemetryChannel,
                 [this, channel](const TransactionOutcome& write) {
                   ReportWrite(QStringLiteral("the telemetry channel"), write,
                               QStringLiteral("Telemetry channel %1").arg(channel));
                 });
}

void TV2_AltimeterOptionsForm::LoadTelemChannelBitBtnClick() {
  TVORN2* altimeter = access_.engine();
  if (altimeter == nullptr || !altimeter->ReadTelemetryChannel().ok()) {
    TellRefusal();
    return;
  }
  watch_->Expect(LinkState::ReadingTelemetryChannel, [this](const TransactionOutcome& read) {
    // Only the single byte at the telemetry address is checked.
    const QString problem =
        ReadProblemText(QStringLiteral("the telemetry channel"), read, kTelemetryAddress, 1);
    if (!problem.isEmpty())
      dialogs_.Tell(problem, QLatin1String(kLoadCaption), MessageIcon::Exclamation);
    // The channel read is shown, and Save writes what is shown. A channel
    // outside the selector's range is shown as read, so Save refuses it
    // rather than writing another one.
    else if (read.channel) {
      // A read channel of 9 sets the position to 6, so the selector steps from its nearest end
      // while the label still shows 9.
      telemPosition_ = std::clamp(*read.channel, kLowestChannel, kHighestChannel);
      ShowValue(*TelemChannelLabel, QString::number(*read.channel));
      pageRead_[kTelemetry] = true;
      Confirm(QStringLiteral("Telemetry channel %1 read from the altimeter").arg(*read.channel));
    }
  });
}

void TV2_AltimeterOptionsForm::Print1Click() {
  // Prints an image of the central widget on the form's printer; a false result brings up the
  // print-failed box.
  if (!PrintWindowImage(*centralWidget(), printer_))
    dialogs_.Tell(QLatin1String(kPrintFailedText), QLatin1String(kPrintFailedCaption),
                  MessageIcon::Exclamation);
}

void TV2_AltimeterOptionsForm::Close1Click() {
  close();
}

void TV2_AltimeterOptionsForm::LatchTime1Click() {
  ShowOnScreen(*latchTimes_);
}

} // namespace kavro
