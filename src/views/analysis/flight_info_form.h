#pragma once

#include <optional>

#include <QMainWindow>

class QAction;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class QTabWidget;

namespace kavro {

struct AppSettings;
class FlightDocument;
class MotorsGrid;
class RocketDB;
class UserDialogs;

// Texts of the flight information window that tests and other windows
// refer to.
inline constexpr const char* kFlightInfoCaption = "Flight Information";
inline constexpr const char* kMotorAnalysisHeading =
    "All of this data is necessary for CD and motor analysis.";
// The conversion error, as the platform words it, after the field's name.
inline constexpr const char* kNotANumberText = "%1: '%2' is not a valid floating point value";
inline constexpr const char* kNotANumberCaption = "Kavro Data Analyzer";

// The flight information window: the rocket, the launch site, the motor
// table, the analysis inputs and comments of the held flight. It holds
// nothing between showings: every showing fills it from the record, and
// Apply (or OK) stores it back and runs the motor analysis again.
class TFlightInfoForm : public QMainWindow {
  Q_OBJECT

public:
  TFlightInfoForm(FlightDocument& document, AppSettings& settings, UserDialogs& dialogs,
                  QWidget* parent = nullptr);
  ~TFlightInfoForm() override;

  QTabWidget* PageControl1 = nullptr;
  QWidget* RocketPage = nullptr;
  QWidget* LaunchSitePage = nullptr;
  QWidget* MotorsPage = nullptr;
  QWidget* MotorAnalysisPage = nullptr;
  QWidget* CommentsPage = nullptr;

  QLineEdit* RocketNameEdit = nullptr;
  QLineEdit* RocketLengthEdit = nullptr;
  QLineEdit* RocketDiameterEdit = nullptr;
  QLineEdit* RocketWeightEdit = nullptr;
  QComboBox* RocketWeightUnitsBox = nullptr;
  QPlainTextEdit* RocketDescMemo = nullptr;
  QLineEdit* LaunchLocationEdit = nullptr;
  QLineEdit* LaunchDateEdit = nullptr;
  QLineEdit* LaunchTempEdit = nullptr;
  MotorsGrid* MotorsStringGrid = nullptr;
  QLineEdit* RocketWeightEdit2 = nullptr;
  QComboBox* RocketWeightUnitsBox2 = nullptr;
  QLineEdit* RocketDiameterEdit2 = nullptr;
  QLineEdit* PropellantMassEdit = nullptr;
  QComboBox* PropellantMassUnitsBox = nullptr;
  QLineEdit* LaunchTempEdit2 = nullptr;
  QLineEdit* LaunchPressureEdit2 = nullptr;
  QPlainTextEdit* CommentsMemo = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* ApplyButton = nullptr;
  QAction* Close1 = nullptr;

  RocketDB& db();

public slots:
  // Edit > "Flight Information" of any window: shows the window, filled
  // from the record, or brings it to the front with its edits when it is
  // already shown.
  void ShowFlightInformation();
  void FormShow();
  void ApplyButtonClick();
  void OKButtonClick();
  void CancelButtonClick();
  void Close1Click();
  // Every control without a partner: only enables Apply.
  void RocketNameEditChange();
  // The mirrored pairs copy their text or unit to the partner.
  void RocketWeightEditChange();
  void RocketWeightEdit2Change();
  void RocketDiameterEditChange();
  void RocketDiameterEdit2Change();
  void LaunchTempEditChange();
  void LaunchTempEdit2Change();
  void RocketWeightUnitsBoxChange();
  void RocketWeightUnitsBox2Change();
  void MotorsStringGridEnter();

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void FormCreate();
  void BuildMenu();
  void BuildPages();
  QWidget* BuildRocketPage();
  QWidget* BuildLaunchSitePage();
  QWidget* BuildMotorsPage();
  QWidget* BuildMotorAnalysisPage();
  QWidget* BuildCommentsPage();
  QWidget* BuildButtons();
  void ConnectChanges();
  // Stores the controls and runs the analysis; false when a number did not
  // convert, with the steps before it stored and no analysis run.
  bool Apply();
  bool StoreIntoRecord();
  // The number in edit; when there is none, the user is told which field
  // holds what, and the field is shown with the focus.
  std::optional<double> ReadNumber(QLineEdit* edit, const char* field);

  FlightDocument& document_;
  AppSettings& settings_;
  UserDialogs& dialogs_;
};

} // namespace kavro
