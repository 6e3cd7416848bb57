#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include <QString>

#include "core/flight_loader.h"
#include "core/rocket_db.h"
#include "logbook/logbook.h"

namespace kavro {

// The desktop program's hold on the flight logbook: opened on first use
// from the user's data folder, or the reason it cannot be used. A logbook
// that cannot be used never stops a flight from opening or saving: the
// flight is simply not recorded, and the reason is kept for the windows that
// show the logbook.
class AppLogbook {
public:
  AppLogbook() = default;
  ~AppLogbook();
  AppLogbook(const AppLogbook&) = delete;
  AppLogbook& operator=(const AppLogbook&) = delete;

  // The open logbook, or null with problem() saying why.
  logbook::Logbook* Get();
  const std::string& problem() const { return problem_; }

  // Records the flight the program holds, read from or written to path as
  // bytes. A download is recorded only once it is saved: without a file its
  // row could not be opened.
  void Record(const RocketDB& db, FlightFormat format, std::span<const uint8_t> bytes,
              const QString& path, logbook::Arrival arrival);
  // Records the flight just saved to path, as the file now holds it.
  void RecordSaved(const RocketDB& db, const QString& path);

private:
  void Remember(const Status& status);

  std::unique_ptr<logbook::Logbook> logbook_;
  std::string problem_;
  bool opened_ = false;
};

} // namespace kavro
