// Start-up builds what the first frame shows before the window is mapped
// and leaves the rest for later: the link and the logbook until the window
// is up, the serial port until it is painted, the other windows until they
// are first used. Each later step is run here by hand, never waited for.
#include <filesystem>

#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QTest>

#include "app/app_test_support.h"
#include "app/app_texts.h"
#include "app/application_icon.h"
#include "app/stats_panel.h"
#include "app/toolbar_icons.h"
#include "logbook/logbook.h"
#include "support/test_support.h"
#include "views/altimeter/altimeter_diags_form.h"
#include "views/altimeter/calibration_procedure.h"
#include "views/analysis/cd_calc_form.h"
#include "views/analysis/flight_info_form.h"
#include "views/analysis/motor_analysis_form.h"

namespace kavro::test {

namespace {

// The windows other than the main window that exist now (its menus aside).
int OtherWindows(const TForm1& window) {
  int count = 0;
  for (const QWidget* child : window.findChildren<QWidget*>())
    if (qobject_cast<const QMainWindow*>(child) || qobject_cast<const QDialog*>(child))
      ++count;
  return count;
}

} // namespace

class StartupTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<ScopedEnvironment> data_;
  QString settings_;

  std::string LogbookFile() const { return dir_->file("data/kavro/logbook.sqlite"); }

private slots:
  void init() {
    dir_ = std::make_unique<TempDir>();
    data_ = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", dir_->file("data"));
    settings_ = QString::fromStdString(dir_->file("DataAnalyzer.INI"));
    WriteSettingsWithoutPort(settings_);
  }
  void cleanup() {
    data_.reset();
    dir_.reset();
  }

  void TheFirstFrameHoldsTheFlightAndTheRestWaits() {
    const std::string flight = dir_->file("june.kdf");
    WriteGeneratedFlight(flight, 7, 2000);
    ScriptedDialogs dialogs;
    TForm1 window({QString::fromStdString(flight), {settings_, true, QString()}, {}}, dialogs);

    // The show event comes before the window is mapped: the flight, its
    // summary and its caption are there for the first paint.
    window.show();
    QVERIFY(window.context().db().DataLoaded);
    QCOMPARE(window.windowTitle(), CaptionForFile(QString::fromStdString(flight)));
    QVERIFY(window.Stats().LabelText(kMaxBaroAltitudeValue) != QStringLiteral("0000 ft"));
    QVERIFY(!window.context().HasObjects());
    QVERIFY(!std::filesystem::exists(LogbookFile()));

    // Once the window is up: the link is made and the flight logged; the
    // port waits for the paint.
    QCoreApplication::sendPostedEvents(&window, QEvent::MetaCall);
    QVERIFY(window.context().HasObjects());
    QCoreApplication::sendPostedEvents();
    QVERIFY(window.StatusPanelText(0) != QStringLiteral("/nonexistent/kavro-port open ERROR"));
    Status status;
    auto logbook = logbook::Logbook::Open(LogbookFile(), status);
    QVERIFY(logbook);
    const std::vector<logbook::LoggedFlight> logged = logbook->List({}, status);
    QCOMPARE(logged.size(), size_t{1});

    // Once it is painted: the port the settings name, run here by hand.
    window.RunStartupNow();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(window.StatusPanelText(0), QStringLiteral("/nonexistent/kavro-port open ERROR"));
    QVERIFY(dialogs.Messages().size() == 1);
    QCOMPARE(dialogs.Messages().front().caption, QStringLiteral("Serial Open Error"));
  }

  // A flight the first frame cannot show without a word is told over the
  // window once it is up, not before it.
  void ARefusedFlightIsToldOnceTheWindowIsUp() {
    const std::string flight = dir_->file("broken.kdf");
    WriteBytes(flight, std::vector<uint8_t>(64, 0x5a));
    ScriptedDialogs dialogs;
    TForm1 window({QString::fromStdString(flight), {settings_, true, QString()}, {}}, dialogs);
    window.show();
    QVERIFY(dialogs.Messages().empty());
    window.RunStartupNow();
    QVERIFY(!window.context().db().DataLoaded);
    QVERIFY(!dialogs.Messages().empty());
    QCOMPARE(dialogs.Messages().front().caption, QLatin1String(kBadFormatCaption));
    QCOMPARE(window.windowTitle(), QLatin1String(kMainCaption));
  }

