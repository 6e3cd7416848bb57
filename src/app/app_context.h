#pragma once

#include <memory>

#include "app/app_settings.h"
#include "core/rocket_db.h"
#include "core/tessik_calibration.h"
#include "link/serial_event.h"
#include "link/vorn2.h"
#include "ui/flight_document.h"

namespace kavro {

class AltimeterListener;

// The program's long-lived objects: the flight document, the serial port,
// the altimeter and the settings. The context exists with the main window
// and is handed to every window by reference; the port and the altimeter
// are created when the main window is first shown and destroyed when it
// closes.
class AppContext {
public:
  AppContext() = default;
  ~AppContext();
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  // Creates the port (not connected) and the altimeter, in that order.
  void CreateObjects(AltimeterListener& listener);
  // Stops the port thread, then lets the altimeter go.
  void DestroyObjects();
  bool HasObjects() const { return altimeter_ != nullptr; }

  FlightDocument& document() { return document_; }
  const FlightDocument& document() const { return document_; }
  // The held flight.
  RocketDB& db() { return document_.record(); }
  const RocketDB& db() const { return document_.record(); }
  Tserial_event& port() { return *port_; }
  TVORN2& altimeter() { return *altimeter_; }
  // Read once, serves every later Tessik flight.
  TessikCalTable& tessikCal() { return tessikCal_; }
  AppSettings& settings() { return settings_; }

private:
  FlightDocument document_;
  // The altimeter's replies (version, pyro status) land here, apart from the
  // held flight, which is swapped whenever another flight arrives.
  RocketDB altimeterReplies_;
  std::unique_ptr<Tserial_event> port_;
  std::unique_ptr<TVORN2> altimeter_;
  TessikCalTable tessikCal_;
  AppSettings settings_;
};

} // namespace kavro
