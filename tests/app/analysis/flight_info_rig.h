#pragma once

#include <cstdint>
#include <memory>

#include <QLocale>
#include <QString>

#include "app/scripted_dialogs.h"
#include "core/rocket_db.h"
#include "ui/flight_document.h"
#include "ui/settings.h"
#include "views/analysis/flight_info_form.h"

class QLineEdit;
class QPlainTextEdit;

namespace kavro::test {

// A generated, interpreted flight with the rocket data of its plan.
std::unique_ptr<RocketDB> GeneratedFlightWithRocketData(uint64_t seed, int sampleCount = 3000);

// Replaces what a box holds by typing, as the user does.
void Type(QLineEdit* edit, const QString& text);
void Type(QPlainTextEdit* memo, const QString& text);

// The flight information window alone, over a document of its own, in the
// C locale unless a test picks another.
struct FlightInfoRig {
  FlightInfoRig();
  ~FlightInfoRig();
  FlightInfoRig(const FlightInfoRig&) = delete;
  FlightInfoRig& operator=(const FlightInfoRig&) = delete;

  RocketDB& db() { return document.record(); }
  // Shown as Edit > "Flight Information" shows it.
  void Show() { form.ShowFlightInformation(); }
  // Shown and active, so that the keyboard focus moves as the user sees it.
  bool ShowActive();

  QLocale localeBefore;
  FlightDocument document;
  AppSettings settings;
  ScriptedDialogs dialogs;
  TFlightInfoForm form{document, settings, dialogs};
};

} // namespace kavro::test
