#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <QMainWindow>
#include <QString>

#include "app/app_context.h"
#include "app/app_settings.h"
#include "app/app_windows.h"
#include "core/downloaded_flight.h"
#include "core/flight_loader.h"
#include "link/link_watch.h"

class QAction;
class QActionGroup;
class QLabel;
class QPrinter;
class QStackedWidget;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;

namespace kavro {

class BestEstimate;
class DataGridModel;
class QtAltimeterListener;
class StatsPanel;
class TFlightLogForm;
class UserDialogs;
struct AltimeterAccess;

// How the program was started.
struct StartupOptions {
  // The first command-line argument: a flight file to open; may be empty.
  QString fileArgument;
  SettingsLocation settings;
  // The clock of the watch on the altimeter link's waits; empty: the
  // steady clock. Tests move it by hand.
  LinkWatch::Clock linkClock;
};

// The main window: menu, tool bar, status bar, the three panes (summary,
// raw grid, interpreted grid) and the file, print and import commands.
class TForm1 : public QMainWindow {
  Q_OBJECT

public:
  TForm1(StartupOptions options, UserDialogs& dialogs, QWidget* parent = nullptr);
  ~TForm1() override;

  AppContext& context() { return context_; }
  const QString& CurrentFileName() const { return context_.document().FileName(); }
  // The Save item is never shown; its enabled state says whether the flight
  // has a file to be saved to.
  bool SaveEnabled() const;
  QString StatusPanelText(int panel) const;
  // The last short word on what a command did, in the status bar.
  QString NoticeText() const;
  void ShowNotice(const QString& text);
  StatsPanel& Stats() { return *statsPanel_; }
  DataGridModel& RawGridModel() { return *rawModel_; }
  DataGridModel& InterpretedGridModel() { return *interpretedModel_; }
  QWidget* VisiblePane() const;
  // The tables are made when first shown: the first frame shows the summary.
  QTableView* RawDataGrid();
  QTableView* InterpretedDataGrid();
  // Made on first use: setting up printing takes a while.
  QPrinter& Printer();
  // The other windows.
  AppWindows& Windows() { return *windows_; }
  // Whether the last close wrote the settings file.
  const QString& SettingsProblem() const { return settingsProblem_; }
  // The held flight's best estimate, shared with the graph and the motor
  // window.
  const BestEstimate& Estimate() const { return *estimate_; }

