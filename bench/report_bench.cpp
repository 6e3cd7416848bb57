// Writing the one-page flight report of a full-length 16384-sample flight
// with a motor analysis: the analysis on a copy of the record, the three
// charts built offscreen, and the PDF drawn and written whole. With
// --pdf FILE it writes that report once and ends.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>

#include "analysis/flight_estimate.h"
#include "app/flight_report.h"
#include "bench_table.h"
#include "core/rocket_db.h"
#include "gui_timing.h"
#include "sim/flight_generator.h"

namespace {

using kavro::bench::Median;

std::unique_ptr<kavro::RocketDB> FullFlight() {
  auto db = std::make_unique<kavro::RocketDB>();
  kavro::sim::FlightPlan plan;
  plan.seed = 21;
  kavro::sim::GenerateFlight(plan, *db);
  db->Interpret();
  db->RocketName = "Bench Rocket";
  db->LaunchLocation = "Dry Lake";
  db->LaunchDate = "05/01/2026";
  return db;
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::unique_ptr<kavro::RocketDB> db = FullFlight();
  const kavro::FlightEstimate estimate = kavro::EstimateFlight(*db);
  const QString name = QStringLiteral("bench.kdf");
  if (argc == 3 && std::string(argv[1]) == "--pdf") {
    const kavro::Status written = kavro::WriteFlightReport(*db, estimate, name, argv[2]);
    if (!written.ok())
      std::fprintf(stderr, "%s\n", written.error.c_str());
    return written.ok() ? 0 : 1;
  }
  const std::string path = QDir::tempPath().toStdString() + "/kavro_report_bench.pdf";
  std::vector<double> times;
  for (int run = 0; run < 7; ++run) {
    QElapsedTimer timer;
    timer.start();
    const kavro::Status written = kavro::WriteFlightReport(*db, estimate, name, path);
    times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    if (!written.ok()) {
      std::fprintf(stderr, "%s\n", written.error.c_str());
      return 1;
    }
  }
  std::remove(path.c_str());
  PrintBenchmarkHeader();
  PrintBenchmarkRow("flight report", "write one-page PDF", Median(times), 500, "ms");
  return 0;
}
