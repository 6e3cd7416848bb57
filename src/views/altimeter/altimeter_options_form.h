#pragma once

#include <QMainWindow>
#include <QString>

#include "views/altimeter/altimeter_access.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTabWidget;

namespace kavro {

class ArrowButtons;
class MemoryTransactionWatch;
class QtAltimeterListener;
class TV2_LatchTimesForm;
class UserDialogs;
struct TransactionOutcome;
struct Profile;

// The altimeter's configuration: the two flight profiles and the telemetry
// channel, each loaded from or saved to the altimeter's settings memory, and
// the way to the latch times. Non-modal; its fields keep their values while
// it is hidden.
class TV2_AltimeterOptionsForm : public QMainWindow {
  Q_OBJECT

public:
  TV2_AltimeterOptionsForm(const AltimeterAccess& access, QPrinter& printer,
                           QWidget* parent = nullptr);

  QTabWidget* PageControl = nullptr;
  QWidget* Profile1Page = nullptr;
  QWidget* Profile2Page = nullptr;
  QWidget* TelemetryPage = nullptr;

  QLineEdit* MainAlt1Edit = nullptr;
  QComboBox* Sampling1ComboBox = nullptr;
  QLabel* SampleTimeLabel1 = nullptr;
  QPushButton* LoadP1Btn = nullptr;
  QPushButton* SaveP1Btn = nullptr;

  QLineEdit* ApogeeDelayEdit = nullptr;
  ArrowButtons* ApogeeDelaySpinButton = nullptr;
  QComboBox* ApogeeModeComboBox = nullptr;
  QLineEdit* ApogeeAltEdit = nullptr;
  QLabel* ApogeeFeetLabel = nullptr;
  QLineEdit* MainDelayEdit = nullptr;
  ArrowButtons* MainDelaySpinButton = nullptr;
  QComboBox* MainModeComboBox = nullptr;
  QLineEdit* MainAltEdit = nullptr;
  QLabel* MainFeetLabel = nullptr;
  QComboBox* Sampling2ComboBox = nullptr;
  QLabel* SampleTimeLabel2 = nullptr;
  QPushButton* LoadP2Btn = nullptr;
  QPushButton* SaveP2Btn = nullptr;

  QLabel* TelemChannelLabel = nullptr;
  ArrowButtons* SelectTelemChannelUpDown = nullptr;
  QPushButton* SaveTelemChannelBitBtn = nullptr;
  QPushButton* LoadTelemChannelBitBtn = nullptr;

  QAction* Print1 = nullptr;
  QAction* Close1 = nullptr;
  QAction* LatchTime1 = nullptr;

  TV2_LatchTimesForm& LatchTimesForm() { return *latchTimes_; }
  // Where the telemetry selector stands; a channel read moves it.
  int TelemChannelPosition() const { return telemPosition_; }
  // A load or save that the altimeter has not finished yet.
  bool TransactionPending() const;

public slots:
  void Sampling1ComboBoxChange();
  void Sampling2ComboBoxChange();
  void ApogeeModeComboBoxChange();
  void MainModeComboBoxChange();
  void ApogeeDelaySpinButtonUpClick();
  void ApogeeDelaySpinButtonDownClick();
  void MainDelaySpinButtonUpClick();
  void MainDelaySpinButtonDownClick();
  // The selector asks to move to newPosition.
  void SelectTelemChannelUpDownChanging(int newPosition);
  void SaveP1BtnClick();
  void LoadP1BtnClick();
  void SaveP2BtnClick();
  void LoadP2BtnClick();
  void SaveTelemChannelBitBtnClick();
  void LoadTelemChannelBitBtnClick();
  void Print1Click();
  void Close1Click();
  void LatchTime1Click();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

protected:
  // Every opening starts with no page read from the altimeter.
  void showEvent(QShowEvent* event) override;

private:
  // The three pages, each with its own Load and Save.
  enum Page { kProfile1, kProfile2, kTelemetry, kPageCount };

  void BuildMenu();
  QWidget* BuildProfile1Page();
  QWidget* BuildProfile2Page();
  QWidget* BuildTelemetryPage();
  void TellRefusal();
  void SaveProfile(int number, const Profile& profile);
  void LoadProfile(int number, bool tellRefusal);
  void ShowProfile(int number, const Profile& profile);
  // A write's problem as a message, or `written` confirmed in the status bar.
  void ReportWrite(const QString& subject, const TransactionOutcome& write, const QString& written);
  // Before Save writes a page the altimeter never gave this opening:
  // whether the user wants its values written anyway.
  bool MayWritePage(Page page);
  // A short word in the status bar: what was read or written.
  void Confirm(const QString& text);

  AltimeterAccess access_;
  UserDialogs& dialogs_;
  QPrinter& printer_;
  MemoryTransactionWatch* watch_ = nullptr;
  TV2_LatchTimesForm* latchTimes_ = nullptr;
  int telemPosition_ = 0;
  bool pageRead_[kPageCount] = {false, false, false};
};

} // namespace kavro
