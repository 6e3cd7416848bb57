/*
 * The program's main window: a stack of panes (the summary panel, and raw and interpreted grids
 * made on first view), the menu, a tool bar and a status bar with two panels and a notice. The
 * constructor wires the altimeter listener's signals and the flight document's signals to handlers
 * that refresh the panes, and starts a timer that drives calibration and the link watch. Other
 * windows come from AppWindows, which builds each on first use from the needs handed over here. A
 * download clears the document's file name on start, delivers the record on success and restores
 * the name on failure.
 */
#include "app/main_window.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "app/about_box.h"
#include "app/app_texts.h"
#include "app/data_grid_model.h"
#include "app/export_int_form.h"
#include "app/startup_trace.h"
#include "app/stats_panel.h"
#include "app/toolbar_icons.h"
#include "ui/notice_texts.h"
#include "ui/qt_altimeter_listener.h"
#include "ui/user_dialogs.h"
#include "views/altimeter/altimeter_diags_form.h"
#include "views/altimeter/altimeter_options_form.h"
#include "views/altimeter/calibration_procedure.h"
#include "views/altimeter/firmware_upload.h"
#include "views/altimeter/progress_form.h"
#include "views/analysis/flight_info_form.h"
#include "views/estimate/best_estimate.h"
#include "views/flight/chart_form.h"
#include "views/value_label.h"
#include "views/window_placement.h"

namespace kavro {

namespace {

// Room for "COM Port not set" and the usual device names.
constexpr int kPortPanelWidth = 220;

// The slot takes no arguments, so the bool that triggered carries is dropped by the connection.
QAction* AddItem(QMenu* menu, const char* caption, TForm1* window, void (TForm1::*handler)()) {
  QAction* action = menu->addAction(QString::fromLatin1(caption));
  QObject::connect(action, &QAction::triggered, window, handler);
  return action;
}

// Read-only and selected by whole rows; the grid is added to the stack but not made current, which
// the caller does.
QTableView* MakeGrid(DataGridModel* model, QStackedWidget* panes, const QString& name,
                     const QString& accessibleName) {
  auto* grid = new QTableView(panes);
  grid->setObjectName(name);
  grid->setAccessibleName(accessibleName);
  grid->setModel(model);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  grid->setAlternatingRowColors(true);
  grid->setWordWrap(false);
  grid->verticalHeader()->hide();
  // Fixed row heights keep a 16384-row table from measuring every row.
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Each row is the font's height plus 8 pixels.
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  panes->addWidget(grid);
  return grid;
}

} // namespace

// A clock in the options replaces the steady clock for the link watch; otherwise real time is
// used.
TForm1::TForm1(StartupOptions options, UserDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)), dialogs_(dialogs),
      listener_(std::make_unique<QtAltimeterListener>()),
      linkWatch_(LinkWatch::kDefaultLimit,
                 options_.linkClock ? options_.linkClock : std::chrono::steady_clock::now) {
  StartupMark("main window");
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QLatin1String(kMainCaption));
  resize(900, 620);

  // The menu is built before the connections below because the file-name handler enables Save1,
  // and the diagnostics hook reads ProfileEditor1.
  BuildPanes();
  StartupMark("panes");
  BuildMenu();
  BuildToolBar();
  StartupMark("menu and tool bar");
  BuildStatusBar();

  connect(listener_.get(), &QtAltimeterListener::statusText, this,
          [this](int index, const QString& text) {
            // Only the two status panels exist, so texts for any other index are dropped.
            if (index == 0 || index == 1)
              SetStatusPanel(index, text);
          });
  connect(listener_.get(), &QtAltimeterListener::downloadStarted, this, &TForm1::OnDownloadStarted);
  connect(listener_.get(), &QtAltimeterListener::downloadFinished, this,
          &TForm1::OnDownloadFinished);
  connect(listener_.get(), &QtAltimeterListener::downloadFailed, this, &TForm1::OnDownloadFailed);
  // A reply the user asked for is shown as soon as it has been stored.
  connect(listener_.get(), &QtAltimeterListener::pyroReplyStored, this,
          &TForm1::ShowPyroStatusWhenReady);
  connect(listener_.get(), &QtAltimeterListener::versionReplyStored, this,
          &TForm1::ShowVersionWhenReady);

  FlightDocument& flight = context_.document();
  // The summary's estimate column is filled while it is shown.
  estimate_ = new BestEstimate(flight, this);
  // While the column is hidden a new estimate is not drawn; showing the column draws the current
  // one.
  connect(estimate_, &BestEstimate::changed, this, [this] {
    if (statsPanel_->EstimateShown())
      statsPanel_->ShowEstimate(estimate_->Estimate());
  });
  connect(&flight, &FlightDocument::flightReplaced, this, &TForm1::FlightReplaced);
  connect(&flight, &FlightDocument::arrived, this, &TForm1::FlightArrived);
  connect(&flight, &FlightDocument::calibrationChanged, this, &TForm1::CalibrationChanged);
  connect(&flight, &FlightDocument::fileNameChanged, this,
          [this](const QString& name) { Save1->setEnabled(!name.isEmpty()); });

  // The task timer runs for the life of the window; its first tick comes
  // after the start-up steps of the first show.
  TaskTimer = new QTimer(this);
  // A tick every 100 ms.
  TaskTimer->setInterval(100);
  connect(TaskTimer, &QTimer::timeout, this, &TForm1::TaskTimerTimer);
  TaskTimer->start();

  // The other windows are made when first used.
  WindowNeeds needs{context_,   *estimate_,
                    dialogs_,   [this]() -> QPrinter& { return Printer(); },
                    *listener_, [this] { return MakeAltimeterAccess(); },
                    {},         {}};
  needs.diagnosticsMade = [this](TV2_AltimeterDiagsForm& diagnostics) {
    connect(&diagnostics, &TV2_AltimeterDiagsForm::configureRequested, this,
            &TForm1::ProfileEditor1Click);
    connect(&diagnostics, &TV2_AltimeterDiagsForm::downloadRequested, this,
            &TForm1::DownloadFlightData1Click);
    // Edit > "Configure Altimeter" is offered when the main menu's
    // Configuration item is; the window stays disabled while a download
    // runs.
    diagnostics.Profiles1->setEnabled(ProfileEditor1->isEnabled());
    // The diagnostics window starts disabled while a progress window exists and is visible.
    const TV2_ProgressForm* progress = windows_->ProgressIfMade();
    diagnostics.setEnabled(!progress || !progress->isVisible());
  };
  // The note is given only when settings could not be kept beside the executable.
  if (!options_.settings.besideExecutable)
    needs.settingsNote = QStringLiteral("Settings are kept in %1 because the program's "
                                        "folder cannot be written.")
                             .arg(options_.settings.path);
  windows_ = std::make_unique<AppWindows>(std::move(needs), *this);
  StartupMark("main window built");
}

