/*
 * Makes each of the main window's secondary windows on its first request, with the main window as
 * parent so Qt deletes them with it, and keeps a raw pointer to each. Requests from one window to
 * another are connected to the accessors here, so the target is made only when the request comes.
 * Analysis windows take chart colours that differ from the defaults, and a listener signal makes
 * the sensor window when the engine shows it.
 */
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
#include "views/window_placement.h"

namespace kavro {

namespace {

// A chart window made after a colour was chosen starts with it, as one made
// before took it when it was chosen.
template <typename Form> void TakeChosenChartColours(Form& form, AppContext& context) {
  // A default AppSettings holds the default colours, so only a colour the user changed is applied
  // and an unchanged one leaves the form's own.
  const AppSettings defaults;
  const AppSettings& settings = context.settings();
  const QPalette& palette = form.Chart1->palette();
  if (settings.ChartBackgroundColor != defaults.ChartBackgroundColor)
    form.SetBackWallColour(context.chartColours().BackWall(palette));
  if (settings.ChartCrossHairColor != defaults.ChartCrossHairColor)
    form.SetCrossHairColour(context.chartColours().CrossHair(palette));
}

} // namespace

AppWindows::AppWindows(WindowNeeds needs, QWidget& mainWindow)
    : needs_(std::move(needs)), main_(mainWindow) {
  // The engine opens the sensor window itself, so the window must exist by
  // the time it asks; once made, the window follows the engine on its own.
  QObject::connect(&needs_.listener, &QtAltimeterListener::sensorWindowShown, &main_,
                   [this](bool shown) {
                     // An already made sensor window, or a hide signal, needs nothing here.
                     if (shown && !sensorForm_)
                       ShowOnScreen(SensorDisplay());
                   });
}

TAboutBox& AppWindows::AboutBox() {
  if (!aboutBox_) {
    aboutBox_ = new TAboutBox(&main_);
    if (!needs_.settingsNote.isEmpty())
      aboutBox_->SetSettingsNote(needs_.settingsNote);
  }
  return *aboutBox_;
}

TChartForm& AppWindows::Graph() {
  if (!graph_) {
    AppContext& context = needs_.context;
    // printer() is called here, so the printer is made along with the first window that needs it.
    graph_ = new TChartForm(context.document(), needs_.estimate, context.settings(),
                            context.chartColours(), needs_.dialogs, needs_.printer(), &main_);
  }
  return *graph_;
}

TFlightInfoForm& AppWindows::FlightInfoForm() {
  if (!flightInfo_) {
    AppContext& context = needs_.context;
    flightInfo_ =
        new TFlightInfoForm(context.document(), context.settings(), needs_.dialogs, &main_);
  }
  return *flightInfo_;
}

// Each analysis window asks for the flight information and the tinker
// through here, so that they are made when first asked for. After the
// tinker closes, with or without a change, the window that opened it runs
// the analysis again and redraws.
TMotorAnalysisForm& AppWindows::MotorAnalysisForm() {
  if (!motorForm_) {
    AppContext& context = needs_.context;
    motorForm_ =
        new TMotorAnalysisForm(context.document(), needs_.estimate, context.settings(),
                               context.chartColours(), needs_.dialogs, needs_.printer(), &main_);
    TakeChosenChartColours(*motorForm_, context);
    // The form itself is the context, so these lambdas end with it; they call back through the
    // accessors, making the information or tinker window on first request.
    QObject::connect(motorForm_, &TMotorAnalysisForm::flightInformationRequested, motorForm_,
                     [this] { FlightInfoForm().ShowFlightInformation(); });
    QObject::connect(motorForm_, &TMotorAnalysisForm::tinkerRequested, motorForm_, [this] {
      // AfterTinker runs only after RunTinker returns.
      TinkerForm().RunTinker();
      motorForm_->AfterTinker();
    });
  }
  return *motorForm_;
}

TCD_CalcForm& AppWindows::CDCalcForm() {
  if (!cdForm_) {
    AppContext& context = needs_.context;
    cdForm_ = new TCD_CalcForm(context.document(), context.settings(), context.chartColours(),
                               needs_.dialogs, needs_.printer(), &main_);
    TakeChosenChartColours(*cdForm_, context);
    QObject::connect(cdForm_, &TCD_CalcForm::flightInformationRequested, cdForm_,
                     [this] { FlightInfoForm().ShowFlightInformation(); });
    QObject::connect(cdForm_, &TCD_CalcForm::tinkerRequested, cdForm_, [this] {
      TinkerForm().RunTinker();
      cdForm_->AfterTinker();
    });
  }
  return *cdForm_;
}

TMotorDataTinkerForm& AppWindows::TinkerForm() {
  if (!tinker_) {
    AppContext& context = needs_.context;
    tinker_ = new TMotorDataTinkerForm(context.document(), context.settings(),
                                       context.chartColours(), needs_.dialogs, &main_);
    TakeChosenChartColours(*tinker_, context);
  }
  return *tinker_;
}

TExportIntForm& AppWindows::ExportForm() {
  if (!exportForm_)
    exportForm_ = new TExportIntForm(needs_.context.document(), needs_.dialogs, &main_);
  return *exportForm_;
}

TV2_AltimeterOptionsForm& AppWindows::AltimeterOptions() {
  if (!altimeterOptions_)
    altimeterOptions_ =
        new TV2_AltimeterOptionsForm(needs_.altimeterAccess(), needs_.printer(), &main_);
  return *altimeterOptions_;
}

// The diagnostics window's Advanced items go to the calibration and the
// firmware upload, made when first chosen.
TV2_AltimeterDiagsForm& AppWindows::Diagnostics() {
  if (!diagsForm_) {
    diagsForm_ = new TV2_AltimeterDiagsForm(needs_.altimeterAccess(), &main_);
    // PeekPoke is applied once, when the window is made; a later change in settings does not reach
    // it.
    diagsForm_->ApplyPeekPoke(needs_.context.settings().PeekPoke);
    QObject::connect(diagsForm_, &TV2_AltimeterDiagsForm::calibrateRequested, diagsForm_,
                     [this] { Calibration().CalibrateAltimeter1Click(); });
    QObject::connect(diagsForm_, &TV2_AltimeterDiagsForm::uploadFirmwareRequested, diagsForm_,
                     [this] { FirmwareUploader().UploadFirmware1Click(); });
    // diagnosticsMade may be empty, so it is checked before being called.
    if (needs_.diagnosticsMade)
      needs_.diagnosticsMade(*diagsForm_);
  }
  return *diagsForm_;
}

TV2_SensorDisplayForm& AppWindows::SensorDisplay() {
  if (!sensorForm_)
    sensorForm_ = new TV2_SensorDisplayForm(needs_.altimeterAccess(), &main_);
  return *sensorForm_;
}

TV2_ProgressForm& AppWindows::Progress() {
  if (!progressForm_)
    progressForm_ = new TV2_ProgressForm(needs_.listener, &main_);
  return *progressForm_;
}

TV2_AltimeterStatusForm& AppWindows::AltimeterStatus() {
  if (!statusForm_)
    statusForm_ = new TV2_AltimeterStatusForm(&main_);
  return *statusForm_;
}

TSerialPortSelectionForm& AppWindows::PortSelection() {
  if (!portForm_)
    portForm_ = new TSerialPortSelectionForm(&main_);
  return *portForm_;
}

CalibrationProcedure& AppWindows::Calibration() {
  if (!calibration_) {
    // calibration_ is assigned before Diagnostics() runs, so the diagnostics window, made here if
    // needed, finds the calibration already in place when it asks for it.
    calibration_ = new CalibrationProcedure(needs_.altimeterAccess(), &main_);
    calibration_->SetWindowsToDisable({&main_, &Diagnostics()});
  }
  return *calibration_;
}

FirmwareUpload& AppWindows::FirmwareUploader() {
  if (!firmwareUpload_)
    firmwareUpload_ = new FirmwareUpload(needs_.altimeterAccess(), &main_);
  return *firmwareUpload_;
}

} // namespace kavro
