#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "link/link_state.h"
#include "views/altimeter/altimeter_access.h"

namespace kavro {

class QtAltimeterListener;
class TV2_AltimeterCalibrationForm;
class TV2_CalibrationResultsForm;
class TVORN2;
class UserDialogs;

// The accelerometer calibration: the start with its warning, GO, the
// dialogue that the main window's task timer drives on each tick through
// the three positions, the results and the storing of the six calibration
// bytes with the settings-memory write (each confirmed by its echo).
//
// While the dialogue waits for the altimeter, the windows given to
// SetWindowsToDisable are disabled; a port that closes meanwhile ends the
// procedure with a message and enables them again.
class CalibrationProcedure : public QObject {
  Q_OBJECT

public:
  explicit CalibrationProcedure(const AltimeterAccess& access, QObject* parent = nullptr);
  ~CalibrationProcedure() override;

  // The main window and the diagnostics window.
  void SetWindowsToDisable(const QList<QWidget*>& windows);

  TV2_AltimeterCalibrationForm& CalibrationForm() { return *calibrationForm_; }
  TV2_CalibrationResultsForm& ResultsForm() { return *resultsForm_; }
  // The task timer's dialogue step, 0 to 3.
  int DialogueStep() const { return dialogueStep_; }
  // Whether the six bytes are on their way to the altimeter.
  bool Storing() const { return store_ != Store::None; }

public slots:
  // Advanced > "Calibrate Altimeter": the refusal, or the warning and, on
  // OK, the first step with the sensor frames starting.
  void CalibrateAltimeter1Click();
  // One step of the dialogue; the main window's task timer calls it on
  // every tick while the procedure runs, and does nothing otherwise.
  void TaskTimerStep();
  // GO in the calibration window.
  void Button1Click();

private:
  enum class Store { None, WaitingForReady, Writing };

  TVORN2* Altimeter() const;
  void SetWindowsEnabled(bool enabled);
  void ShowResults(TVORN2& altimeter);
  void StartStoring(const std::array<std::pair<uint8_t, uint8_t>, 6>& bytes);
  void OnLinkState(LinkState state);
  void OnWriteAnswered(int address, bool matched);
  void OnPortClosed();
  void FinishStoring();

  std::function<AltimeterLink*()> link_;
  UserDialogs& dialogs_;
  QList<QPointer<QWidget>> windows_;
  // Top-level windows of their own: a child of a disabled window would be
  // disabled with it.
  std::unique_ptr<TV2_AltimeterCalibrationForm> calibrationForm_;
  std::unique_ptr<TV2_CalibrationResultsForm> resultsForm_;
  int dialogueStep_ = 0;
  bool windowsDisabled_ = false;
  bool showingResults_ = false;

  Store store_ = Store::None;
  std::array<std::pair<uint8_t, uint8_t>, 6> storeBytes_{};
  int answers_ = 0;
  std::vector<uint8_t> refused_;
};

} // namespace kavro