  // The menu's commands, named after their items.
  QAction* Open1 = nullptr;
  QAction* Save1 = nullptr;
  QAction* SaveAs1 = nullptr;
  QAction* ExportInterpretedData = nullptr;
  QAction* ExportRawData = nullptr;
  QAction* ExportSimulation1 = nullptr;
  QAction* FlightReport1 = nullptr;
  QAction* OldStyleDataFile1 = nullptr;
  QAction* DataOnly1 = nullptr;
  QAction* TessikDataFile1 = nullptr;
  QAction* TessikcalFile1 = nullptr;
  QAction* PrintSetup1 = nullptr;
  QAction* Print1 = nullptr;
  QAction* Exit1 = nullptr;
  QAction* FlightInformation1 = nullptr;
  QAction* FlightDataGraph1 = nullptr;
  QAction* FlightDataSummary1 = nullptr;
  QAction* InterpretedData1 = nullptr;
  QAction* RawData1 = nullptr;
  // Checked: the summary shows the best estimate as a fourth column.
  QAction* BestEstimate1 = nullptr;
  QAction* MetricUnits1 = nullptr;
  QAction* Com1 = nullptr;
  QAction* ProfileEditor1 = nullptr;
  QAction* DownloadFlightData1 = nullptr;
  QAction* MenuAltimeterDiags = nullptr;
  QAction* MotorAnalysis1 = nullptr;
  QAction* CDCalculator1 = nullptr;
  QAction* FlightLog1 = nullptr;
  QAction* AddFolderToLogbook1 = nullptr;
  QAction* About1 = nullptr;
  QToolBar* ToolBar1 = nullptr;
  // Beside the port panel: the COM port dialog, one click away.
  QToolButton* PortButton = nullptr;

public slots:
  void Open1Click();
  void Save1Click();
  // Returns whether the flight was saved.
  bool SaveAs1Click();
  void Exit1Click();
  void PrintSetup1Click();
  void Print1Click();
  void About1Click();
  void ViewGraphBtnClick();
  void ViewSummaryBtnClick();
  void RawData1Click();
  void InterpretedData1Click();
  void ExportRawDataClick();
  void ExportInterpretedDataClick();
  // Flight > Export > "For Simulation Comparison..." and Flight > "Flight
  // Report..." (main_window_report.cpp).
  void ExportSimulationClick();
  void FlightReport1Click();
  void OldStyleDataFile1Click();
  void DataOnly1Click();
  void TessikDataFile1Click();
  void TessikcalFile1Click();
  void FlightInformation1Click();
  void Com1Click();
  // Shows the configuration window; other windows' "Configure Altimeter"
  // items are connected here too.
  void ProfileEditor1Click();
  void DownloadFlightData1Click();
  void MenuAltimeterDiagsClick();
  void MotorAnalysis1Click();
  void CDCalculator1Click();
  void TaskTimerTimer();
  void UpdateStatsPanel();
  void BestEstimate1Toggled(bool checked);
  // The logbook: View > Flight Log, Flight > Add Folder to Logbook...
  void FlightLog1Click();
  void AddFolderToLogbook1Click();
  // A flight from the log, in whichever format it was found; whether it is
  // now the held flight.
  bool OpenLoggedFlight(const QString& path);
  // The first flight held, the others beside it on the graph.
  void CompareLoggedFlights(const QStringList& paths);
  TFlightLogForm& FlightLog();
  // Start-up's steps after the first frame (main_window_startup.cpp) run
  // from the event loop once the window is up and painted; this runs the
  // ones left now.
  void RunStartupNow();

protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  // The flight named on the command line, read once. One that loaded
  // without a remark is in the first frame and recorded in the logbook once
  // the window is up; one refused or remarked upon is told then, over the
  // window.
  struct StartupFlight {
    QString path;
    std::vector<uint8_t> bytes;
    Status read;
    FlightLoad load;
    FlightFormat format = FlightFormat::Kdf;
    bool shown = false;
  };
  enum class Startup { NotShown, Shown, Up, Done };
  // Before the window is mapped: the settings and the flight named on the
  // command line, as the first frame shows them.
  void BuildFirstFrame();
  // Once the window is up: the link, and the start-up flight logged, or
  // told when it was refused or remarked upon.
  void FinishStartup();
  // Once the window is up and painted.
  void ConnectStartupPort();
  void BuildMenu();
  void BuildToolBar();
  void BuildStatusBar();
  void BuildPanes();
  bool FormClose();
  void ApplySettings();
  // The summary's best estimate column, worked out when shown.
  void ShowEstimateColumn(bool shown);
  void ConnectPort(const QString& portName);
  void SetStatusPanel(int panel, const QString& text);
  // Open from step 3 on: load, refuse, caption, interpret, summary.
  // Whether the flight was opened; a refusal has been told.
  bool OpenFlightFile(const QString& path);
  // The same for the file's bytes, already read.
  bool OpenFlightBytes(const QString& path, std::span<const uint8_t> bytes);
  // The same for the bytes, already loaded; logged false: the logbook is
  // left to the caller.
  bool ArriveLoadedFlight(const QString& path, std::span<const uint8_t> bytes, FlightLoad load,
                          bool logged = true);
  // A flight file that could not be read: "Bad File Format".
  void TellUnreadable(const Status& read);
  // What a flight arriving in the document changes in this window.
  void FlightReplaced();
  // The caption, the logbook and the reader's warnings after a flight
  // arrived (main_window_arrival.cpp).
  void FlightArrived(const FlightArrival& arrival);
  void CalibrationChanged();
  // Saves to path, telling the user when it fails.
  bool SaveFlightTo(const QString& path);
  bool RequireFlight();
  void ShowPane(QWidget* pane, QAction* item);
  // Before the held flight is replaced: asks whether to save what the user
  // has not saved. Whether the replacement may go ahead.
  bool MayReplaceHeldFlight();
  // Asks to save the held flight with Yes, No and Cancel; whether the caller
  // may go on (saved or declined).
  bool AskToSaveHeldFlight();
  // The reason an import was refused, under the file's name.
  void TellImportRefused(const QString& path, const std::string& reason);
  void ImportLegacyFlight(FlightFormat format);
  void OnDownloadStarted();
  void OnDownloadFinished(std::shared_ptr<DownloadedFlight> flight);
  void OnDownloadFailed(const QString& why);
  // Tells the user, once per wait, when the link waits too long.
  void WatchLink();

  // The analysis windows (main_window_analysis.cpp).
  bool PassAnalysisGate(bool dragOnly);

  // The altimeter windows (main_window_altimeter.cpp).
  AltimeterAccess MakeAltimeterAccess();
  // On a stored reply: one the user asked for is shown, one that nobody
  // asked for is consumed silently.
  void ShowPyroStatusWhenReady();
  void ShowVersionWhenReady();
  // The progress window and the diagnostics window around a download.
  void DownloadWindowsStarted();
  void DownloadWindowsProcessing();
  void DownloadWindowsEnded();

  StartupOptions options_;
  UserDialogs& dialogs_;
  // The link's port thread reports to the listener, so the listener is made
  // before the context that owns the link and outlives it.
  std::unique_ptr<QtAltimeterListener> listener_;
  AppContext context_;
  LinkWatch linkWatch_;
  std::optional<uint64_t> toldWait_; // the wait the user was last told about
  bool tellingOverrun_ = false;
  std::unique_ptr<QPrinter> printer_;
  // The file name a download cleared, given back when the download fails
  // and the held flight stays.
  QString nameBeforeDownload_;
  QString settingsProblem_;
  Startup startup_ = Startup::NotShown;
  bool painted_ = false;
  std::unique_ptr<StartupFlight> startupFlight_;
  bool closed_ = false;

  QStackedWidget* panes_ = nullptr;
  StatsPanel* statsPanel_ = nullptr;
  DataGridModel* rawModel_ = nullptr;
  DataGridModel* interpretedModel_ = nullptr;
  QTableView* rawGrid_ = nullptr;
  QTableView* interpretedGrid_ = nullptr;
  QActionGroup* viewGroup_ = nullptr;
  QLabel* statusPanels_[2] = {nullptr, nullptr};
  QLabel* notice_ = nullptr;
  QTimer* TaskTimer = nullptr;
  BestEstimate* estimate_ = nullptr;

  // The other windows and the flight log, each made on first use.
  std::unique_ptr<AppWindows> windows_;
  TFlightLogForm* flightLog_ = nullptr;
};

} // namespace kavro
