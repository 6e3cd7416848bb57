/*
 * Drives the main window through RunningWindow: scripted dialogs stand in for the user, with
 * fileAnswers, messageAnswers and colourAnswers queued in the order the window asks. Each shown
 * dialog lands in calls, and MessageLines gives every message as its caption, ": " and its text.
 * init writes a fresh settings file whose port cannot open, so the status panel reports an open
 * error and no altimeter takes part. The tests cover the caption, menus and toolbar, the summary
 * panel's growth, opening and refusing files, saving, the close prompts, the data grids, printing,
 * the .dat and .cal import, and the About box.
 */
#include <functional>

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include "app/about_box.h"
#include "app/app_test_support.h"
#include "app/app_texts.h"
#include "app/data_grid_model.h"
#include "app/stats_panel.h"
#include "core/kdf_file.h"
#include "core/summary_text.h"
#include "sim/legacy_flight_files.h"
#include "support/test_support.h"
#include "views/analysis/cd_calc_form.h"
#include "views/analysis/motor_analysis_form.h"
#include "views/flight/chart_form.h"

namespace kavro::test {

namespace {

// A refused open shows exactly this caption and text, and refusedFor below adds a newline and the
// loader's reason after it.
const QString kBadFormat =
    QStringLiteral("Bad File Format: This file is not in the proper format.\nPerhaps you meant to "
                   "Flight->Import->pre 0.98 Data File??");
// Every command that needs a flight shows this caption and text when none is held.
const QString kNoData = QStringLiteral("No Data Loaded: There is no data file loaded");
// The version byte follows the length word and the "Kavro.kdf" magic.
constexpr size_t kKdfVersionOffset = 13;

} // namespace

// Each test builds its own RunningWindow as a local, so the window is closed and destroyed before
// cleanup removes the temp dir holding its files.
class MainWindowTest : public QObject {
  Q_OBJECT

private slots:
  // The settings file is rewritten in each test's own temp dir, so one test's saved colours or
  // paths never reach the next.
  void init() {
    dir_ = std::make_unique<TempDir>();
    settings_ = QString::fromStdString(dir_->file("DataAnalyzer.INI"));
    WriteSettingsWithoutPort(settings_);
  }
  void cleanup() { dir_.reset(); }