  void TheOtherWindowsAreMadeOnFirstUse() {
    RunningWindow run;
    QVERIFY(run.StartWithGeneratedFlight(*dir_, 3, 2000));
    TForm1& window = *run.window;
    QCOMPARE(OtherWindows(window), 0);
    // The diagnostics window made now shows what the link said before.
    QCOMPARE(window.Windows().Diagnostics().StatusPanelText(0),
             QStringLiteral("/nonexistent/kavro-port open ERROR"));
    run.dialogs.messageAnswers = {kButtonNo};
    run.Close();
  }

  // Each analysis window asks for the flight information through the
  // windows' owner, whichever of the two was made first.
  void TheAnalysisWindowsReachTheFlightInformation_data() {
    QTest::addColumn<bool>("drag");
    QTest::addColumn<bool>("informationFirst");
    QTest::newRow("motor window first") << false << false;
    QTest::newRow("flight information first, motor") << false << true;
    QTest::newRow("drag window first") << true << false;
    QTest::newRow("flight information first, drag") << true << true;
  }
  void TheAnalysisWindowsReachTheFlightInformation() {
    QFETCH(bool, drag);
    QFETCH(bool, informationFirst);
    RunningWindow run;
    QVERIFY(run.StartWithGeneratedFlight(*dir_, 3, 2000));
    AppWindows& windows = run.window->Windows();
    if (informationFirst)
      windows.FlightInfoForm();
    if (drag)
      emit windows.CDCalcForm().flightInformationRequested();
    else
      emit windows.MotorAnalysisForm().flightInformationRequested();
    QVERIFY(windows.FlightInfoFormIfMade() != nullptr);
    QVERIFY(windows.FlightInfoForm().isVisible());
    windows.FlightInfoForm().hide();
    run.dialogs.messageAnswers = {kButtonNo};
    run.Close();
  }

  // Calibration from the diagnostics window makes the procedure, which
  // refuses without a ready altimeter.
  void CalibrationIsMadeWhenTheDiagnosticsAskForIt() {
    RunningWindow run;
    QVERIFY(run.StartWithoutPort(*dir_));
    AppWindows& windows = run.window->Windows();
    QVERIFY(windows.CalibrationIfMade() == nullptr);
    emit windows.Diagnostics().calibrateRequested();
    QVERIFY(windows.CalibrationIfMade() != nullptr);
    QCOMPARE(run.dialogs.Messages().back().caption, QLatin1String(TVORN2::kRefusalCaption));
    run.Close();
  }

  // The icons cost no search of the icon themes unless a desktop theme can
  // have them: the program's icon is built in, and the tool bar asks only a
  // desktop theme for its action icons.
  void IconsAreFoundWithoutSearchingThemesThatCannotHaveThem() {
    const QIcon program = ApplicationIcon();
    for (const int size : {16, 24, 32, 48, 64})
      QVERIFY2(program.availableSizes().contains(QSize(size, size)),
               qPrintable(QString::number(size)));
    QVERIFY(!program.pixmap(32).isNull());

    // A desktop theme that has the open icon, and hicolor beside it.
    TempDir themes;
    std::filesystem::create_directories(themes.file("Desk/16x16/actions"));
    WriteText(themes.file("Desk/index.theme"),
              "[Icon Theme]\nName=Desk\nDirectories=16x16/actions\n\n"
              "[16x16/actions]\nSize=16\nType=Fixed\n");
    QImage open(16, 16, QImage::Format_ARGB32);
    open.fill(Qt::red);
    QVERIFY(open.save(QString::fromStdString(themes.file("Desk/16x16/actions/document-open.png"))));
    std::filesystem::copy(themes.path() + "/Desk", themes.path() + "/hicolor",
                          std::filesystem::copy_options::recursive);
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({QString::fromStdString(themes.path())});

    QIcon::setThemeName(QStringLiteral("Desk"));
    QCOMPARE(ToolBarIcon(ToolIcon::Open).name(), QStringLiteral("document-open"));
    QIcon::setThemeName(QStringLiteral("hicolor"));
    QVERIFY(ToolBarIcon(ToolIcon::Open).name().isEmpty());
    QVERIFY(!ToolBarIcon(ToolIcon::Open).pixmap(16).isNull());

    QIcon::setThemeName(themeName);
    QIcon::setThemeSearchPaths(searchPaths);
  }
};

KAVRO_APP_TEST(StartupTest);

} // namespace kavro::test

#include "startup_test.moc"