TForm1::~TForm1() = default;

// One printer, made on first use in high resolution, shared by Print Setup and Print so the chosen
// setup holds for the next print.
QPrinter& TForm1::Printer() {
  if (!printer_)
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

void TForm1::BuildPanes() {
  panes_ = new QStackedWidget(this);
  statsPanel_ = new StatsPanel(panes_);
  StartupMark("summary");
  // Both models are made now, though their grids are not, so the flight handlers can refresh them
  // at any time.
  rawModel_ = new DataGridModel(DataGridModel::Kind::Raw, context_.document(), this);
  interpretedModel_ =
      new DataGridModel(DataGridModel::Kind::Interpreted, context_.document(), this);
  panes_->addWidget(statsPanel_);
  panes_->setCurrentWidget(statsPanel_);
  setCentralWidget(panes_);
}

// The grid is built and added to the stack the first time it is asked for.
QTableView* TForm1::RawDataGrid() {
  if (!rawGrid_)
    rawGrid_ =
        MakeGrid(rawModel_, panes_, QStringLiteral("RawDataGrid"), QStringLiteral("Raw data"));
  return rawGrid_;
}

QTableView* TForm1::InterpretedDataGrid() {
  if (!interpretedGrid_)
    interpretedGrid_ = MakeGrid(interpretedModel_, panes_, QStringLiteral("InterpretedDataGrid"),
                                QStringLiteral("Interpreted data"));
  return interpretedGrid_;
}

void TForm1::BuildMenu() {
  QMenu* flight = menuBar()->addMenu(QStringLiteral("&Flight"));
  Open1 = AddItem(flight, "&Open...", this, &TForm1::Open1Click);
  Save1 = AddItem(flight, "&Save", this, &TForm1::Save1Click);
  // Save stays hidden; the file-name handler only switches whether it is enabled, and the tool
  // bar's save button runs Save As.
  Save1->setVisible(false);
  Save1->setEnabled(false);
  SaveAs1 = flight->addAction(QStringLiteral("Save &As..."));
  connect(SaveAs1, &QAction::triggered, this, [this] { SaveAs1Click(); });
  flight->addSeparator();
  QMenu* exportMenu = flight->addMenu(QStringLiteral("Export"));
  ExportInterpretedData =
      AddItem(exportMenu, "Interpreted Data", this, &TForm1::ExportInterpretedDataClick);
  exportMenu->setDefaultAction(ExportInterpretedData);
  ExportRawData = AddItem(exportMenu, "Raw Data", this, &TForm1::ExportRawDataClick);
  ExportSimulation1 =
      AddItem(exportMenu, "For Simulation Comparison...", this, &TForm1::ExportSimulationClick);
  QMenu* importMenu = flight->addMenu(QStringLiteral("Import"));
  // The two older formats are offered: the "Bad File Format" message sends
  // the user to the pre-0.98 import by name.
  OldStyleDataFile1 =
      AddItem(importMenu, "old .csv Data File", this, &TForm1::OldStyleDataFile1Click);
  DataOnly1 = AddItem(importMenu, "pre 0.98 Data File", this, &TForm1::DataOnly1Click);
  TessikDataFile1 = AddItem(importMenu, "Tessik Data File", this, &TForm1::TessikDataFile1Click);
  TessikcalFile1 = AddItem(importMenu, "Tessik cal File", this, &TForm1::TessikcalFile1Click);
  FlightReport1 = AddItem(flight, "Flight Report...", this, &TForm1::FlightReport1Click);
  AddFolderToLogbook1 =
      AddItem(flight, "Add Folder to Logbook...", this, &TForm1::AddFolderToLogbook1Click);
  flight->addSeparator();
  PrintSetup1 = AddItem(flight, "Print Setup", this, &TForm1::PrintSetup1Click);
  Print1 = AddItem(flight, "&Print", this, &TForm1::Print1Click);
  flight->addSeparator();
  Exit1 = AddItem(flight, "E&xit", this, &TForm1::Exit1Click);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("Edit"));
  FlightInformation1 = AddItem(edit, "Flight Information", this, &TForm1::FlightInformation1Click);

  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  FlightDataGraph1 = AddItem(view, "Flight Data Graph", this, &TForm1::ViewGraphBtnClick);
  view->addSeparator();
  FlightDataSummary1 = AddItem(view, "Flight Data Summary", this, &TForm1::ViewSummaryBtnClick);
  InterpretedData1 = AddItem(view, "Interpreted Data", this, &TForm1::InterpretedData1Click);
  RawData1 = AddItem(view, "Raw Data", this, &TForm1::RawData1Click);
  view->addSeparator();
  BestEstimate1 = view->addAction(QStringLiteral("Best Estimate"));
  BestEstimate1->setObjectName(QStringLiteral("BestEstimate1"));
  BestEstimate1->setCheckable(true);
  BestEstimate1->setStatusTip(
      QStringLiteral("Show the best estimate of the flight beside the exact figures"));
  connect(BestEstimate1, &QAction::toggled, this, &TForm1::BestEstimate1Toggled);
  MetricUnits1 = view->addAction(QStringLiteral("Metric Units"));
  MetricUnits1->setObjectName(QStringLiteral("MetricUnits1"));
  MetricUnits1->setCheckable(true);
  MetricUnits1->setStatusTip(QStringLiteral("Write the flight report in metric units"));
  // The toggle only stores the setting; nothing on screen changes.
  connect(MetricUnits1, &QAction::toggled, this,
          [this](bool checked) { context_.settings().MetricUnits = checked; });
  view->addSeparator();
  FlightLog1 = AddItem(view, "Flight Log", this, &TForm1::FlightLog1Click);
  // The group makes the three pane items exclusive; the graph opens its own window and is not in
  // it.
  viewGroup_ = new QActionGroup(this);
  for (QAction* item : {FlightDataSummary1, InterpretedData1, RawData1}) {
    item->setCheckable(true);
    viewGroup_->addAction(item);
  }
  FlightDataSummary1->setChecked(true);

  QMenu* altimeter = menuBar()->addMenu(QStringLiteral("Altimeter"));
  Com1 = AddItem(altimeter, "Com Port", this, &TForm1::Com1Click);
  altimeter->addSeparator();
  ProfileEditor1 = AddItem(altimeter, "Configuration", this, &TForm1::ProfileEditor1Click);
  DownloadFlightData1 =
      AddItem(altimeter, "Download Flight Data", this, &TForm1::DownloadFlightData1Click);
  altimeter->addSeparator();
  MenuAltimeterDiags = AddItem(altimeter, "Diagnostics", this, &TForm1::MenuAltimeterDiagsClick);

  QMenu* tools = menuBar()->addMenu(QStringLiteral("Tools"));
  MotorAnalysis1 = AddItem(tools, "Motor Analysis", this, &TForm1::MotorAnalysis1Click);
  CDCalculator1 = AddItem(tools, "CD Calculator", this, &TForm1::CDCalculator1Click);

  About1 = menuBar()->addAction(QStringLiteral("About"));
  connect(About1, &QAction::triggered, this, &TForm1::About1Click);
}

