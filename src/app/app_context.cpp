#include "app/app_context.h"

namespace kavro {

AppContext::~AppContext() {
  DestroyObjects();
}

void AppContext::CreateObjects(AltimeterListener& listener) {
  db_ = std::make_unique<RocketDB>();
  port_ = std::make_unique<Tserial_event>();
  altimeter_ = std::make_unique<TVORN2>(*db_, *port_, listener);
}

void AppContext::DestroyObjects() {
  // The port thread calls into the altimeter, which writes the record.
  if (port_)
    port_->disconnectAndWait();
  altimeter_.reset();
  port_.reset();
  db_.reset();
}

} // namespace kavro
