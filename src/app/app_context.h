#pragma once

#include <memory>

#include "app/app_logbook.h"
#include "app/app_settings.h"
#include "core/rocket_db.h"
#include "core/tessik_calibration.h"
#include "link/altimeter_link.h"
#include "ui/chart_colours.h"
#include "ui/flight_document.h"

namespace kavro {

class AltimeterListener;

// The program's long-lived objects: the flight document, the altimeter link
// and the settings. The context exists with the main window and is handed
// to every window by reference; the link is created when the main window is
// first shown and destroyed when it closes.
class AppContext {
public:
  AppContext() = default;
  ~AppContext();
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  // Creates the link (not connected). With KAVRO_TRACE naming a file, the
  // link writes every byte on the line there, as kavro --trace does.
  void CreateObjects(AltimeterListener& listener);
  // Ends the link and waits for its port thread, then lets it go. Fails
  // only when a byte trace was asked for and could not be written.
  Status DestroyObjects();
  bool HasObjects() const { return link_ != nullptr; }

  FlightDocument& document() { return document_; }
  const FlightDocument& document() const { return document_; }
  // The held flight.
  RocketDB& db() { return document_.record(); }
  const RocketDB& db() const { return document_.record(); }
  AltimeterLink& link() { return *link_; }
  TVORN2& altimeter() { return link_->engine(); }
  // Read once, serves every later Tessik flight.
  TessikCalTable& tessikCal() { return tessikCal_; }
  AppSettings& settings() { return settings_; }
  // The back wall and cross-hair colours every chart window shows.
  ChartColours& chartColours() { return chartColours_; }
  // The flight logbook, or why it cannot be used.
  AppLogbook& logbook() { return logbook_; }

private:
  FlightDocument document_;
  std::unique_ptr<AltimeterLink> link_;
  TessikCalTable tessikCal_;
  AppSettings settings_;
  ChartColours chartColours_{settings_};
  AppLogbook logbook_;
};

} // namespace kavro