void TForm1::BuildToolBar() {
  ToolBar1 = addToolBar(QStringLiteral("Tools"));
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setIconSize(QSize(24, 24));
  struct Button {
    const char* name;
    ToolIcon icon;
    const char* hint;
    std::function<void()> command;
  };
  const Button buttons[] = {
      {"FileOpenBtn", ToolIcon::Open, "Open|Open an Existing File", [this] { Open1Click(); }},
      {"FileSaveBtn", ToolIcon::Save, "Save|Save Data to a File", [this] { SaveAs1Click(); }},
      {"PrintBtn", ToolIcon::Print, "Print", [this] { Print1Click(); }},
      {"DownloadDataBtn", ToolIcon::Download, "Download Data from Altimeter",
       [this] { DownloadFlightData1Click(); }},
      {"FlightProfileBtn", ToolIcon::Configure, "Configure Altimeter",
       [this] { ProfileEditor1Click(); }},
      {"ViewGraphBtn", ToolIcon::Graph, "View Flight Graph", [this] { ViewGraphBtnClick(); }},
      {"ViewSummaryBtn", ToolIcon::Summary, "Show Summary|Show Flight Summary Data",
       [this] { ViewSummaryBtnClick(); }},
      {"MotorAnalysisBtn", ToolIcon::Motor, "Motor Analysis", [this] { MotorAnalysis1Click(); }},
      {"CDSpeedButton1", ToolIcon::Drag, "CD Calculation", [this] { CDCalculator1Click(); }},
  };
  // "Open|Open an Existing File" gives the tool tip "Open" and the status tip "Open an Existing
  // File"; "Print" has no '|' and gives "Print" for both.
  for (const Button& button : buttons) {
    // A hint is "short|long": the short part is the tool tip, the long part
    // goes to the status bar.
    const QString hint = QString::fromLatin1(button.hint);
    const QString shortHint = hint.section(QLatin1Char('|'), 0, 0);
    const QString longHint =
        hint.contains(QLatin1Char('|')) ? hint.section(QLatin1Char('|'), 1) : shortHint;
    QAction* action = ToolBar1->addAction(ToolBarIcon(button.icon), shortHint);
    action->setObjectName(QString::fromLatin1(button.name));
    action->setToolTip(shortHint);
    action->setStatusTip(longHint);
    connect(action, &QAction::triggered, this, button.command);
    // A separator follows the Print and Graph buttons, grouping the file, altimeter and view
    // buttons.
    if (button.icon == ToolIcon::Print || button.icon == ToolIcon::Graph)
      ToolBar1->addSeparator();
  }
}

