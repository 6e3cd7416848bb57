/*
 * Builds generated, interpreted flights for the flight information tests, replaces box contents
 * with simulated key presses, and holds the rig in the C locale from construction until
 * destruction.
 */
#include "app/analysis/flight_info_rig.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "sim/flight_generator.h"

namespace kavro::test {

std::unique_ptr<RocketDB> GeneratedFlightWithRocketData(uint64_t seed, int sampleCount) {
  auto db = std::make_unique<RocketDB>();
  sim::FlightPlan plan;
  plan.seed = seed;
  plan.sampleCount = sampleCount;
  sim::GenerateFlight(plan, *db);
  db->Interpret();
  return db;
}

void Type(QLineEdit* edit, const QString& text) {
  edit->selectAll();
  // Typing over a selection replaces it, but an empty text types no key, so Delete has to clear
  // the selection.
  if (text.isEmpty())
    QTest::keyClick(edit, Qt::Key_Delete);
  else
    QTest::keyClicks(edit, text);
}

void Type(QPlainTextEdit* memo, const QString& text) {
  memo->selectAll();
  QTest::keyClick(memo, Qt::Key_Delete);
  QTest::keyClicks(memo, text);
}

FlightInfoRig::FlightInfoRig() {
  // localeBefore is built from the default locale before this body runs, so the destructor can put
  // that locale back.
  QLocale::setDefault(QLocale::c());
}

FlightInfoRig::~FlightInfoRig() {
  form.hide();
  QLocale::setDefault(localeBefore);
}

bool FlightInfoRig::ShowActive() {
  Show();
  form.activateWindow();
  return QTest::qWaitForWindowActive(&form);
}

} // namespace kavro::test
