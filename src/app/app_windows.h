#pragma once

#include <functional>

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
  QPrinter& printer;
  QtAltimeterListener& listener;
  // Each altimeter window gets its own handle on the link.
  std::function<AltimeterAccess()> altimeterAccess;
};

// The main window's other windows: made once, hidden, in start-up order,
// with the main window as their parent, and wired to each other here (the
// analysis windows to the flight information and the tinker, the
// diagnostics to the calibration and the firmware upload). The main window
// shows them from its commands; tests reach them through here.
class AppWindows {
public:
  AppWindows(const WindowNeeds& needs, QWidget& mainWindow);

  TAboutBox& AboutBox() { return *aboutBox_; }
  TChartForm& Graph() { return *graph_; }
  TFlightInfoForm& FlightInfoForm() { return *flightInfo_; }
  TMotorAnalysisForm& MotorAnalysisForm() { return *motorForm_; }
  TCD_CalcForm& CDCalcForm() { return *cdForm_; }
  TMotorDataTinkerForm& TinkerForm() { return *tinker_; }
  TExportIntForm& ExportForm() { return *exportForm_; }
  TV2_AltimeterOptionsForm& AltimeterOptions() { return *altimeterOptions_; }
  TV2_AltimeterDiagsForm& Diagnostics() { return *diagsForm_; }
  TV2_SensorDisplayForm& SensorDisplay() { return *sensorForm_; }
  TV2_ProgressForm& Progress() { return *progressForm_; }
  TV2_AltimeterStatusForm& AltimeterStatus() { return *statusForm_; }
  TSerialPortSelectionForm& PortSelection() { return *portForm_; }
  // Advanced > "Calibrate Altimeter" and "Upload Firmware" of the
  // diagnostics window.
  CalibrationProcedure& Calibration() { return *calibration_; }
  FirmwareUpload& FirmwareUploader() { return *firmwareUpload_; }

private:
  void CreateAltimeterWindows(const WindowNeeds& needs, QWidget& parent);
  void CreateAnalysisWindows(const WindowNeeds& needs, QWidget& parent);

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