// Two panels are made, indices 0 (port) and 1 (altimeter link); the notice takes the free width on
// the left, and the port button and both panels sit at the right in that order.
void TForm1::BuildStatusBar() {
  for (int panel = 0; panel < 2; ++panel) {
    statusPanels_[panel] = new QLabel(this);
    statusPanels_[panel]->setContentsMargins(6, 0, 6, 0);
  }
  statusPanels_[0]->setMinimumWidth(kPortPanelWidth);
  SetValueCaption(*statusPanels_[0], QStringLiteral("Port status"));
  ShowValue(*statusPanels_[0], QStringLiteral("Status Display"));
  SetValueCaption(*statusPanels_[1], QStringLiteral("Altimeter link status"));
  notice_ = new QLabel(this);
  notice_->setObjectName(QStringLiteral("NoticePanel"));
  SetValueCaption(*notice_, QStringLiteral("Last command"));
  notice_->setContentsMargins(6, 0, 6, 0);
  PortButton = new QToolButton(this);
  PortButton->setObjectName(QStringLiteral("PortButton"));
  PortButton->setText(QStringLiteral("Com Port..."));
  PortButton->setAccessibleName(QStringLiteral("Choose the COM port"));
  PortButton->setToolTip(QStringLiteral("Choose the port the altimeter is on"));
  PortButton->setAutoRaise(true);
  connect(PortButton, &QToolButton::clicked, this, &TForm1::Com1Click);
  statusBar()->addWidget(notice_, 1);
  statusBar()->addPermanentWidget(PortButton);
  statusBar()->addPermanentWidget(statusPanels_[0]);
  statusBar()->addPermanentWidget(statusPanels_[1]);
  statusBar()->setObjectName(QStringLiteral("MainFormStatusBar"));
}

