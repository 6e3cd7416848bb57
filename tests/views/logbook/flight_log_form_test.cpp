// The Flight Log window over a real logbook file of generated flights.
#include <chrono>
#include <filesystem>

#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "app/app_test_support.h"
#include "core/kdf_file.h"
#include "logbook/folder_scan.h"
#include "sim/flight_generator.h"
#include "support/test_support.h"
#include "views/logbook/flight_log_form.h"

namespace kavro::test {

// Each test writes three flights into flights/, scans them into a SQLite logbook, and builds the
// form over that logbook with scripted dialogs.
class FlightLogFormTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<logbook::Logbook> logbook_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<TFlightLogForm> form_;

  // Every flight uses the same seed and sample count, so flights differ only in name, date and the
  // fixed location. The name is relative to flights/, so "../more/d.kdf" lands in more/.
  void WriteFlight(const std::string& name, const std::string& rocket, const std::string& date) {
    sim::FlightPlan plan;
    plan.seed = 5;
    plan.sampleCount = 1200;
    RocketDB db;
    sim::GenerateFlight(plan, db);
    db.RocketName = rocket;
    db.LaunchDate = date;
    db.LaunchLocation = "Black Rock";
    QVERIFY(SaveKdfFile(dir_->file("flights/" + name), db).ok());
  }
  // Reads from the filter model, so the values come in the order the grid shows, after search and
  // sort.
  QStringList Column(int column) {
    QStringList values;
    for (int row = 0; row < form_->filter().rowCount(); ++row)
      values << form_->filter().index(row, column).data().toString();
    return values;
  }

private slots:
  void init() {
    dir_ = std::make_unique<TempDir>();
    std::filesystem::create_directories(dir_->file("flights"));
    WriteFlight("a.kdf", "Wildcat", "2026-06-01");
    WriteFlight("b.kdf", "Arrow", "2026-04-02");
    WriteFlight("c.kdf", "Wild Goose", "2025-09-30");
    Status status;
    logbook_ = logbook::Logbook::Open(dir_->file("logbook.sqlite"), status);
    QVERIFY2(logbook_, status.error.c_str());
    // Only folders are given to the scan; the second list is left empty.
    QVERIFY(logbook::ScanFolders(*logbook_, {dir_->file("flights")}, {}).status.ok());
    // A fresh ScriptedDialogs keeps file answers from one test out of the next.
    dialogs_ = ScriptedDialogs();
    form_ = std::make_unique<TFlightLogForm>(
        dialogs_, [this] { return logbook_.get(); }, [] { return std::string("unused"); });
    form_->Refresh();
  }
  void cleanup() {
    form_.reset();
    logbook_.reset();
    dir_.reset();
  }

  void TheSearchKeepsTheRowsHoldingEveryWord() {
    // The column as loaded, before any search or sort.
    QCOMPARE(Column(LogbookTableModel::kRocket), (QStringList{"Wild Goose", "Arrow", "Wildcat"}));
    const struct {
      QString search;
      QStringList rockets;
    } cases[] = {
        {"wild", {"Wild Goose", "Wildcat"}},      {"WILD 2026", {"Wildcat"}},
        {"black rock arrow", {"Arrow"}},          {"nowhere", {}},
        {"", {"Wild Goose", "Arrow", "Wildcat"}},
    };
    for (const auto& c : cases) {
      form_->SearchEdit->setText(c.search);
      QCOMPARE(Column(LogbookTableModel::kRocket), c.rockets);
    }
    form_->SearchEdit->setText(QStringLiteral("wild"));
    // The label counts the rows shown against all rows in the logbook.
    QCOMPARE(form_->StatusLabel->text(), QStringLiteral("2 of 3 flights"));
  }

  void ColumnsSortAsNumbersOrText() {
    // Sorting goes through the grid, so the filter model's order changes and Column sees it.
    form_->FlightsGrid->sortByColumn(LogbookTableModel::kRocket, Qt::AscendingOrder);
    QCOMPARE(Column(LogbookTableModel::kRocket), (QStringList{"Arrow", "Wild Goose", "Wildcat"}));
    form_->FlightsGrid->sortByColumn(LogbookTableModel::kDate, Qt::DescendingOrder);
    QCOMPARE(Column(LogbookTableModel::kDate),
             (QStringList{"2026-06-01", "2026-04-02", "2025-09-30"}));
  }

