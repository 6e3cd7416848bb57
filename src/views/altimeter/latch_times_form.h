#pragma once

#include <QMainWindow>

#include "views/altimeter/altimeter_access.h"

class QAction;
class QLineEdit;
class QPushButton;

namespace kavro {

class MemoryTransactionWatch;
class QtAltimeterListener;
class UserDialogs;
struct TransactionOutcome;

// The four pyro latch times in the altimeter's settings memory. Data entry
// is locked each time the window is shown, until the user enables it from
// the Security menu.
class TV2_LatchTimesForm : public QMainWindow {
  Q_OBJECT

public:
  TV2_LatchTimesForm(const AltimeterAccess& access, QWidget* parent = nullptr);

  QAction* EnableDataEntry1 = nullptr;
  QLineEdit* P1C1Edit = nullptr;
  QLineEdit* P1C2Edit = nullptr;
  QLineEdit* P2C1Edit = nullptr;
  QLineEdit* P2C2Edit = nullptr;
  QPushButton* LoadBtn = nullptr;
  QPushButton* SaveBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

  // A load or save that the altimeter has not finished yet.
  bool TransactionPending() const;

public slots:
  void FormShow();
  void EnableDataEntry1Click();
  void LoadBtnClick();
  void SaveBtnClick();
  void CancelBtnClick();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void BuildMenu();
  QWidget* BuildContents();
  void LoadFinished(const TransactionOutcome& read);
  void SaveFinished(const TransactionOutcome& write);

  AltimeterAccess access_;
  UserDialogs& dialogs_;
  MemoryTransactionWatch* watch_ = nullptr;
};

} // namespace kavro