QString TForm1::NoticeText() const {
  return notice_->text();
}

void TForm1::ShowNotice(const QString& text) {
  ShowValue(*notice_, text);
}

QString TForm1::StatusPanelText(int panel) const {
  return statusPanels_[panel]->text();
}

// Panel 0 grows to fit long text: an advance of 300 pixels with margins 6 and 6 plus 4 gives 316,
// while any text under 204 pixels keeps the 220 minimum, so the panel can shrink back.
void TForm1::SetStatusPanel(int panel, const QString& text) {
  QLabel* label = statusPanels_[panel];
  ShowValue(*label, text);
  // The port panel widens to show a long device path whole.
  if (panel == 0)
    label->setMinimumWidth(std::max(kPortPanelWidth, label->fontMetrics().horizontalAdvance(text) +
                                                         label->contentsMargins().left() +
                                                         label->contentsMargins().right() + 4));
}

bool TForm1::SaveEnabled() const {
  return !CurrentFileName().isEmpty();
}

QWidget* TForm1::VisiblePane() const {
  return panes_->currentWidget();
}

// The menu item is checked first so the group's check follows the pane shown.
void TForm1::ShowPane(QWidget* pane, QAction* item) {
  item->setChecked(true);
  panes_->setCurrentWidget(pane);
}

void TForm1::ViewSummaryBtnClick() {
  ShowPane(statsPanel_, FlightDataSummary1);
}

// The model is filled before the grid is shown, so the grid never shows stale rows.
void TForm1::RawData1Click() {
  rawModel_->FillIfStale();
  ShowPane(RawDataGrid(), RawData1);
}

void TForm1::InterpretedData1Click() {
  interpretedModel_->FillIfStale();
  ShowPane(InterpretedDataGrid(), InterpretedData1);
}

void TForm1::UpdateStatsPanel() {
  statsPanel_->UpdateStatsPanel(context_.db());
}

void TForm1::BestEstimate1Toggled(bool checked) {
  ShowEstimateColumn(checked);
  context_.settings().BestEstimate = checked;
}

void TForm1::ShowEstimateColumn(bool shown) {
  if (shown)
    statsPanel_->ShowEstimate(estimate_->Estimate());
  statsPanel_->SetEstimateShown(shown);
}

// The summary always refreshes; a grid not on screen keeps stale rows until its item fills it.
void TForm1::FlightReplaced() {
  UpdateStatsPanel();
  // A grid on screen takes the new flight's rows now; a hidden one when it
  // is selected.
  if (VisiblePane() == rawGrid_)
    rawModel_->FillIfStale();
  else if (VisiblePane() == interpretedGrid_)
    interpretedModel_->FillIfStale();
}

// Only the interpreted values depend on calibration; the raw model is not told.
void TForm1::CalibrationChanged() {
  UpdateStatsPanel();
  interpretedModel_->ValuesChanged();
}

// Returns false after telling the user there is no flight; commands that need data stop there.
bool TForm1::RequireFlight() {
  if (context_.db().DataLoaded)
    return true;
  dialogs_.Tell(QLatin1String(kNoDataText), QLatin1String(kNoDataCaption));
  return false;
}

void TForm1::About1Click() {
  dialogs_.ShowModal(windows_->AboutBox());
}

void TForm1::PrintSetup1Click() {
  dialogs_.PrinterSetup(Printer());
}

