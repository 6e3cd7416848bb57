/*
 * Drives the interpreted-data export dialog. init fills a record with 40 samples at 0.0625 s,
 * giving velocity one entry fewer and inertial altitude two fewer. It opens the dialog through the
 * main window's menu handler and clears the recorded dialog calls. Each test sets check boxes,
 * radio groups and time boxes; Save then clicks the dialog's button with a scripted file answer
 * and reads the written file back as lines. The scripted dialogs record every file and message
 * request, so tests can check filters, captions and messages as well as the file.
 */
#include <QAccessible>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/app_test_support.h"
#include "app/export_int_form.h"
#include "support/test_support.h"

namespace kavro::test {

namespace {

// Splits on newlines. Text ending in a newline gives no trailing empty entry, while an empty line
// between two newlines gives an empty string, as NoColumnsGiveEmptyLines expects.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

} // namespace

// The export dialog over a small hand-made flight of ten samples at
// 0.0625 s, whose series are set directly.
class ExportDialogTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    dir_ = std::make_unique<TempDir>();
    run_ = std::make_unique<RunningWindow>();
    QVERIFY(run_->StartWithoutPort(*dir_));
    RocketDB& db = run_->window->context().db();
    db.DataLoaded = 1;
    db.SamplePeriod = 0.0625f;
    db.SampleCount = 40;
    for (int i = 0; i < 40; ++i) {
      // The first acceleration is 32.15 ft/s/s, one G, so row 1 shows 1.00 in Gs. Row 3 is index
      // 2: 2 / 32.15 gives 0.06.
      db.Acceleration.push_back(i == 0 ? 32.15f : float(i));
      // Shorter series leave their fields empty in the last rows.
      if (i < 39)
        db.Velocity.push_back(float(i) * 2);
      if (i < 38)
        db.InertialAltitude.push_back(float(i) * 3);
      db.BaroAltitude.push_back(float(i) * 4);
    }
    run_->window->ExportInterpretedDataClick();
    form_ = &run_->window->Windows().ExportForm();
    QVERIFY(form_->isVisible());
    // Cleared so a test's first recorded call is the file request made by Save.
    run_->dialogs.calls.clear();
  }
  void cleanup() {
    form_->hide();
    run_.reset();
    dir_.reset();
  }

  void AllColumnsWriteEverySampleWithDefaultUnits() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("Export Interpreted Data"));
    // The default end time is 40 samples × 0.0625 s = 2.5 s.
    QCOMPARE(form_->Edit2->text(), QStringLiteral("2.500"));
    const auto lines = Save();
    QCOMPARE(
        run_->dialogs.calls.at(0).text,
        QStringLiteral(
            "Comma Separated Values (*.csv)|*.csv|Text files (*.txt)|*.txt|All Files (*.*)|*.*"));
    QCOMPARE(run_->dialogs.calls.at(0).caption, QStringLiteral(".csv"));
    // The header plus one line for each of the 40 samples.
    QCOMPARE(lines.size(), size_t{41});
    QCOMPARE(lines[0], std::string("# MET Acc Vel iAlt pAlt "));
    QCOMPARE(lines[1], std::string("0.000,1.00,0.00,0.00,0.00"));
    QCOMPARE(lines[3], std::string("0.125,0.06,4.00,6.00,8.00"));
    // The last lines have no velocity or inertial altitude to show.
    QCOMPARE(lines[39], std::string("2.375,1.18,76.00,,152.00"));
    QCOMPARE(lines[40], std::string("2.438,1.21,,,156.00"));
  }

  void UnitsAndDelimiterFollowTheRadioGroups() {
    // Leaves only the MET and acceleration columns checked.
    for (int column : {2, 3, 4})
      form_->CheckBoxes[column]->setChecked(false);
    form_->RadioGroups[0]->button(1)->click(); // Index #
    form_->RadioGroups[1]->button(2)->click(); // m/sec^2
    form_->RadioGroups[5]->button(2)->click(); // Tab
    const auto lines = Save();
    QCOMPARE(lines[0], std::string("# MET Acc "));
    // Index 0 replaces MET. 32.15 ft/s/s × 0.3048 gives 9.80 m/s/s, joined to the index by a tab.
    QCOMPARE(lines[1], std::string("0\t9.80"));
    // Index 10: 10 × 0.3048 = 3.048, written as 3.05.
    QCOMPARE(lines[11], std::string("10\t3.05"));
    // Gs: 32.15 ft/s/s is one G.
    form_->CheckBoxes[0]->setChecked(false);
    form_->RadioGroups[1]->button(0)->click();
    // With MET unchecked, only acceleration in Gs remains: 32.15 / 32.15 = 1.00.
    QCOMPARE(Save()[1], std::string("1.00"));
  }

  // A screen reader toggles a radio button without clicking it; the export
  // follows all the same. Each unit choice says which column it belongs to,
  // and each time box is announced by its own label.
  void ChoicesMadeThroughAccessibilityCount() {
    for (int column : {2, 3, 4})
      form_->CheckBoxes[column]->setChecked(false);
    const auto toggle = [](QAbstractButton* button) {
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
      QVERIFY(accessible && accessible->actionInterface());
      accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    toggle(form_->RadioGroups[0]->button(1)); // Index #
    toggle(form_->RadioGroups[1]->button(2)); // m/sec^2
    toggle(form_->RadioGroups[5]->button(2)); // Tab
    QVERIFY(form_->RadioGroups[5]->button(2)->isChecked());
    const auto lines = Save();
    QCOMPARE(lines[1], std::string("0\t9.80"));

    QSet<QString> names;
    for (int group = 0; group < 6; ++group)
      for (QAbstractButton* button : form_->RadioGroups[group]->buttons())
        names.insert(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name));
    QVERIFY(names.contains(QStringLiteral("Integrated Altitude: Feet")));
    QVERIFY(names.contains(QStringLiteral("Barmometric Altitude: Meters")));
    // The groups hold 14 buttons in all, so 14 distinct names means no two share a name.
    QCOMPARE(names.size(), 2 + 3 + 2 + 2 + 2 + 3); // every item of every group told apart
    QCOMPARE(QAccessible::queryAccessibleInterface(form_->Edit1)->text(QAccessible::Name),
             QStringLiteral("Start at time"));
    QCOMPARE(QAccessible::queryAccessibleInterface(form_->Edit2)->text(QAccessible::Name),
             QStringLiteral("End at time"));
  }

  void NoColumnsGiveEmptyLines() {
    for (QCheckBox* box : form_->CheckBoxes)
      box->setChecked(false);
    const auto lines = Save();
    QCOMPARE(lines.size(), size_t{41});
    QCOMPARE(lines[0], std::string("# "));
    QCOMPARE(lines[40], std::string());
  }

  void TimeWindowTruncatesToSampleIndices_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("firstIndex");
    QTest::addColumn<int>("lineCount");
    // 1.25 s is exactly sample 20 and 1.5 s is sample 24; the end is included, giving 5 lines.
    // 1.2499 s is 19.998 samples, truncated to 19, giving 6 lines. From 2 s the rows run from
    // sample 32 to the last, 39, giving 8 lines. 3 s is sample 48, past the flight, giving no
    // rows, so firstIndex is never read.
    QTest::newRow("start on a sample") << "1.25"
                                       << "1.5" << 20 << 5;
    QTest::newRow("start just below a sample") << "1.2499"
                                               << "1.5" << 19 << 6;
    QTest::newRow("end beyond the flight") << "2"
                                           << "99" << 32 << 8;
    QTest::newRow("start beyond the flight") << "3"
                                             << "9" << -1 << 0;
  }
  void TimeWindowTruncatesToSampleIndices() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(int, firstIndex);
    QFETCH(int, lineCount);
    // Index # makes each line's first field the sample index checked below.
    form_->RadioGroups[0]->button(1)->click();
    form_->Edit1->setText(start);
    form_->Edit2->setText(end);
    const auto lines = Save();
    QCOMPARE(int(lines.size()) - 1, lineCount);
    if (lineCount > 0)
      QCOMPARE(lines[1].substr(0, lines[1].find(',')), std::to_string(firstIndex));
  }

  void EndTimeMustExceedStartAndBadTextKeepsTheTime() {
    form_->Edit1->setText(QStringLiteral("1"));
    form_->Edit2->setText(QStringLiteral("0.5")); // not after the start: ignored
    // 0.5 is not after a start of 1, so the end keeps its default of 2.5.
    QCOMPARE(form_->Options().endTime, 2.5f);
    form_->Edit2->setText(QStringLiteral("abc"));
    QCOMPARE(run_->dialogs.MessageLines(),
             QStringList{
                 QStringLiteral("Kavro Data Analyzer: 'abc' is not a valid floating point value")});
    QCOMPARE(form_->Options().endTime, 2.5f);
    form_->Edit1->setText(QStringLiteral("x1"));
    QCOMPARE(form_->Options().startTime, 1.0f);
    // A box emptied while typing keeps its time without a message.
    form_->Edit1->setText(QString());
    // One message each for 'abc' and 'x1'; the emptied box added none.
    QCOMPARE(run_->dialogs.Messages().size(), size_t{2});
    QCOMPARE(form_->Edit1->maxLength(), 7);

    // Showing the dialog again resets the times and the delimiter, not the
    // columns.
    form_->CheckBoxes[4]->setChecked(false);
    form_->RadioGroups[5]->button(1)->click();
    form_->hide();
    run_->window->ExportInterpretedDataClick();
    QCOMPARE(form_->Options().startTime, 0.0f);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("0"));
    QCOMPARE(form_->Options().delimiter, std::string(","));
    QVERIFY(!form_->Options().columns[4]);
  }

  void CancelledOrFailedSaveWritesNothing() {
    // With no file answer scripted, the click records only the file request and raises no message.
    form_->Button1Click();
    QCOMPARE(run_->dialogs.calls.size(), size_t{1});
    // A path inside a missing folder cannot be written, which gives a single box captioned Export
    // Error.
    run_->dialogs.fileAnswers = {QString::fromStdString(dir_->file("no/such/out.csv"))};
    form_->Button1Click();
    QCOMPARE(run_->dialogs.Messages().size(), size_t{1});
    QCOMPARE(run_->dialogs.Messages()[0].caption, QStringLiteral("Export Error"));
  }

  void RawExportWritesOneLinePerSample() {
    RocketDB& db = run_->window->context().db();
    for (int i = 0; i < 3; ++i) {
      db.AppendAccHi(500 + i);
      db.AppendAccBaroLo(i);
      db.AppendBaroHi(700 - i);
      db.AppendState(1);
    }
    const std::string path = dir_->file("raw.csv");
    run_->dialogs.fileAnswers = {QString::fromStdString(path)};
    run_->window->ExportRawDataClick();
    // Three appended records give three rows, with MET at 0, 0.0625 and 0.125 s written to three
    // decimals.
    QCOMPARE(ReadText(path),
             std::string("MET,Acc(HI),Acc/Baro(LO),Baro(HI),State\n"
                         "0.000,500,0,700,1\n0.062,501,1,699,1\n0.125,502,2,698,1\n"));
  }

private:
  // Every call writes to the same out.csv and clicks the button itself, rather than calling
  // Button1Click, so its click signal is exercised.
  std::vector<std::string> Save() {
    const std::string path = dir_->file("out.csv");
    run_->dialogs.fileAnswers = {QString::fromStdString(path)};
    form_->Button1->click();
    return Lines(ReadText(path));
  }

  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<RunningWindow> run_;
  // Points at the export form held by the main window's window set; it is set in init and is not
  // owned here.
  TExportIntForm* form_ = nullptr;
};

KAVRO_APP_TEST(ExportDialogTest);

} // namespace kavro::test

#include "export_dialog_test.moc"
