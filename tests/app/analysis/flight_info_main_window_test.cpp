#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/analysis/flight_info_rig.h"
#include "app/app_test_support.h"
#include "support/test_support.h"
#include "views/analysis/flight_info_form.h"
#include "views/analysis/motors_grid.h"

namespace kavro::test {

// Edit > "Flight Information" of the main window, its Open command and the
// motor table's widths in the settings file.
class FlightInfoMainWindowTest : public QObject {
  Q_OBJECT

  QLocale localeBefore_;
  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<RunningWindow> run_;
  TFlightInfoForm& form() { return run_->window->Windows().FlightInfoForm(); }
  RocketDB& db() { return run_->window->context().db(); }

private slots:
  void init() {
    localeBefore_ = QLocale();
    QLocale::setDefault(QLocale::c());
    dir_ = std::make_unique<TempDir>();
    run_ = std::make_unique<RunningWindow>();
  }
  void cleanup() {
    if (run_->window)
      run_->Close();
    run_.reset();
    dir_.reset();
    QLocale::setDefault(localeBefore_);
  }

  // The window is made once; the item shows it filled from the record, and
  // on a window already shown keeps the user's edits.
  void TheMenuItemShowsTheWindowAndKeepsItsEdits() {
    QVERIFY(run_->StartWithGeneratedFlight(*dir_, 3, 3000));
    QVERIFY(run_->window->FlightInformation1->isEnabled());
    QVERIFY(!form().isVisible());
    run_->window->FlightInformation1->trigger();
    QVERIFY(form().isVisible());
    QVERIFY(!form().isModal());
    QCOMPARE(form().RocketNameEdit->text(), QStringLiteral("Demo"));
    QCOMPARE(form().RocketDiameterEdit->text(), QStringLiteral("2.600"));
    Type(form().RocketNameEdit, QStringLiteral("typed"));
    run_->window->FlightInformation1->trigger();
    QCOMPARE(form().RocketNameEdit->text(), QStringLiteral("typed"));
    QVERIFY(form().ApplyButton->isEnabled());
    QCOMPARE(run_->window->findChildren<TFlightInfoForm*>().size(), qsizetype(1));
  }

  // Open hides the window before it reads a file, so that edits made for
  // one flight never land in the next; a cancelled Open leaves it shown.
  void OpenHidesTheWindowBeforeReading() {
    QVERIFY(run_->StartWithGeneratedFlight(*dir_, 3, 3000));
    const int firstSamples = db().SampleCount;
    run_->window->FlightInformation1->trigger();
    Type(form().RocketNameEdit, QStringLiteral("First"));
    form().ApplyButtonClick();
    Type(form().RocketNameEdit, QStringLiteral("unapplied"));

    run_->window->Open1->trigger(); // the file dialog is cancelled
    QVERIFY(form().isVisible());
    QCOMPARE(form().RocketNameEdit->text(), QStringLiteral("unapplied"));

    const std::string second = dir_->file("second.kdf");
    WriteGeneratedFlight(second, 4, 2500);
    run_->dialogs.fileAnswers.push_back(QString::fromStdString(second));
    run_->window->Open1->trigger();
    QVERIFY(!form().isVisible());
    QVERIFY(db().SampleCount != firstSamples);
    QCOMPARE(db().RocketName, std::string("Demo"));
    run_->window->FlightInformation1->trigger();
    QCOMPARE(form().RocketNameEdit->text(), QStringLiteral("Demo"));
    QVERIFY(!form().ApplyButton->isEnabled());
  }

  // The widths come from the settings read at start-up (the starting width
  // for a column the file does not name); a resized column goes back to the
  // settings and into the file at the end.
  void ColumnWidthsComeFromTheSettingsAndGoBack() {
    const QString settings = QString::fromStdString(dir_->file("DataAnalyzer.INI"));
    WriteSettingsWithoutPort(settings, QStringLiteral("MotorsCol3=64\n"));
    QVERIFY(run_->Start(settings));
    run_->window->FlightInformation1->trigger();
    MotorsGrid& grid = *form().MotorsStringGrid;
    const MotorsGrid::ColumnWidths given{18, 46, 48, 64, 57, 54, 62, 60, 57, 152};
    for (int column = 0; column < grid.columnCount(); ++column) {
      // A starting width widens to its title; a width the file gives stays.
      const int expected =
          column == 3 ? 64
                      : std::max(given[column], grid.horizontalHeader()->sectionSizeHint(column));
      QCOMPARE(grid.columnWidth(column), expected);
    }

    grid.horizontalHeader()->resizeSection(9, 200);
    QCOMPARE(run_->window->context().settings().MotorsCol[9], 200);
    const MotorsGrid::ColumnWidths kept = grid.ColumnWidthsInUse();
    form().hide();
    QVERIFY(run_->Close());
    const std::string file = ReadText(settings.toStdString());
    QVERIFY(file.find("MotorsCol3=64\n") != std::string::npos);
    QVERIFY(file.find("MotorsCol9=200\n") != std::string::npos);

    run_ = std::make_unique<RunningWindow>();
    QVERIFY(run_->Start(settings));
    run_->window->FlightInformation1->trigger();
    QCOMPARE(form().MotorsStringGrid->ColumnWidthsInUse(), kept);
  }
};

KAVRO_APP_TEST(FlightInfoMainWindowTest);

} // namespace kavro::test

#include "flight_info_main_window_test.moc"