  // Names longer than 99 characters are cut to 99, whether or not the path has a separator, and a
  // backslash counts as a separator just as a slash does.
  void CaptionTakesTheNameAfterTheLastSeparator_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    const QString long120 = QString(120, QLatin1Char('n'));
    QTest::newRow("unix path") << "/home/flyer/flights/june.kdf"
                               << "june.kdf";
    QTest::newRow("windows path") << "C:\\Flights\\june.kdf"
                                  << "june.kdf";
    QTest::newRow("no separator") << "june.kdf"
                                  << "june.kdf";
    QTest::newRow("120 characters") << "/tmp/" + long120 << QString(99, QLatin1Char('n'));
    QTest::newRow("long path without separator") << long120 << QString(99, QLatin1Char('n'));
  }
  // The full caption is the program's name, " - ", and the cut name, so a 120-character name
  // yields 99 characters after the dash.
  void CaptionTakesTheNameAfterTheLastSeparator() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(CaptionFileName(path), name);
    QCOMPARE(CaptionForFile(path), "Kavro Aerospace VORN Data Analyzer - " + name);
  }

  // The chart windows share one back wall and one cross-hair colour, kept in
  // the settings.
  void AColourChosenInOneChartWindowReachesTheOthers() {
    RunningWindow run;
    QVERIFY(run.Start(settings_));
    TForm1& window = *run.window;
    const QColor wall(10, 20, 30), crossHair(0, 0, 255);
    // The two answers are used in order: the first by the background dialog, the second by the
    // cross-hair dialog.
    run.dialogs.colourAnswers = {wall, crossHair};
    window.Windows().Graph().ChartBackground1Click();
    window.Windows().Graph().CrossHairs1Click();
    // A colour chosen in the graph window reaches the motor analysis and CD windows at once and is
    // kept in the settings in SettingFromColour's form.
    QCOMPARE(window.Windows().Graph().Chart1->BackWallColour(), wall);
    QCOMPARE(window.Windows().MotorAnalysisForm().Chart1->BackWallColour(), wall);
    QCOMPARE(window.Windows().CDCalcForm().Chart1->BackWallColour(), wall);
    QCOMPARE(window.Windows().MotorAnalysisForm().CrossHairColour(), crossHair);
    QCOMPARE(window.Windows().CDCalcForm().CrossHairColour(), crossHair);
    QCOMPARE(window.context().settings().ChartBackgroundColor, SettingFromColour(wall));
    QCOMPARE(window.context().settings().ChartCrossHairColor, SettingFromColour(crossHair));
  }

  // With no flight: no caption suffix, Save hidden and disabled, the summary pane shown with
  // placeholder texts, and the port error in status panel 0.
  void StartsWithMenusInTheirDocumentedState() {
    RunningWindow run;
    QVERIFY(run.Start(settings_));
    TForm1& window = *run.window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Kavro Aerospace VORN Data Analyzer"));
    QVERIFY(!window.Save1->isVisible());
    QVERIFY(!window.SaveEnabled());
    QVERIFY(window.FlightDataSummary1->isChecked());
    QCOMPARE(window.VisiblePane(), static_cast<QWidget*>(&window.Stats()));
    QCOMPARE(window.Stats().LabelText(kMaxBaroAltitudeValue), QStringLiteral("0000 ft"));
    QCOMPARE(window.Stats().LabelText(kMainDescentRate), QStringLiteral("0.0 ft/s"));
    QCOMPARE(window.StatusPanelText(0), QStringLiteral("/nonexistent/kavro-port open ERROR"));
    QStringList hints;
    // Separators are skipped; each button is compared as its tooltip, "|", and its status-bar tip.
    for (QAction* action : window.ToolBar1->actions()) {
      if (!action->isSeparator())
        hints << action->toolTip() + "|" + action->statusTip();
    }
    QCOMPARE(
        hints,
        QStringList({"Open|Open an Existing File", "Save|Save Data to a File", "Print|Print",
                     "Download Data from Altimeter|Download Data from "
                     "Altimeter",
                     "Configure Altimeter|Configure Altimeter",
                     "View Flight Graph|View Flight Graph", "Show Summary|Show Flight Summary Data",
                     "Motor Analysis|Motor Analysis", "CD Calculation|CD Calculation"}));
  }

  // The summary panel scales with the window: more than 1.2 at 900×620, exactly 1.6 at 1600×1000,
  // and 1.0 again at the window's minimum size hint.
  void TheSummaryGrowsWithTheWindowAndShrinksBack() {
    RunningWindow run;
    QVERIFY(run.Start(settings_));
    TForm1& window = *run.window;
    StatsPanel& stats = window.Stats();
    const QSize least = window.minimumSizeHint();
    // Posted events are sent and then processed, so the resize and the panel's relayout have run
    // before anything is measured.
    auto settleAt = [&](QSize size) {
      window.resize(size);
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    };
    // A label counts as whole when it lies inside the panel and is at least as wide as its size
    // hint; hidden labels are skipped.
    auto everyTextWhole = [&] {
      for (const QLabel* label : stats.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&stats))
          continue;
        // The label's rectangle is mapped into panel coordinates so that it can be tested against
        // the panel's own rect.
        const QRect inPanel(label->mapTo(&stats, QPoint(0, 0)), label->size());
        if (!stats.rect().contains(inPanel) || label->width() < label->sizeHint().width())
          return false;
      }
      return true;
    };
    settleAt(QSize(900, 620));
    QVERIFY(stats.Growth() > 1.2);
    QVERIFY(everyTextWhole());
    settleAt(QSize(1600, 1000));
    QCOMPARE(stats.Growth(), 1.6);
    QVERIFY(everyTextWhole());
    // Back to the smallest size it had before growing: the summary at the
    // window's own font, whole.
    settleAt(least);
    // Resizing to the minimum size hint gives exactly that size, so the growth is measured at the
    // smallest layout.
    QCOMPARE(window.size(), least);
    QCOMPARE(stats.Growth(), 1.0);
    QVERIFY(everyTextWhole());
  }

  // Every menu is flattened into one string, so any moved, added, hidden or regrouped item changes
  // the comparison.
  void MenuHoldsEveryItemInItsDocumentedPlace() {
    RunningWindow run;
    QVERIFY(run.Start(settings_));
    // One line per menu: its items, "-" for a separator, "[hidden]" and
    // "(radio)" marks, and a submenu's items in braces.
    std::function<QString(QMenu*)> describe = [&describe](QMenu* menu) {
      QStringList items;
      for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
          items << QStringLiteral("-");
          continue;
        }
        QString item = action->text();
        // A hidden action is listed with a mark rather than left out, so Save still holds its
        // place between Open and Save As.
        if (!action->isVisible())
          item += QStringLiteral(" [hidden]");
        if (action->actionGroup() != nullptr)
          item += QStringLiteral(" (radio)");
        // describe calls itself through the std::function it captures by reference, which a plain
        // auto lambda cannot do; submenus nest in braces.
        if (action->menu() != nullptr)
          item += QStringLiteral(" {") + describe(action->menu()) + QStringLiteral("}");
        items << item;
      }
      return items.join(QStringLiteral(", "));
    };
    QStringList menus;
    // A top-level action with no menu, such as About, is listed by its text alone.
    for (QAction* top : run.window->menuBar()->actions())
      menus << top->text() + (top->menu() ? QStringLiteral(": ") + describe(top->menu()) : "");
    QCOMPARE(menus,
             QStringList({"&Flight: &Open..., &Save [hidden], Save &As..., -, Export {Interpreted "
                          "Data, Raw Data, For Simulation Comparison...}, Import {old .csv Data "
                          "File, pre 0.98 Data File, Tessik Data File, Tessik cal File}, Flight "
                          "Report..., Add Folder to Logbook..., -, Print Setup, &Print, -, E&xit",
                          "Edit: Flight Information",
                          "&View: Flight Data Graph, -, Flight Data Summary (radio), Interpreted "
                          "Data (radio), Raw Data (radio), -, Best Estimate, Metric Units, -, "
                          "Flight Log",
                          "Altimeter: Com Port, -, Configuration, Download Flight Data, -, "
                          "Diagnostics",
                          "Tools: Motor Analysis, CD Calculator", "About"}));
    QVERIFY(!run.window->Save1->isEnabled());
    // Flight is the first menu-bar action; its Export submenu is found by text and must have
    // ExportInterpretedData as its default action.
    QMenu* flight = run.window->menuBar()->actions().at(0)->menu();
    QMenu* exportMenu = nullptr;
    for (QAction* action : flight->actions())
      if (action->text() == QStringLiteral("Export"))
        exportMenu = action->menu();
    QVERIFY(exportMenu != nullptr);
    QCOMPARE(exportMenu->defaultAction(), run.window->ExportInterpretedData);
  }

  void OpenShowsTheFlightAndABadFileChangesNothing() {
    const std::string good = dir_->file("good flight.kdf");
    WriteGeneratedFlight(good, 3);
    const std::string bad = dir_->file("bad.kdf");
    WriteText(bad, "not a flight\n");
    RunningWindow run;
    QVERIFY(run.Start(settings_));
    TForm1& window = *run.window;
    // The dialog log is cleared after start-up, so index 0 is the open dialog of this test.
    run.dialogs.calls.clear();

    run.dialogs.fileAnswers = {QString::fromStdString(good)};
    window.Open1Click();
    const DialogCall& dialog = run.dialogs.calls.at(0);
    QCOMPARE(dialog.kind, DialogCall::OpenFile);
    // The open dialog's text holds pairs of description and pattern separated by "|", and its
    // caption holds ".kdf".
    QCOMPARE(dialog.text, QStringLiteral("Kavro Data File (*.kdf)|*.kdf|All Files (*.*)|*.*"));
    QCOMPARE(dialog.caption, QStringLiteral(".kdf"));
    QCOMPARE(window.windowTitle(),
             QStringLiteral("Kavro Aerospace VORN Data Analyzer - good flight.kdf"));
    QCOMPARE(window.CurrentFileName(), QString::fromStdString(good));
    QVERIFY(window.SaveEnabled());
    // The expected texts come from the same formatter applied to the loaded flight, so every label
    // must match it and none may still be a placeholder.
    const SummaryTexts expected = FormatSummaryTexts(window.context().db());
    for (int label = 0; label < kSummaryLabelCount; ++label)
      QCOMPARE(window.Stats().LabelText(SummaryLabel(label)),
               QString::fromStdString(expected[label]));
    QVERIFY(window.Stats().LabelText(kMaxBaroAltitudeValue) != QStringLiteral("0000 ft"));
    // The apogee is kept so the checks below can show that no refused file replaced the held
    // flight.
    const float apogee = window.context().db().MaxBaroAltitude;

    // A flight file of a version this program does not know is refused like
    // any other: the held flight stays.
    std::vector<uint8_t> unknownVersion = ReadBytes(good);
    // Writing 7 at the version offset keeps the magic intact, so the file is refused on its
    // version and not on its format.
    unknownVersion.at(kKdfVersionOffset) = 7;
    const std::string future = dir_->file("future.kdf");
    WriteBytes(future, unknownVersion);

    const QString before = window.Stats().LabelText(kMaxVelocityValue);
    run.dialogs.calls.clear();
    const std::string missing = dir_->file("missing.kdf");
    // missing.kdf is never written; the three refusals must appear in this order, each with its
    // own reason.
    for (const std::string& refused : {bad, missing, future}) {
      run.dialogs.fileAnswers = {QString::fromStdString(refused)};
      window.Open1Click();
    }
    // The message, then the reason the file was refused on a line of its own.
    const auto refusedFor = [](const std::string& reason) {
      return kBadFormat + QLatin1Char('\n') + QString::fromStdString(reason);
    };
    QCOMPARE(run.dialogs.MessageLines(),
             QStringList({refusedFor(bad + ": not a flight data file (no \"Kavro.kdf\" magic)"),
                          refusedFor(missing + ": cannot open: No such file or directory"),
                          refusedFor(future + ": version 7 is not a flight file version this "
                                              "program reads (1, 2 or 3)")}));
    // Only the first message's icon is checked; refusals show an exclamation.
    QCOMPARE(run.dialogs.Messages()[0].icon, MessageIcon::Exclamation);
    QCOMPARE(window.windowTitle(),
             QStringLiteral("Kavro Aerospace VORN Data Analyzer - good flight.kdf"));
    QCOMPARE(window.CurrentFileName(), QString::fromStdString(good));
    QCOMPARE(window.Stats().LabelText(kMaxVelocityValue), before);
    QCOMPARE(window.context().db().MaxBaroAltitude, apogee);

    // A cancelled dialog does nothing at all.
    run.dialogs.calls.clear();
    // No file answer is queued, so the open dialog counts as cancelled: no message appears and
    // nothing changes.
    window.Open1Click();
    QCOMPARE(run.dialogs.Messages().size(), size_t{0});

    // A pre-0.98 file that is too short is refused with its reason, and the
    // held flight stays.
    const std::string shortFile = dir_->file("short.dat");
    WriteText(shortFile, "too short to be a flight");
    run.dialogs.calls.clear();
    run.dialogs.fileAnswers = {QString::fromStdString(shortFile)};
    // The pre-0.98 import refuses the short file under its own caption, with the path and ": "
    // opening the reason, and DataLoaded stays set.
    window.DataOnly1Click();
    QCOMPARE(run.dialogs.Messages().size(), size_t{1});
    QCOMPARE(run.dialogs.Messages()[0].caption, QStringLiteral("Import Error"));
    QVERIFY(run.dialogs.Messages()[0].text.startsWith(QString::fromStdString(shortFile) + ": "));
    QCOMPARE(window.context().db().MaxBaroAltitude, apogee);
    QVERIFY(window.context().db().DataLoaded);
  }

  // A flight whose sample rate is 0 still loads, but the summary panel names why it cannot be
  // interpreted; a good flight then clears the text and hides the label.
  void AFlightThatCannotBeInterpretedSaysWhy() {
    RocketDB zeroRate;
    FillFlightWithoutSampleRate(zeroRate);
    const std::string broken = dir_->file("zero-rate.kdf");
    QVERIFY(SaveKdfFile(broken, zeroRate).ok());
    const std::string good = dir_->file("good.kdf");
    WriteGeneratedFlight(good, 3);
    RunningWindow run;
    QVERIFY(run.Start(settings_));
    TForm1& window = *run.window;
    // The label is found by its object name and tested with isVisibleTo the panel, so the check
    // holds whether or not the window is on screen.
    auto problemShown = [&window] {
      return window.Stats()
          .findChild<QLabel*>(QStringLiteral("InterpretProblem"))
          ->isVisibleTo(&window.Stats());
    };
    QVERIFY(window.Stats().ProblemText().isEmpty());

    run.dialogs.fileAnswers = {QString::fromStdString(broken)};
    window.Open1Click();
    QCOMPARE(
        window.Stats().ProblemText(),
        QStringLiteral("This flight could not be interpreted: the flight's sample rate is 0."));
    QVERIFY(problemShown());

    run.dialogs.fileAnswers = {QString::fromStdString(good)};
    window.Open1Click();
    QVERIFY(window.Stats().ProblemText().isEmpty());
    QVERIFY(!problemShown());
  }

  // Worked numbers: 13.5 g gives "13.500" (three decimals), 441.4375 gives "441.44" (two), 2143.6
  // ft rounds to "2144 ft", and -3.2 ft to "-3 ft".
  void SummaryTextsFollowTheirFormats() {
    RocketDB db;
    db.MaxAccelG = 13.5f;
    db.MaxAccelGTime = 0.48f;
    db.MaxAccel = 441.4375f;
    db.MaxVelocity = 389.47f;
    db.MaxBaroAltitude = 2143.6f;
    db.InertialApogeeAltitude = -3.2f;
    db.SamplePeriod = 0.02f;
    db.DrogueIndex = 250;
    db.MainIndex = 0;
    // A zero drogue rate counts as no descent found and shows "Can't calc", while the main rate of
    // -21.4 rounds to "-21 ft/s" with its sign kept.
    db.DrogueDescentRate = 0.0f; // no descent found
    db.MainDescentRate = -21.4f; // negative rates are shown as they are
    const SummaryTexts texts = FormatSummaryTexts(db);
    QCOMPARE(texts[kMaxGValue], std::string("13.500"));
    QCOMPARE(texts[kMaxGTime], std::string("0.480 s"));
    QCOMPARE(texts[kMaxAccValue], std::string("441.44 ft/s/s"));
    QCOMPARE(texts[kMaxVelocityValue], std::string("389.47 ft/s"));
    QCOMPARE(texts[kMaxBaroAltitudeValue], std::string("2144 ft"));
    QCOMPARE(texts[kMaxAccAltitudeValue], std::string("-3 ft"));
    // Deployment times are index × sample period: 250 × 0.02 = 5.000 s for the drogue, and index 0
    // gives 0.000 s for the main.
    QCOMPARE(texts[kDrogueDeployment], std::string("5.000 s"));
    QCOMPARE(texts[kMainDeployment], std::string("0.000 s"));
    QCOMPARE(texts[kDrogueDescentRate], std::string("Can't calc"));
    QCOMPARE(texts[kMainDescentRate], std::string("-21 ft/s"));

    // The placeholders shown before any flight keep their own widths, such as "0000 ft" and "0.0
    // s", which differ from the formatted "-3 ft" and "0.000 s".
    const SummaryTexts placeholders = PlaceholderSummaryTexts();
    QCOMPARE(placeholders[kMaxGValue], std::string("0.000"));
    QCOMPARE(placeholders[kMaxAccValue], std::string("0.00 ft/s/s"));
    QCOMPARE(placeholders[kMaxVelocityValue], std::string("0.00 ft/s"));
    QCOMPARE(placeholders[kMaxAccAltitudeValue], std::string("0000 ft"));
    QCOMPARE(placeholders[kMaxVelocityTime], std::string("0.000 s"));
    QCOMPARE(placeholders[kMainDeployment], std::string("0.0 s"));
    QCOMPARE(placeholders[kDrogueDescentRate], std::string("0.0 ft/s"));
  }

  // Each of the eight commands must stop at the no-data message: the call count equal to the
  // message count shows that none opened a file or printer dialog first.
  void CommandsWithoutAFlightSayNoDataIsLoaded() {
    RunningWindow run;
    QVERIFY(run.Start(settings_));
    run.dialogs.calls.clear();
    TForm1& window = *run.window;
    window.Save1Click();
    window.SaveAs1Click();
    window.Print1Click();
    window.ViewGraphBtnClick();
    window.ExportRawDataClick();
    window.ExportInterpretedDataClick();
    window.ExportSimulationClick();
    window.FlightReport1Click();
    QCOMPARE(run.dialogs.MessageLines(), QStringList(8, kNoData));
    // The no-data message carries no icon, unlike the exclamation shown for a refused file.
    QCOMPARE(run.dialogs.Messages()[0].icon, MessageIcon::None);
    QCOMPARE(run.dialogs.calls.size(), size_t{8});
  }

  // A path passed at start is opened during Start itself, so the caption and summary are already
  // set when Start returns.
  void FileArgumentOpensBeforeTheFirstTimerTick() {
    const std::string good = dir_->file("argument.kdf");
    WriteGeneratedFlight(good, 4);
    RunningWindow run;
    QVERIFY(run.Start(settings_, QString::fromStdString(good)));
    QCOMPARE(run.window->windowTitle(),
             QStringLiteral("Kavro Aerospace VORN Data Analyzer - argument.kdf"));
    QVERIFY(run.window->SaveEnabled());
    QVERIFY(run.window->Stats().LabelText(kMaxGValue) != QStringLiteral("0.000"));

    RunningWindow refused;
    const std::string bad = dir_->file("bad.kdf");
    // The file begins with the magic text and holds nothing after it, so it is refused on what
    // follows the magic.
    WriteText(bad, "Kavro.kdf but nothing after it");
    QVERIFY(refused.Start(settings_, QString::fromStdString(bad)));
    // value(0) yields an empty string when no message was shown, so the failure prints instead of
    // indexing past the end.
    QVERIFY2(refused.dialogs.MessageLines().value(0).startsWith(kBadFormat + QLatin1Char('\n') +
                                                                QString::fromStdString(bad) +
                                                                QStringLiteral(": ")),
             qPrintable(refused.dialogs.MessageLines().value(0)));
    // After the refusal the caption stays plain and start-up still goes on to open the port.
    QCOMPARE(refused.window->windowTitle(), QStringLiteral("Kavro Aerospace VORN Data Analyzer"));
    // The start-up goes on to the port after the refusal.
    QCOMPARE(refused.window->StatusPanelText(0),
             QStringLiteral("/nonexistent/kavro-port open ERROR"));
  }

  // Save As writes a byte-identical copy and renames the held flight; a save that fails returns
  // false and keeps the old name.
  void SaveAsNamesTheFileAndAFailedSaveKeepsTheOldOne() {
    const std::string source = dir_->file("source.kdf");
    WriteGeneratedFlight(source, 5);
    RunningWindow run;
    QVERIFY(run.Start(settings_, QString::fromStdString(source)));
    TForm1& window = *run.window;
    const std::string copy = dir_->file("copy.kdf");
    run.dialogs.calls.clear();
    run.dialogs.fileAnswers = {QString::fromStdString(copy)};
    QVERIFY(window.SaveAs1Click());
    QCOMPARE(run.dialogs.calls.at(0).kind, DialogCall::SaveFile);
    // The save dialog is asked to confirm before overwriting an existing file.
    QVERIFY(run.dialogs.calls.at(0).overwritePrompt);
    QCOMPARE(window.windowTitle(), QStringLiteral("Kavro Aerospace VORN Data Analyzer - copy.kdf"));
    QCOMPARE(window.CurrentFileName(), QString::fromStdString(copy));
    QCOMPARE(ReadBytes(copy), ReadBytes(source));

    // Saving into a folder that does not exist fails with a message naming
    // the file; the caption and the file name stay.
    run.dialogs.calls.clear();
    const std::string nowhere = dir_->file("no/such/folder.kdf");
    run.dialogs.fileAnswers = {QString::fromStdString(nowhere)};
    // The folder does not exist, so the write fails; SaveAs1Click returns false and its message
    // names the path.
    QVERIFY(!window.SaveAs1Click());
    QCOMPARE(run.dialogs.Messages().size(), size_t{1});
    QVERIFY(run.dialogs.Messages()[0].text.contains(QString::fromStdString(nowhere)));
    QCOMPARE(window.CurrentFileName(), QString::fromStdString(copy));
  }

  // Three cases in turn: no flight asks nothing, a named flight asks Yes/No/Cancel, and an unnamed
  // import asks and then needs a name.
  void ClosePromptsFollowTheHeldFlight() {
    // No flight: nothing is asked.
    {
      RunningWindow run;
      QVERIFY(run.Start(settings_));
      run.dialogs.calls.clear();
      // Close returns true when the window really closed.
      QVERIFY(run.Close());
      QCOMPARE(run.dialogs.calls.size(), size_t{0});
    }
    const std::string named = dir_->file("named.kdf");
    WriteGeneratedFlight(named, 6);
    const auto original = ReadBytes(named);
    // A named flight: No leaves its file alone...
    {
      RunningWindow run;
      QVERIFY(run.Start(settings_, QString::fromStdString(named)));
      run.dialogs.calls.clear();
      run.dialogs.messageAnswers = {kButtonNo};
      QVERIFY(run.Close());
      QCOMPARE(run.dialogs.MessageLines(),
               QStringList{"Save Changes: Save changes to " + QString::fromStdString(named) + "?"});
      QCOMPARE(run.dialogs.Messages()[0].buttons, kButtonYes | kButtonNo | kButtonCancel);
    }
    // ...and Yes writes it back there without a dialog.
    {
      RunningWindow run;
      QVERIFY(run.Start(settings_, QString::fromStdString(named)));
      // The file is changed on disk after the open; Yes must write the held flight back, restoring
      // the original bytes with only the question shown.
      WriteText(named, "overwritten behind the program's back");
      run.dialogs.calls.clear();
      run.dialogs.messageAnswers = {kButtonYes};
      QVERIFY(run.Close());
      QCOMPARE(run.dialogs.calls.size(), size_t{1});
      QCOMPARE(ReadBytes(named), original);
    }
    // An imported flight is unnamed: Yes opens Save As; cancelling it keeps
    // the program open with its flight, and Yes with a name saves and closes.
    {
      const std::string imported = dir_->file("old.kdf");
      // A pre-0.98 import has no file of its own, so the caption stays plain and CurrentFileName
      // is empty.
      WriteBytes(imported, sim::GeneratePre098Flight(sim::FlightPlan{}).bytes);
      RunningWindow run;
      QVERIFY(run.Start(settings_));
      run.dialogs.fileAnswers = {QString::fromStdString(imported)};
      run.window->DataOnly1Click();
      QCOMPARE(run.window->windowTitle(), QStringLiteral("Kavro Aerospace VORN Data Analyzer"));
      QVERIFY(run.window->CurrentFileName().isEmpty());
      run.dialogs.calls.clear();
      run.dialogs.messageAnswers = {kButtonYes};
      // Yes opens Save As, but with no file answer queued that dialog is cancelled, so Close
      // returns false and the flight is still held.
      QVERIFY(!run.Close());
      QCOMPARE(run.dialogs.MessageLines(),
               QStringList{QStringLiteral("Save Changes: Save all changes to unnamed file?")});
      QCOMPARE(run.dialogs.calls.back().kind, DialogCall::SaveFile);
      QVERIFY(run.window->context().HasObjects());
      QVERIFY(run.window->context().db().DataLoaded);

      const std::string saved = dir_->file("saved.kdf");
      run.dialogs.messageAnswers = {kButtonYes};
      run.dialogs.fileAnswers = {QString::fromStdString(saved)};
      // This time Yes with a queued name saves to that file and closes, after which the context
      // holds no objects.
      QVERIFY(run.Close());
      QVERIFY(!ReadBytes(saved).empty());
      QVERIFY(!run.window->context().HasObjects());
    }
    // No case in this test writes to the named file for good: its bytes still match the original.
    QCOMPARE(ReadBytes(named), original);
  }

  // A grid pane is filled only when selected, or when a new flight's stamp differs from the one it
  // was filled with.
  void GridsFillOnSelectionAndRefillOnANewStamp() {
    RunningWindow run;
    QVERIFY(run.Start(settings_));
    TForm1& window = *run.window;
    DataGridModel& raw = window.RawGridModel();
    QCOMPARE(raw.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Acc/Baro(LO)"));
    QCOMPARE(
        window.InterpretedGridModel().headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(),
        QStringLiteral("Alt(ft)(Barometric)"));
    // Before any flight: the header row and four empty rows.
    window.RawData1Click();
    QCOMPARE(window.VisiblePane(), static_cast<QWidget*>(window.RawDataGrid()));
    QVERIFY(window.RawData1->isChecked());
    QCOMPARE(raw.rowCount(), 4);
    QCOMPARE(raw.CellText(0, 0), QString());

    const std::string first = dir_->file("first.kdf");
    WriteGeneratedFlight(first, 7, 3000);
    const std::string second = dir_->file("second.kdf");
    WriteGeneratedFlight(second, 8, 2000);
    // A hidden grid is filled when it is selected (one on screen follows a
    // new flight at once).
    window.ViewSummaryBtnClick();
    run.dialogs.fileAnswers = {QString::fromStdString(first)};
    window.Open1Click();
    // Open does not switch panes; selecting the grid fills it.
    QCOMPARE(raw.rowCount(), 4);
    window.RawData1Click();
    const RocketDB& db = window.context().db();
    const int firstCount = db.SampleCount;
    QVERIFY(firstCount > 2900);
    // Once filled there is one row per sample, and the cells use the formats checked below.
    QCOMPARE(raw.rowCount(), firstCount);
    QCOMPARE(raw.CellText(1, 0), QString::asprintf("%.3f", double(db.SamplePeriod)));
    QCOMPARE(raw.CellText(firstCount - 1, 1), QString::number(db.AccHi[firstCount - 1]));
    QCOMPARE(raw.CellText(firstCount - 1, 4), QString::number(db.State[firstCount - 1]));
    // The stamp is kept to compare with the next flight's; FillIfStale returns false because the
    // grid already matches the current flight.
    const int32_t stamp = raw.Stamp();
    QVERIFY(!raw.FillIfStale());

    window.InterpretedData1Click();
    DataGridModel& interpreted = window.InterpretedGridModel();
    QCOMPARE(interpreted.rowCount(), firstCount);
    QCOMPARE(interpreted.CellText(10, 1), QString::asprintf("%.3f", double(db.Acceleration[10])));
    // Velocity is one element shorter and inertial altitude two.
    const int last = firstCount - 1;
    QCOMPARE(interpreted.CellText(last, 2), QString());
    QVERIFY(!interpreted.CellText(last - 1, 2).isEmpty());
    QCOMPARE(interpreted.CellText(last - 1, 3), QString());
    QVERIFY(!interpreted.CellText(last - 2, 3).isEmpty());
    QVERIFY(!interpreted.CellText(last, 4).isEmpty());

    // Selecting the summary and back does not refill; a new flight does.
    window.ViewSummaryBtnClick();
    QVERIFY(window.FlightDataSummary1->isChecked());
    run.dialogs.fileAnswers = {QString::fromStdString(second)};
    window.Open1Click();
    // The new flight is a new record.
    const RocketDB& secondDb = window.context().db();
    // Opening another flight gives the record a new stamp, which is what makes the raw grid refill
    // when it is selected.
    QVERIFY(secondDb.RawDataStamp != stamp);
    window.RawData1Click();
    QVERIFY(secondDb.SampleCount < 2001);
    QCOMPARE(raw.rowCount(), secondDb.SampleCount);
  }

  void PrintDrawsTheSummaryOnlyWhenItShows() {
    const std::string flight = dir_->file("print.kdf");
    WriteGeneratedFlight(flight, 9);
    RunningWindow run;
    QVERIFY(run.Start(settings_, QString::fromStdString(flight)));
    TForm1& window = *run.window;
    const QString pdf = QString::fromStdString(dir_->file("summary.pdf"));
    // The setup hook points the printer at a PDF in the temp dir, so the test can tell whether
    // anything was printed.
    run.dialogs.onPrinterSetup = [&pdf](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
    };
    window.PrintSetup1Click();

    // With the raw grid showing, Print draws nothing and no file appears.
    window.RawData1Click();
    window.Print1Click();
    QVERIFY(!QFile::exists(pdf));

    window.ViewSummaryBtnClick();
    window.Print1Click();
    QVERIFY(QFile::exists(pdf));
    QVERIFY(ReadText(pdf.toStdString()).starts_with("%PDF"));
    // The toolbar is checked after a successful print and again after a failed one: it stays
    // visible either way.
    QVERIFY(window.ToolBar1->isVisible());

    // A printer that cannot be started says so.
    window.Printer().setOutputFileName(QString::fromStdString(dir_->file("missing/summary.pdf")));
    run.dialogs.calls.clear();
    window.Print1Click();
    QCOMPARE(run.dialogs.MessageLines(),
             QStringList{"Print: Nothing was printed: the printer could not be started."});
    QVERIFY(window.ToolBar1->isVisible());
  }

  void TessikImportAsksForItsCalibrationOnce() {
    const sim::TessikFlightFiles files = sim::GenerateTessikFlight(sim::FlightPlan{});
    const std::string dat = dir_->file("flight.dat");
    const std::string cal = dir_->file("flight.cal");
    WriteBytes(dat, files.dat);
    WriteText(cal, files.cal);
    RunningWindow run;
    QVERIFY(run.Start(settings_));
    TForm1& window = *run.window;
    run.dialogs.calls.clear();
    // Answers go in order: the first to the data dialog, the second to the calibration dialog,
    // which is asked for only after the load message.
    run.dialogs.fileAnswers = {QString::fromStdString(dat), QString::fromStdString(cal)};
    window.TessikDataFile1Click();
    QStringList messages = run.dialogs.MessageLines();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0], QStringLiteral("Tessik File Loaded.: Tessik Data File Loaded.\nYou must "
                                         "now load an Tessik Calibration file."));
    QVERIFY(messages[1].startsWith(
        QStringLiteral("File loaded.: Tessik calibration loaded.  Accel gain is ")));
    QCOMPARE(run.dialogs.calls[0].text,
             QStringLiteral("Tessik flight data (*.dat)|*.dat|All Files (*.*)|*.*"));
    // calls[1] is the first message, so the calibration dialog is the third call.
    QCOMPARE(run.dialogs.calls[2].text,
             QStringLiteral("Tessik calibration data (*.cal)|*.cal|All Files (*.*)|*.*"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Kavro Aerospace VORN Data Analyzer"));
    QVERIFY(window.Stats().LabelText(kMaxBaroAltitudeValue) != QStringLiteral("0000 ft"));

    // A second flight is not asked about its calibration, only about the
    // import held unsaved.
    run.dialogs.calls.clear();
    // The calibration is kept from the first import, so only the data file is asked for, and No
    // answers the question about the unsaved import.
    run.dialogs.fileAnswers = {QString::fromStdString(dat)};
    run.dialogs.messageAnswers = {kButtonNo};
    window.TessikDataFile1Click();
    QCOMPARE(run.dialogs.MessageLines(),
             QStringList{QStringLiteral("Save Changes: Save all changes to unnamed file?")});
    const float apogee = window.context().db().MaxBaroAltitude;

    // A file one byte short is refused by its size, and the held flight
    // stays.
    const std::string shortFile = dir_->file("short.dat");
    // One byte short of 8196, the file is refused on its size before the unsaved import is asked
    // about, and the held flight stays.
    WriteBytes(shortFile, std::vector<uint8_t>(files.dat.begin(), files.dat.end() - 1));
    run.dialogs.calls.clear();
    run.dialogs.fileAnswers = {QString::fromStdString(shortFile)};
    window.TessikDataFile1Click();
    QCOMPARE(run.dialogs.MessageLines(),
             QStringList{QStringLiteral("Error.: I do not unnderstand a data file with 8195 "
                                        "bytes!\nI was expecting 8196 bytes.\n")});
    QVERIFY(window.context().db().DataLoaded);
    QCOMPARE(window.context().db().MaxBaroAltitude, apogee);
    QCOMPARE(window.windowTitle(), QStringLiteral("Kavro Aerospace VORN Data Analyzer"));

    // A longer one is read to its first 8196 bytes: the same flight.
    std::vector<uint8_t> longer = files.dat;
    // With 100 bytes appended, only the first 8196 are read, so the apogee equals the held
    // flight's.
    longer.insert(longer.end(), 100, 0xAA);
    const std::string longFile = dir_->file("long.dat");
    WriteBytes(longFile, longer);
    run.dialogs.calls.clear();
    run.dialogs.fileAnswers = {QString::fromStdString(longFile)};
    // The held import is unsaved: only the question about it is asked.
    run.dialogs.messageAnswers = {kButtonNo};
    window.TessikDataFile1Click();
    QCOMPARE(run.dialogs.MessageLines(),
             QStringList{QStringLiteral("Save Changes: Save all changes to unnamed file?")});
    QCOMPARE(window.context().db().MaxBaroAltitude, apogee);
    QCOMPARE(window.windowTitle(), QStringLiteral("Kavro Aerospace VORN Data Analyzer"));

    // Saved, the flight's file cannot hold the Tessik's own reading of it:
    // the save says so, and the reopened flight says what it lacks.
    QVERIFY(window.Stats().NoticeText().isEmpty());
    const QString saved = QString::fromStdString(dir_->file("saved.kdf"));
    run.dialogs.calls.clear();
    run.dialogs.fileAnswers = {saved};
    // The save still succeeds but reports, as information, what the file cannot hold; the reopened
    // flight then shows a notice about it.
    QVERIFY(window.SaveAs1Click());
    const std::vector<DialogCall> told = run.dialogs.Messages();
    QCOMPARE(told.size(), size_t{1});
    QCOMPARE(told[0].caption, QStringLiteral("Saved"));
    QCOMPARE(told[0].icon, MessageIcon::Information);
    QVERIFY(told[0].text.startsWith("The flight was saved to " + saved +
                                    ", but the file cannot hold this exactly:\n- "));
    run.dialogs.fileAnswers = {saved};
    window.Open1Click();
    QVERIFY(window.Stats().NoticeText().startsWith(
        QStringLiteral("Note: this flight was recorded by a Tessik altimeter: ")));
  }

  // A calibration whose actbp is 0 is named as a problem, yet the flight still loads and shows the
  // results that its other values allow.
  void ATessikCalibrationWithoutPressureIsNamedAndTheFlightStillShows() {
    const sim::TessikFlightFiles files = sim::GenerateTessikFlight(sim::FlightPlan{});
    const std::string dat = dir_->file("flight.dat");
    const std::string cal = dir_->file("flight.cal");
    WriteBytes(dat, files.dat);
    WriteText(cal, files.cal + "actbp 0\n");
    RunningWindow run;
    QVERIFY(run.Start(settings_));
    TForm1& window = *run.window;
    run.dialogs.calls.clear();
    run.dialogs.fileAnswers = {QString::fromStdString(dat), QString::fromStdString(cal)};
    window.TessikDataFile1Click();
    const QStringList messages = run.dialogs.MessageLines();
    // Three messages: the data loaded, the calibration loaded, then the calibration problem.
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages[2],
             QStringLiteral("Calibration problem: This calibration cannot be used as it is: actbp "
                            "(Actual Barometric Pressure) is 0, and the pressure model needs the "
                            "pad's pressure and reading above 0.\nFlights read with it show only "
                            "the results its other values allow."));
    QCOMPARE(window.Stats().BarometerText(),
             QStringLiteral("The barometric altitudes are unavailable: the calibration's actbp "
                            "(Actual Barometric Pressure) is 0, and the pressure model needs the "
                            "pad's pressure and reading above 0."));
    QVERIFY(window.Stats().LabelText(kMaxVelocityValue) != QStringLiteral("0000 ft/s"));
    // No interpret problem is shown: only the barometric results are withheld.
    QVERIFY(window.Stats().ProblemText().isEmpty());
  }

  void AboutShowsModallyWithTheBuildDate() {
    RunningWindow run;
    QVERIFY(run.Start(settings_));
    run.dialogs.calls.clear();
    run.window->About1Click();
    QCOMPARE(run.dialogs.calls.size(), size_t{1});
    QCOMPARE(run.dialogs.calls[0].kind, DialogCall::Modal);
    // The About box opens as one modal call and shows a text that starts with "Built on: ".
    QVERIFY(
        run.window->Windows().AboutBox().BuiltOnText().startsWith(QStringLiteral("Built on: ")));
    // The credit text is greyed but not announced as unavailable.
    auto* credits =
        run.window->Windows().AboutBox().findChild<QLabel*>(QStringLiteral("CreditsText"));
    QVERIFY(credits != nullptr);
    // The credits label is checked for null first, so queryAccessibleInterface is never given a
    // null widget.
    QVERIFY(!QAccessible::queryAccessibleInterface(credits)->state().disabled);
    // The two tables are named for screen readers.
    for (QTableView* grid : {run.window->RawDataGrid(), run.window->InterpretedDataGrid()})
      QVERIFY(!QAccessible::queryAccessibleInterface(grid)->text(QAccessible::Name).isEmpty());
    // BuildDateText turns the two spaces before a one-digit day into one and joins the date and
    // time with a space.
    QCOMPARE(BuildDateText("Dec  4 2009", "13:05:42"), QStringLiteral("Dec 4 2009 13:05:42"));
  }

private:
  std::unique_ptr<TempDir> dir_;
  // The path of the settings file init wrote, passed to every RunningWindow::Start in this test.
  QString settings_;
};

KAVRO_APP_TEST(MainWindowTest);

} // namespace kavro::test

#include "main_window_test.moc"
