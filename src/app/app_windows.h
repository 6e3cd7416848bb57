#pragma once

#include <functional>

#include <QString>

#include "views/altimeter/altimeter_access.h"

class QPrinter;
class QWidget;

namespace kavro {

class AppContext;
class BestEstimate;
class CalibrationProcedure;
class FirmwareUpload;
class QtAltimeterListener;
class TAboutBox;
class TCD_CalcForm;
class TChartForm;
class TExportIntForm;
class TFlightInfoForm;
class TMotorAnalysisForm;
class TMotorDataTinkerForm;
class TSerialPortSelectionForm;
class TV2_AltimeterDiagsForm;
class TV2_AltimeterOptionsForm;
class TV2_AltimeterStatusForm;
class TV2_ProgressForm;
class TV2_SensorDisplayForm;
class UserDialogs;

// What the other windows are made over.
struct WindowNeeds {
  AppContext& context;
  const BestEstimate& estimate;
  UserDialogs& dialogs;
  // The printer is made on first use too.
  std::function<QPrinter&()> printer;
  QtAltimeterListener& listener;
  // Each altimeter window gets its own handle on the link.
  std::function<AltimeterAccess()> altimeterAccess;
  // The main window's own wiring of the diagnostics window, run once it is
  // made.
  std::function<void(TV2_AltimeterDiagsForm&)> diagnosticsMade;
  // Said in the about box; empty: nothing to say.
  QString settingsNote;
};

// The main window's other windows, each made hidden on its first use with
// the main window as its parent, and wired to each other here (the analysis
// windows to the flight information and the tinker, the diagnostics to the
// calibration and the firmware upload) whichever end is made first. The
// main window shows them from its commands; tests reach them through here.
class AppWindows {
public:
  AppWindows(WindowNeeds needs, QWidget& mainWindow);

  TAboutBox& AboutBox();
  TChartForm& Graph();
  TFlightInfoForm& FlightInfoForm();
  TMotorAnalysisForm& MotorAnalysisForm();
  TCD_CalcForm& CDCalcForm();
  TMotorDataTinkerForm& TinkerForm();
  TExportIntForm& ExportForm();
  TV2_AltimeterOptionsForm& AltimeterOptions();
  TV2_AltimeterDiagsForm& Diagnostics();
  TV2_SensorDisplayForm& SensorDisplay();
  TV2_ProgressForm& Progress();
  TV2_AltimeterStatusForm& AltimeterStatus();
  TSerialPortSelectionForm& PortSelection();
  // Advanced > "Calibrate Altimeter" and "Upload Firmware" of the
  // diagnostics window.
  CalibrationProcedure& Calibration();
  FirmwareUpload& FirmwareUploader();

  // The windows that may not have been made yet, or null: what only
  // touches a made window must not make it.
  TFlightInfoForm* FlightInfoFormIfMade() const { return flightInfo_; }
  TV2_AltimeterDiagsForm* DiagnosticsIfMade() const { return diagsForm_; }
  TV2_ProgressForm* ProgressIfMade() const { return progressForm_; }
  CalibrationProcedure* CalibrationIfMade() const { return calibration_; }

private:
  WindowNeeds needs_;
  QWidget& main_;
  TAboutBox* aboutBox_ = nullptr;
  TV2_AltimeterDiagsForm* diagsForm_ = nullptr;
  TV2_SensorDisplayForm* sensorForm_ = nullptr;
  TV2_ProgressForm* progressForm_ = nullptr;
  TV2_AltimeterStatusForm* statusForm_ = nullptr;
  TSerialPortSelectionForm* portForm_ = nullptr;
  TChartForm* graph_ = nullptr;
  TFlightInfoForm* flightInfo_ = nullptr;
  TMotorAnalysisForm* motorForm_ = nullptr;
  TCD_CalcForm* cdForm_ = nullptr;
  TMotorDataTinkerForm* tinker_ = nullptr;
  TExportIntForm* exportForm_ = nullptr;
  TV2_AltimeterOptionsForm* altimeterOptions_ = nullptr;
  CalibrationProcedure* calibration_ = nullptr;
  FirmwareUpload* firmwareUpload_ = nullptr;
};

} // namespace kavro
