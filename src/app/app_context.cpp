#include "app/app_context.h"

namespace kavro {

AppContext::~AppContext() {
  DestroyObjects();
}

void AppContext::CreateObjects(AltimeterListener& listener) {
  port_ = std::make_unique<Tserial_event>();
  altimeter_ = std::make_unique<TVORN2>(altimeterReplies_, *port_, listener);
}

void AppContext::DestroyObjects() {
  // The port thread calls into the altimeter.
  if (port_)
    port_->disconnectAndWait();
  altimeter_.reset();
  port_.reset();
}

} // namespace kavro
