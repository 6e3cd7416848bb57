#pragma once

#include <memory>
#include <string>

#include <QPrinter>
#include <QStringList>

#include "app/scripted_dialogs.h"
#include "support/test_support.h"
#include "ui/chart_colours.h"
#include "ui/flight_document.h"
#include "ui/settings.h"
#include "views/estimate/best_estimate.h"

class QWidget;

namespace kavro::test {

// What an analysis window lives on: the held flight, the settings and the
// chart colours, scripted
// dialogs, a printer and a folder for the files it writes.
struct AnalysisWindowRig {
  FlightDocument document;
  // Follows the document, as the main window's does.
  BestEstimate estimate{document};
  AppSettings settings;
  ChartColours colours{settings};
  ScriptedDialogs dialogs;
  QPrinter printer{QPrinter::HighResolution};
  TempDir dir;

  RocketDB& db() { return document.record(); }
  // A generated flight with its rocket data, interpreted and held; rate in
  // samples per second.
  void HoldGeneratedFlight(uint64_t seed = 5, int rate = 100, int samples = 3000);
  // The next save dialog answers with this file of the folder.
  std::string AnswerSaveWith(const std::string& name);
  // The messages since the last call, as "caption: text".
  QStringList TakeMessages();
};

// Shows a window and lets its chart lay out and paint once.
void ShowAndSettle(QWidget& window);

// The text of the file, "" when it does not exist.
std::string FileText(const std::string& path);

// Accessible names of the window's operated controls that are missing, and
// of those that Tab cannot reach; empty when every one is named and
// reachable.
QStringList UnnamedOrUnreachable(QWidget& window);

} // namespace kavro::test
