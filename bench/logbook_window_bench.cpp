// The Flight Log window's search: the time from a keystroke in the search
// box to the table showing the rows that match, over 1000 flights.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include "core/kdf_file.h"
#include "logbook/folder_scan.h"
#include "sim/flight_generator.h"

#include "bench_table.h"
#include "silent_dialogs.h"
#include "views/logbook/flight_log_form.h"

namespace {

using namespace kavro;

// Builds the flights in memory with no database behind them. Rocket repeats every 6, place every
// 4, year 2024 to 2026 every 3, month 1 to 9 and day 10 to 19: i = 1 gives Arrow, Lucerne Dry
// Lake, 2025-02-11. Flights whose index is a multiple of 5 get notes, and both Wildcat and Wild
// Goose match a search for wild.
std::vector<logbook::LoggedFlight> SeasonOfFlights(int count) {
  const char* rockets[] = {"Wildcat", "Arrow", "Nimbus", "Kestrel", "Sparrow", "Wild Goose"};
  const char* places[] = {"Black Rock", "Lucerne Dry Lake", "Bayboro", "Argonia"};
  std::vector<logbook::LoggedFlight> flights;
  for (int i = 0; i < count; ++i) {
    logbook::LoggedFlight flight;
    flight.id = i + 1;
    flight.facts.rocket = rockets[i % 6];
    flight.facts.location = places[i % 4];
    flight.facts.flightDay = "202" + std::to_string(4 + i % 3) + "-0" + std::to_string(1 + i % 9) +
                             "-1" + std::to_string(i % 10);
    flight.facts.motor = "H" + std::to_string(100 + i % 200);
    flight.facts.apogeeFt = 1000.0 + i * 3.7;
    flight.facts.maxVelocity = 300.0 + i % 97;
    flight.facts.sampleRate = 100;
    flight.notes = i % 5 ? "" : "windy, recovered in the trees";
    flight.files.push_back({"/flights/season/flight" + std::to_string(i) + ".kdf", "", false});
    flights.push_back(std::move(flight));
  }
  return flights;
}

// Writes 36 generated flights into a temporary folder, scans them into a fresh logbook, adds notes
// and tags to flight 3, and saves a picture of the window. It returns 0 if the picture was saved
// and 1 otherwise; the folder is removed when dir goes out of scope.
int SaveShot(UserDialogs& dialogs, const char* file) {
  QTemporaryDir dir;
  const std::string folder = dir.filePath(QStringLiteral("season")).toStdString();
  std::filesystem::create_directories(folder);
  const char* rockets[] = {"Wildcat", "Arrow", "Nimbus", "Kestrel", "Sparrow", "Wild Goose"};
  const char* places[] = {"Black Rock", "Lucerne Dry Lake", "Bayboro", "Argonia"};
  const int rates[] = {200, 100, 50, 20};
  for (int i = 0; i < 36; ++i) {
    sim::FlightPlan plan;
    plan.seed = static_cast<uint64_t>(i + 1);
    plan.sampleRate = rates[i % 4];
    plan.liftoffMassKg = 1.4 + (i % 9) * 0.1;
    plan.mainAltitudeFt = 400 + (i % 4) * 100;
    RocketDB db;
    sim::GenerateFlight(plan, db);
    db.RocketName = rockets[i % 6];
    db.LaunchLocation = places[i % 4];
    // Dates here are month/day/year, e.g. i = 0 gives 1/1/2024.
    db.LaunchDate = std::to_string(1 + i % 12) + "/" + std::to_string(1 + (i * 7) % 28) + "/" +
                    std::to_string(2024 + i % 3);
    SaveKdfFile(folder + "/flight" + std::to_string(10 + i) + ".kdf", db);
  }
  Status status;
  auto logbook =
      logbook::Logbook::Open(dir.filePath(QStringLiteral("logbook.sqlite")).toStdString(), status);
  // The scan is given no progress callback; a failed open or scan ends with 1 before the window is
  // built.
  if (!logbook || !logbook::ScanFolders(*logbook, {folder}, {}).status.ok())
    return 1;
  logbook->SetNotes(3, "windy; recovered in the trees");
  logbook->SetTags(3, "L2 cert");
  TFlightLogForm form(
      dialogs, [&] { return logbook.get(); }, [] { return std::string(); });
  form.Refresh();
  form.resize(1300, 640);
  form.show();
  QApplication::processEvents();
  return form.grab().save(QString::fromLocal8Bit(file)) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SilentDialogs dialogs;
  // The form's logbook getter returns nullptr, so the rows come only from the model filled by
  // SetFlights and the search runs over those 1000 in-memory flights.
  TFlightLogForm form(
      dialogs, [] { return nullptr; }, [] { return std::string(); });
  form.model().SetFlights(SeasonOfFlights(1000));
  form.show();
  // Lets the first show and layout finish before any keystroke is timed.
  QApplication::processEvents();
  // With --shot FILE: a picture of the window over a real logbook of a few
  // dozen generated flights.
  if (argc == 3 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--shot"))
    return SaveShot(dialogs, argv[2]);

  // Typing a search and deleting it again, a keystroke at a time; each is
  // timed until the table has repainted.
  const QString typed = QStringLiteral("wild black 2025");
  std::vector<double> times;
  // Each keystroke is timed from setting the text through the repaint and the pending events it
  // queued.
  auto keystroke = [&](const QString& text) {
    const auto start = std::chrono::steady_clock::now();
    form.SearchEdit->setText(text);
    form.repaint();
    QApplication::processEvents();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  };
  // The search text has 15 characters, so each round types 15 prefixes and deletes back through 14
  // to 0 (an empty box), 30 keystrokes; five rounds give 150 times.
  for (int round = 0; round < 5; ++round) {
    for (int length = 1; length <= typed.size(); ++length)
      keystroke(typed.left(length));
    for (int length = typed.size() - 1; length >= 0; --length)
      keystroke(typed.left(length));
  }
  // Sorting gives the median at index 75, the upper of the two middle values, and the worst at the
  // back.
  std::sort(times.begin(), times.end());
  PrintBenchmarkHeader();
  PrintBenchmarkRow("flight log search", "1000 flights, median", times[times.size() / 2], 16, "ms");
  PrintBenchmarkRow("flight log search", "1000 flights, worst", times.back(), 16, "ms");
  return 0;
}