  // The Date is the flight's own day, else the file's, and says which.
  void TheDateSaysWhereItComesFrom() {
    WriteFlight("undated.kdf", "Plain", "");
    const std::string undated = dir_->file("flights/undated.kdf");
    // The file is backdated 400 days so that its day differs clearly from the day of the scan.
    std::filesystem::last_write_time(undated, std::filesystem::file_time_type::clock::now() -
                                                  std::chrono::hours(24 * 400));
    // A rescan is needed because the new file was written after init's scan.
    QVERIFY(logbook::ScanFolders(*logbook_, {dir_->file("flights")}, {}).status.ok());
    form_->Refresh();
    form_->FlightsGrid->sortByColumn(LogbookTableModel::kRocket, Qt::AscendingOrder);
    QCOMPARE(Column(LogbookTableModel::kRocket),
             (QStringList{"Arrow", "Plain", "Wild Goose", "Wildcat"}));
    const auto tip = [this](int row) {
      return form_->filter().index(row, LogbookTableModel::kDate).data(Qt::ToolTipRole).toString();
    };
    QCOMPARE(tip(0), QStringLiteral("The launch date of the flight information"));
    QCOMPARE(tip(1), QStringLiteral("The day the file was last changed: the flight information "
                                    "has no launch date"));
    // The file's day, not the day of the scan.
    const QString day = form_->filter().index(1, LogbookTableModel::kDate).data().toString();
    // ISO dates compare as strings in date order, so this checks that the day is more than 300
    // days back.
    QVERIFY2(day < QDate::currentDate().addDays(-300).toString(Qt::ISODate), qPrintable(day));
  }

  void ANoteEditedInPlaceIsWrittenAndSearchable() {
    // Row 1 in the default order holds Arrow, which is b.kdf.
    const QModelIndex notes = form_->filter().index(1, LogbookTableModel::kNotes);
    QVERIFY(form_->filter().flags(notes) & Qt::ItemIsEditable);
    QVERIFY(!(form_->filter().flags(form_->filter().index(1, LogbookTableModel::kRocket)) &
              Qt::ItemIsEditable));
    // The note has a comma and quotes so that the CSV export below has to quote and escape it.
    QVERIFY(form_->filter().setData(notes, QStringLiteral("perfect, \"textbook\" flight")));
    QVERIFY(form_->filter().setData(form_->filter().index(1, LogbookTableModel::kTags),
                                    QStringLiteral("L2")));

    Status status;
    // The edits are read back from the logbook itself, which shows that setData writes them
    // through and not only into the model.
    const auto flight = logbook_->Find(dir_->file("flights/b.kdf"), status);
    QVERIFY(flight);
    QCOMPARE(flight->notes, std::string("perfect, \"textbook\" flight"));
    QCOMPARE(flight->tags, std::string("L2"));
    form_->SearchEdit->setText(QStringLiteral("textbook"));
    QCOMPARE(Column(LogbookTableModel::kRocket), QStringList{"Arrow"});

    // Exported as shown, with the note quoted.
    const QString csv = QString::fromStdString(dir_->file("table.csv"));
    // The scripted file answer supplies the export path without opening a dialog.
    dialogs_.fileAnswers = {csv};
    form_->ExportButtonClick();
    const std::string text = ReadText(csv.toStdString());
    QVERIFY(text.starts_with("Rocket,Date,Location,Motor,Apogee (ft),"));
    QVERIFY(text.find("Arrow,2026-04-02,Black Rock,") != std::string::npos);
    // Tags and notes are the last columns. The note is wrapped in quotes and its inner quotes are
    // doubled.
    QVERIFY(text.ends_with(",L2,\"perfect, \"\"textbook\"\" flight\"\n"));
  }

  void OpenAndCompareNameTheSelectedFiles() {
    QSignalSpy open(form_.get(), &TFlightLogForm::openFlightRequested);
    QSignalSpy compare(form_.get(), &TFlightLogForm::compareRequested);
    form_->FlightsGrid->selectRow(0);
    // With one row selected, Compare emits nothing.
    form_->CompareButtonClick();
    QCOMPARE(compare.count(), 0);
    form_->OpenButtonClick();
    QCOMPARE(open.count(), 1);
    // Row 0 in the default order is Wild Goose, written as c.kdf.
    QCOMPARE(open.at(0).at(0).toString(), QString::fromStdString(dir_->file("flights/c.kdf")));

    form_->FlightsGrid->selectAll();
    form_->CompareButtonClick();
    QCOMPARE(compare.count(), 1);
    // Compare sends the paths of all three selected files as one list.
    QCOMPARE(compare.at(0).at(0).toStringList().size(), 3);
  }

