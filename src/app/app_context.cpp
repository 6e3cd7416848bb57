#include "app/app_context.h"

#include <cstdlib>

namespace kavro {

AppContext::~AppContext() {
  DestroyObjects();
}

void AppContext::CreateObjects(AltimeterListener& listener) {
  link_ = std::make_unique<AltimeterLink>(listener);
  if (const char* trace = std::getenv("KAVRO_TRACE"); trace != nullptr && *trace != '\0')
    link_->SetTracePath(trace);
}

Status AppContext::DestroyObjects() {
  // The port thread calls into the engine and the listener.
  Status trace;
  if (link_)
    trace = link_->Disconnect();
  link_.reset();
  return trace;
}

} // namespace kavro
