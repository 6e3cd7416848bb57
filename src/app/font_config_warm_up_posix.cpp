#include "app/font_config_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace kavro {

// Qt's font database takes the configuration read here, once, instead of
// reading it itself.
FontConfigWarmUp::FontConfigWarmUp() : thread_([] { FcInit(); }) {}

FontConfigWarmUp::~FontConfigWarmUp() {
  Wait();
}

void FontConfigWarmUp::Wait() {
  if (thread_.joinable())
    thread_.join();
}

} // namespace kavro