  void AFolderScanRunsBesideTheWindowAndFillsTheTable() {
    std::filesystem::create_directories(dir_->file("more"));
    // The flight is written into more/ through a path relative to flights/.
    WriteFlight("../more/d.kdf", "Nimbus", "2026-07-04");
    // A file holding plain text gives the scan one file it must skip.
    WriteText(dir_->file("more/broken.kdf"), "nothing");
    form_->StartScan({dir_->file("more")});
    QVERIFY(form_->scanJob().running());
    // The job reports its progress only when polled, so the wait loop polls it until it stops,
    // giving up after 60 seconds.
    QVERIFY(QTest::qWaitFor(
        [this] {
          form_->scanJob().Poll();
          return !form_->scanJob().running();
        },
        60000));
    // The new flight is added, and the broken file counts as skipped.
    QCOMPARE(form_->StatusLabel->text(),
             QStringLiteral("1 added, 0 already in the logbook, 1 skipped"));
    QCOMPARE(form_->skippedFiles().size(), 1);
    QVERIFY(form_->skippedFiles().front().startsWith(
        QString::fromStdString(dir_->file("more/broken.kdf") + ": ")));
    // The model has the three original flights plus the one from more/.
    QCOMPARE(form_->model().rowCount(), 4);
    // The files skipped are listed with the reason, and the list folds away.
    QVERIFY(!form_->SkippedButton->isHidden());
    QCOMPARE(form_->SkippedButton->text(), QStringLiteral("Hide 1 Skipped File"));
    QVERIFY(!form_->SkippedList->isHidden());
    QCOMPARE(form_->SkippedList->count(), 1);
    const QString line = form_->SkippedList->item(0)->text();
    QCOMPARE(line, form_->skippedFiles().front());
    // The line must run past the path and separator by more than a few characters, so that a
    // reason follows the path.
    QVERIFY2(line.size() > QString::fromStdString(dir_->file("more/broken.kdf: ")).size() + 5,
             qPrintable(line));
    // The button folds the list away and its text flips from Hide to Show.
    form_->SkippedButton->click();
    QVERIFY(form_->SkippedList->isHidden());
    QCOMPARE(form_->SkippedButton->text(), QStringLiteral("Show 1 Skipped File"));

    // A scan that skips nothing has nothing to show.
    form_->StartScan({dir_->file("flights")});
    QVERIFY(QTest::qWaitFor(
        [this] {
          form_->scanJob().Poll();
          return !form_->scanJob().running();
        },
        60000));
    QVERIFY(form_->SkippedButton->isHidden());
    QVERIFY(form_->SkippedList->isHidden());
  }

  // The columns are as wide as the font needs: under a larger desktop font
  // no heading and no date is cut, and the notes take what is left.
  void TheColumnsFitTheFont() {
    QHeaderView& header = *form_->FlightsGrid->horizontalHeader();
    QVERIFY(header.stretchLastSection());
    // Tried at a small and a large point size, so widths must follow the font.
    for (int points : {9, 18}) {
      QFont font = form_->font();
      font.setPointSize(points);
      form_->setFont(font);
      const QFontMetrics metrics = form_->FlightsGrid->fontMetrics();
      // Checks that the grid takes the form's font, so the width checks below measure the right
      // font.
      QCOMPARE(metrics.height(), QFontMetrics(font).height());
      // The last column stretches, so only the others are held to at least their header size hint.
      for (int column = 0; column + 1 < LogbookTableModel::kColumnCount; ++column)
        QVERIFY2(form_->FlightsGrid->columnWidth(column) >= header.sectionSizeHint(column),
                 qPrintable(QStringLiteral("%1 pt, column %2").arg(points).arg(column)));
      // Each date needs room for its text plus one average character of slack.
      for (const QString& date : Column(LogbookTableModel::kDate))
        QVERIFY2(metrics.horizontalAdvance(date) + metrics.averageCharWidth() <
                     form_->FlightsGrid->columnWidth(LogbookTableModel::kDate),
                 qPrintable(QStringLiteral("%1 pt: %2").arg(points).arg(date)));
    }
  }
};

KAVRO_APP_TEST(FlightLogFormTest);

} // namespace kavro::test

#include "flight_log_form_test.moc"
