// Commands that write a file end with a short word on what they wrote and
// where, needing no click; a failure stays a message box.
#include <algorithm>
#include <functional>

#include <QTest>

#include "app/app_test_support.h"
#include "app/export_int_form.h"
#include "support/test_support.h"

namespace kavro::test {

class ConfirmationTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<RunningWindow> run_;

  TForm1& window() { return *run_->window; }
  ScriptedDialogs& dialogs() { return run_->dialogs; }

private slots:
  void init() {
    dir_ = std::make_unique<TempDir>();
    run_ = std::make_unique<RunningWindow>();
    QVERIFY(run_->StartWithGeneratedFlight(*dir_, 8, 3000));
  }
  void cleanup() {
    dialogs().messageAnswers = {kButtonNo};
    run_->Close();
    run_.reset();
    dir_.reset();
  }

  void EachWrittenFileIsConfirmed() {
    struct Case {
      const char* file;
      std::function<void()> command;
      // The notice; "%1" stands for the rows the file holds below its header.
      QString notice;
    };
    const std::vector<Case> cases{
        {"raw.csv", [this] { window().ExportRawDataClick(); }, "Exported %1 rows to raw.csv"},
        {"interpreted.csv",
         [this] {
           window().ExportInterpretedDataClick();
           window().Windows().ExportForm().Button1Click();
           window().Windows().ExportForm().hide();
         },
         "Exported %1 rows to interpreted.csv"},
        {"sim.csv", [this] { window().ExportSimulationClick(); }, "Exported %1 rows to sim.csv"},
        {"report.pdf", [this] { window().FlightReport1Click(); },
         "Flight report written to report.pdf"},
    };
    for (const Case& c : cases) {
      const std::string path = dir_->file(c.file);
      dialogs().calls.clear();
      dialogs().fileAnswers = {QString::fromStdString(path)};
      c.command();
      QVERIFY2(dialogs().Messages().empty(), c.file);
      const std::string text = ReadText(path);
      const auto rows = std::count(text.begin(), text.end(), '\n') - 1;
      const QString expected = c.notice.contains(QLatin1String("%1"))
                                   ? c.notice.arg(QLocale(QLocale::English).toString(rows))
                                   : c.notice;
      QCOMPARE(dialogs().Notices(), QStringList{expected});
    }
    // A file that cannot be written says so in a box, and confirms nothing.
    dialogs().calls.clear();
    dialogs().fileAnswers = {QString::fromStdString(dir_->file("no/such/raw.csv"))};
    window().ExportRawDataClick();
    QCOMPARE(dialogs().Messages().size(), size_t{1});
    QVERIFY(dialogs().Notices().isEmpty());
  }
};

KAVRO_APP_TEST(ConfirmationTest);

} // namespace kavro::test

#include "confirmation_test.moc"
