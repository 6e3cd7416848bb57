/*
 * Builds what analysis-window tests run on: a generated flight is interpreted, given fixed rocket
 * data and handed to the document, save dialogs are primed with paths in the temporary folder, and
 * recorded messages are drained between steps. The free helpers show a window until it has
 * painted, read a file that may be absent, and list buttons and named labels that lack an
 * accessible name or Tab focus.
 */
#include "app/analysis/analysis_window_rig.h"

#include <filesystem>

#include <QAbstractButton>
#include <QAccessible>
#include <QTest>

#include "sim/flight_generator.h"

namespace kavro::test {

void AnalysisWindowRig::HoldGeneratedFlight(uint64_t seed, int rate, int samples) {
  auto record = std::make_unique<RocketDB>();
  sim::FlightPlan plan;
  plan.seed = seed;
  plan.sampleRate = rate;
  plan.sampleCount = samples;
  sim::GenerateFlight(plan, *record);
  // Interpreted before it is handed over; the rocket name, location and date set next make the
  // chart title "Test Bird, Dry Lake, 5/1/2026" that the tests compare.
  record->Interpret();
  record->RocketName = "Test Bird";
  record->LaunchLocation = "Dry Lake";
  record->LaunchDate = "5/1/2026";
  document.Replace(std::move(record), FlightOrigin::File, QStringLiteral("flight.kdf"));
}

std::string AnalysisWindowRig::AnswerSaveWith(const std::string& name) {
  const std::string path = dir.file(name);
  dialogs.fileAnswers.push_back(QString::fromStdString(path));
  return path;
}

QStringList AnalysisWindowRig::TakeMessages() {
  QStringList lines = dialogs.MessageLines();
  // Clearing the recorded calls makes the next call return only messages raised after this one.
  dialogs.calls.clear();
  return lines;
}

void ShowAndSettle(QWidget& window) {
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  window.repaint();
}

std::string FileText(const std::string& path) {
  return std::filesystem::exists(path) ? ReadText(path) : std::string();
}

QStringList UnnamedOrUnreachable(QWidget& window) {
  QStringList problems;
  for (QWidget* control : window.findChildren<QWidget*>()) {
    const bool operated = control->inherits("QAbstractButton");
    const bool readOut = control->inherits("QLabel") && !control->objectName().isEmpty();
    // Widgets named "qt_" are skipped, as are widgets that are neither buttons nor labels with an
    // object name.
    if ((!operated && !readOut) || control->objectName().startsWith(QStringLiteral("qt_")))
      continue;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    const QString name = accessible ? accessible->text(QAccessible::Name) : QString();
    if (name.isEmpty())
      problems << control->objectName() + QStringLiteral(" has no name");
    // A disabled button is not required to take Tab; only enabled ones are reported.
    if (operated && control->isEnabled() && !(control->focusPolicy() & Qt::TabFocus))
      problems << name + QStringLiteral(" takes no Tab");
  }
  return problems;
}

} // namespace kavro::test
