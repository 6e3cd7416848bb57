#pragma once

#include <memory>

#include "app/app_settings.h"
#include "core/rocket_db.h"
#include "core/tessik_calibration.h"
#include "link/serial_event.h"
#include "link/vorn2.h"

namespace kavro {

class AltimeterListener;

// The program's long-lived objects: the flight record, the serial port and
// the altimeter. The context exists with the main window and is handed to
// every window by reference; the three objects inside it are created when
// the main window is first shown and destroyed when it closes.
class AppContext {
public:
  AppContext() = default;
  ~AppContext();
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  // Creates the record, the port (not connected) and the altimeter, in that
  // order.
  void CreateObjects(AltimeterListener& listener);
  // Stops the port thread, then lets the altimeter and the record go.
  void DestroyObjects();
  bool HasObjects() const { return db_ != nullptr; }

  RocketDB& db() { return *db_; }
  const RocketDB& db() const { return *db_; }
  Tserial_event& port() { return *port_; }
  TVORN2& altimeter() { return *altimeter_; }
  // Read once, serves every later Tessik flight.
  TessikCalTable& tessikCal() { return tessikCal_; }
  AppSettings& settings() { return settings_; }

private:
  std::unique_ptr<RocketDB> db_;
  std::unique_ptr<Tserial_event> port_;
  std::unique_ptr<TVORN2> altimeter_;
  TessikCalTable tessikCal_;
  AppSettings settings_;
};

} // namespace kavro
