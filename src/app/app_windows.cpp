#include "app/app_windows.h"

#include <QPrinter>

#include "app/about_box.h"
#include "app/app_context.h"
#include "app/export_int_form.h"
#include "ui/qt_altimeter_listener.h"
#include "views/altimeter/altimeter_diags_form.h"
#include "views/altimeter/altimeter_options_form.h"
#include "views/altimeter/altimeter_status_form.h"
#include "views/altimeter/calibration_procedure.h"
#include "views/altimeter/firmware_upload.h"
#include "views/altimeter/progress_form.h"
#include "views/altimeter/sensor_display_form.h"
#include "views/altimeter/serial_port_selection_form.h"
#include "views/analysis/cd_calc_form.h"
#include "views/analysis/flight_info_form.h"
#include "views/analysis/motor_analysis_form.h"
#include "views/analysis/motor_data_tinker_form.h"
#include "views/estimate/best_estimate.h"
#include "views/flight/chart_form.h"

namespace kavro {

AppWindows::AppWindows(const WindowNeeds& needs, QWidget& mainWindow) {
  AppContext& context = needs.context;
  aboutBox_ = new TAboutBox(&mainWindow);
  CreateAltimeterWindows(needs, mainWindow);
  graph_ = new TChartForm(context.document(), needs.estimate, context.settings(),
                          context.chartColours(), needs.dialogs, needs.printer, &mainWindow);
  CreateAnalysisWindows(needs, mainWindow);
  exportForm_ = new TExportIntForm(context.document(), needs.dialogs, &mainWindow);
  altimeterOptions_ =
      new TV2_AltimeterOptionsForm(needs.altimeterAccess(), needs.printer, &mainWindow);
  calibration_ = new CalibrationProcedure(needs.altimeterAccess(), &mainWindow);
  calibration_->SetWindowsToDisable({&mainWindow, diagsForm_});
  firmwareUpload_ = new FirmwareUpload(needs.altimeterAccess(), &mainWindow);
  QObject::connect(diagsForm_, &TV2_AltimeterDiagsForm::calibrateRequested, calibration_,
                   &CalibrationProcedure::CalibrateAltimeter1Click);
  QObject::connect(diagsForm_, &TV2_AltimeterDiagsForm::uploadFirmwareRequested, firmwareUpload_,
                   &FirmwareUpload::UploadFirmware1Click);
}

void AppWindows::CreateAltimeterWindows(const WindowNeeds& needs, QWidget& parent) {
  diagsForm_ = new TV2_AltimeterDiagsForm(needs.altimeterAccess(), &parent);
  sensorForm_ = new TV2_SensorDisplayForm(needs.altimeterAccess(), &parent);
  progressForm_ = new TV2_ProgressForm(needs.listener, &parent);
  statusForm_ = new TV2_AltimeterStatusForm(&parent);
  portForm_ = new TSerialPortSelectionForm(&parent);
}

void AppWindows::CreateAnalysisWindows(const WindowNeeds& needs, QWidget& parent) {
  AppContext& context = needs.context;
  flightInfo_ = new TFlightInfoForm(context.document(), context.settings(), needs.dialogs, &parent);
  motorForm_ =
      new TMotorAnalysisForm(context.document(), needs.estimate, context.settings(),
                             context.chartColours(), needs.dialogs, needs.printer, &parent);
  cdForm_ = new TCD_CalcForm(context.document(), context.settings(), context.chartColours(),
                             needs.dialogs, needs.printer, &parent);
  tinker_ = new TMotorDataTinkerForm(context.document(), context.settings(), context.chartColours(),
                                     needs.dialogs, &parent);
  QObject::connect(motorForm_, &TMotorAnalysisForm::flightInformationRequested, flightInfo_,
                   &TFlightInfoForm::ShowFlightInformation);
  QObject::connect(cdForm_, &TCD_CalcForm::flightInformationRequested, flightInfo_,
                   &TFlightInfoForm::ShowFlightInformation);
  // After the tinker closes, with or without a change, the window that
  // opened it runs the analysis again and redraws.
  QObject::connect(motorForm_, &TMotorAnalysisForm::tinkerRequested, motorForm_, [this] {
    tinker_->RunTinker();
    motorForm_->AfterTinker();
  });
  QObject::connect(cdForm_, &TCD_CalcForm::tinkerRequested, cdForm_, [this] {
    tinker_->RunTinker();
    cdForm_->AfterTinker();
  });
}

} // namespace kavro
