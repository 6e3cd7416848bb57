/*
 * Opens the logbook on the first Get and records flights through it, keeping the latest error text
 * and printing each new one to stderr once.
 */
#include "app/app_logbook.h"

#include <cstdio>

#include "core/file_io.h"
#include "logbook/flight_recording.h"

namespace kavro {

AppLogbook::~AppLogbook() = default;

logbook::Logbook* AppLogbook::Get() {
  // opened_ is set before the attempt, so a failed open is not retried and Get keeps returning
  // null.
  if (!opened_) {
    opened_ = true;
    Status status;
    logbook_ = logbook::Logbook::Open(logbook::Logbook::DefaultPath(), status);
    Remember(status);
  }
  return logbook_.get();
}

void AppLogbook::Remember(const Status& status) {
  // A repeat of the kept error is not printed again; a different one replaces it.
  if (status.ok() || status.error == problem_)
    return;
  problem_ = status.error;
  // Said once per problem on the terminal; the flight goes on regardless.
  std::fprintf(stderr, "%s\n", problem_.c_str());
}

void AppLogbook::Record(const RocketDB& db, FlightFormat format, std::span<const uint8_t> bytes,
                        const QString& path, logbook::Arrival arrival) {
  if (logbook::Logbook* logbook = Get())
    Remember(logbook::RecordHeldFlight(*logbook, db, format, bytes, path.toStdString(), arrival));
}

void AppLogbook::RecordSaved(const RocketDB& db, const QString& path) {
  std::vector<uint8_t> bytes;
  // When the saved file cannot be read back, nothing is recorded and no problem is kept.
  if (ReadWholeFile(path.toStdString(), bytes).ok())
    Record(db, FlightFormat::Kdf, bytes, path, logbook::Arrival::Saved);
}

} // namespace kavro
