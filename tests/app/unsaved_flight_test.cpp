// Nothing the user has not saved is lost: an import has no file of its own,
// every way a flight arrives asks before it replaces unsaved work, and
// closing can be called off.
#include <functional>

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "app/app_test_support.h"
#include "sim/legacy_flight_files.h"
#include "support/test_support.h"
#include "ui/flight_document.h"

namespace kavro::test {

namespace {

const QString kBareCaption = QStringLiteral("Kavro Aerospace VORN Data Analyzer");
const QString kUnnamedQuestion = QStringLiteral("Save Changes: Save all changes to unnamed file?");

} // namespace

class UnsavedFlightTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<RunningWindow> run_;

  TForm1& window() { return *run_->window; }
  ScriptedDialogs& dialogs() { return run_->dialogs; }
  QString File(const char* name) { return QString::fromStdString(dir_->file(name)); }
  QString Generated(const char* name, uint64_t seed) {
    WriteGeneratedFlight(dir_->file(name), seed, 2000);
    return File(name);
  }
  void Open(const QString& path) {
    dialogs().fileAnswers = {path};
    window().Open1Click();
  }
  // An older file, imported from the menu: unsaved work once it is held.
  void Import(const QString& path) {
    WriteBytes(path.toStdString(), sim::GeneratePre098Flight(sim::FlightPlan{}).bytes);
    dialogs().fileAnswers = {path};
    window().DataOnly1Click();
  }

private slots:
  void init() {
    dir_ = std::make_unique<TempDir>();
    run_ = std::make_unique<RunningWindow>();
    QVERIFY(run_->StartWithoutPort(*dir_));
  }
  void cleanup() {
    dialogs().messageAnswers = {kButtonNo};
    run_->Close();
    run_.reset();
    dir_.reset();
  }

  // Opened a.kdf, then imported: Save must not write the import over a.kdf.
  void AnImportLeavesTheFlightUnnamed() {
    const QString held = Generated("a.kdf", 3);
    const auto original = ReadBytes(held.toStdString());
    const std::string tessikData = dir_->file("t.dat");
    const sim::TessikFlightFiles tessik = sim::GenerateTessikFlight(sim::FlightPlan{});
    WriteBytes(tessikData, tessik.dat);
    WriteText(dir_->file("t.cal"), tessik.cal);
    const std::string csv = dir_->file("old.csv");
    WriteBytes(csv, sim::GenerateOldCsvFlight(sim::FlightPlan{}).bytes);
    const std::string pre098 = dir_->file("old.kdf");
    WriteBytes(pre098, sim::GeneratePre098Flight(sim::FlightPlan{}).bytes);

    const std::vector<std::pair<const char*, std::function<void()>>> imports{
        {"old csv",
         [&] {
           dialogs().fileAnswers = {QString::fromStdString(csv)};
           window().OldStyleDataFile1Click();
         }},
        {"pre 0.98",
         [&] {
           dialogs().fileAnswers = {QString::fromStdString(pre098)};
           window().DataOnly1Click();
         }},
        {"Tessik",
         [&] {
           dialogs().fileAnswers = {QString::fromStdString(tessikData), File("t.cal")};
           window().TessikDataFile1Click();
         }},
        {"older format from the log",
         [&] { QVERIFY(window().OpenLoggedFlight(QString::fromStdString(pre098))); }},
    };
    for (const auto& [name, import] : imports) {
      Open(held);
      QCOMPARE(window().CurrentFileName(), held);
      import();
      QVERIFY2(window().context().db().DataLoaded, name);
      QCOMPARE(window().windowTitle(), kBareCaption);
      QVERIFY2(window().CurrentFileName().isEmpty(), name);
      QVERIFY2(!window().SaveEnabled(), name);
      QCOMPARE(window().context().document().Origin(), FlightOrigin::Import);
      // The next Open asks about the unsaved import; No lets it go.
      dialogs().calls.clear();
      dialogs().messageAnswers = {kButtonNo};
      Open(held);
      QCOMPARE(dialogs().MessageLines(), QStringList{kUnnamedQuestion});
    }
    QCOMPARE(ReadBytes(held.toStdString()), original);
  }

  // Cancel keeps the held flight, No lets it go, Yes saves it first; a
  // flight opened from its file and untouched is replaced without a word.
  void EveryArrivalAsksBeforeReplacingUnsavedWork() {
    const QString other = Generated("other.kdf", 4);
    const QString second = Generated("second.kdf", 5);
    const std::vector<std::pair<const char*, std::function<void()>>> arrivals{
        {"Open", [&] { Open(other); }},
        {"log Open", [&] { window().OpenLoggedFlight(other); }},
        {"log Compare",
         [&] {
           window().CompareLoggedFlights({other, second});
         }},
        {"import", [&] { Import(File("next.kdf")); }},
    };
    for (const auto& [name, arrive] : arrivals) {
      Import(File("held.kdf"));
      QSignalSpy replaced(&window().context().document(), &FlightDocument::flightReplaced);

      dialogs().calls.clear();
      dialogs().messageAnswers = {kButtonCancel};
      arrive();
      QCOMPARE(dialogs().MessageLines(), QStringList{kUnnamedQuestion});
      QCOMPARE(dialogs().Messages()[0].buttons, kButtonYes | kButtonNo | kButtonCancel);
      QVERIFY2(window().context().document().HasUnsavedWork(), name);
      QVERIFY2(replaced.isEmpty(), name);

      // No lets it go and the new flight comes.
      dialogs().messageAnswers = {kButtonNo};
      arrive();
      QVERIFY2(!replaced.isEmpty(), name);
    }

    // Yes saves the held flight through Save As before the new one comes.
    dialogs().messageAnswers = {kButtonNo};
    Import(File("held.kdf"));
    const QString kept = File("kept.kdf");
    dialogs().messageAnswers = {kButtonYes};
    dialogs().fileAnswers = {other, kept};
    window().Open1Click();
    QVERIFY(!ReadBytes(kept.toStdString()).empty());
    QCOMPARE(window().CurrentFileName(), other);

    // Flight information typed into a named flight is unsaved work too.
    dialogs().calls.clear();
    Open(second);
    QCOMPARE(dialogs().calls.size(), size_t{1}); // the file dialog only
    window().context().document().NotifyAnalysisChanged();
    dialogs().calls.clear();
    dialogs().messageAnswers = {kButtonNo};
    window().OpenLoggedFlight(other);
    QCOMPARE(dialogs().MessageLines(),
             QStringList{"Save Changes: Save changes to " + second + "?"});
    QCOMPARE(window().CurrentFileName(), other);
  }

  void CloseCanBeCalledOff() {
    Import(File("held.kdf"));
    dialogs().calls.clear();
    dialogs().messageAnswers = {kButtonCancel};
    QVERIFY(!run_->Close());
    QCOMPARE(dialogs().MessageLines(), QStringList{kUnnamedQuestion});
    QCOMPARE(dialogs().Messages()[0].buttons, kButtonYes | kButtonNo | kButtonCancel);
    QVERIFY(window().context().HasObjects());
    QVERIFY(window().context().db().DataLoaded);
  }
};

KAVRO_APP_TEST(UnsavedFlightTest);

} // namespace kavro::test

#include "unsaved_flight_test.moc"