void TForm1::Print1Click() {
  if (!RequireFlight())
    return;
  // Only the summary pane prints; with a grid on screen the command does nothing.
  if (panes_->currentWidget() != statsPanel_)
    return;
  // The client area alone is printed, so the bars step aside meanwhile.
  ToolBar1->hide();
  statusBar()->hide();
  QWidget* area = centralWidget();
  QPrinter& printer = Printer();
  QPainter painter;
  if (painter.begin(&printer)) {
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // One scale for both axes keeps the shape: a 4800 by 6400 page and a 900 by 560 area give
    // min(5.33, 11.43), so the area fills the page's width.
    const double scale = std::min(page.width() / area->width(), page.height() / area->height());
    painter.scale(scale, scale);
    area->render(&painter);
    painter.end();
  } else {
    dialogs_.Tell(QLatin1String(kPrintFailedText), QLatin1String(kPrintFailedCaption),
                  MessageIcon::Exclamation);
  }
  // The bars come back whether or not printing could start.
  ToolBar1->show();
  statusBar()->show();
}

void TForm1::ViewGraphBtnClick() {
  if (!RequireFlight())
    return;
  ShowOnScreen(windows_->Graph());
}

void TForm1::ExportInterpretedDataClick() {
  if (!RequireFlight())
    return;
  ShowOnScreen(windows_->ExportForm());
}

void TForm1::FlightInformation1Click() {
  windows_->FlightInfoForm().ShowFlightInformation();
}

// The windows behind these commands are not built yet; their items and
// buttons stay disabled until they are.

void TForm1::ProfileEditor1Click() {
  ShowOnScreen(windows_->AltimeterOptions());
}

// Checks run in order: objects made, altimeter ready, the held flight may be replaced, then the
// download starts; a start that fails shows the same refusal as an altimeter that is not ready.
void TForm1::DownloadFlightData1Click() {
  if (!context_.HasObjects())
    return;
  TVORN2& altimeter = context_.altimeter();
  const auto refuse = [this] {
    dialogs_.Tell(QString::fromLatin1(TVORN2::kRefusalText),
                  QString::fromLatin1(TVORN2::kRefusalCaption));
  };
  if (!altimeter.IsReady()) {
    refuse();
    return;
  }
  // The download replaces the held flight once it arrives.
  if (!MayReplaceHeldFlight())
    return;
  if (!altimeter.StartDownload().ok())
    refuse();
}

// Nothing runs until the context's objects exist; calibration steps only once its window has been
// made.
void TForm1::TaskTimerTimer() {
  if (!context_.HasObjects())
    return;
  // Calibration: one step of its dialogue while it runs.
  if (CalibrationProcedure* calibration = windows_->CalibrationIfMade())
    calibration->TaskTimerStep();
  // Last, a wait that overran is told, once per wait.
  WatchLink();
}

// The name is kept so a failed download can give it back; while downloading the document has no
// file name.
void TForm1::OnDownloadStarted() {
  DownloadWindowsStarted();
  nameBeforeDownload_ = context_.document().FileName();
  context_.document().SetFileName(QString());
}

// A null flight skips the arrival and the notice and only ends the download windows.
void TForm1::OnDownloadFinished(std::shared_ptr<DownloadedFlight> flight) {
  if (flight) {
    DownloadWindowsProcessing();
    nameBeforeDownload_.clear();
    // The downloaded flight has no file yet: the caption must not keep
    // naming the one it replaced.
    context_.document().Arrive(
        BuildDownloadedRecord(*flight, &context_.db()),
        {FlightOrigin::Download, QString(), FlightFormat::Kdf, {}, false, {}});
    QGuiApplication::restoreOverrideCursor();
    // The sample count is read from the record after Arrive has stored it, so Arrive must come
    // first.
    dialogs_.Notice(
        QStringLiteral("Flight downloaded: %1 samples; Save As to keep it")
            .arg(GroupedCount(static_cast<qint64>(context_.db().ReceivedAccHi().size()))));
  }
  DownloadWindowsEnded();
}

// The download windows end first, then the kept file name is restored and the reason is told.
void TForm1::OnDownloadFailed(const QString& why) {
  DownloadWindowsEnded();
  // The flight held before the download is still there, so its file name
  // and the Save item come back with it.
  context_.document().SetFileName(nameBeforeDownload_);
  nameBeforeDownload_.clear();
  dialogs_.Tell(QLatin1String(kDownloadFailedText).arg(why), QLatin1String(kDownloadFailedCaption),
                MessageIcon::Exclamation);
}

} // namespace kavro
