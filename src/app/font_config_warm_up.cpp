#include "app/font_config_warm_up.h"

#ifdef KAVRO_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace kavro {

// Qt's font database takes the configuration read here, once, instead of
// reading it itself. Without fontconfig (on Windows) there is nothing to read.
FontConfigWarmUp::FontConfigWarmUp() {
#ifdef KAVRO_FONTCONFIG
  thread_ = std::thread([] { FcInit(); });
#endif
}

FontConfigWarmUp::~FontConfigWarmUp() {
  Wait();
}

void FontConfigWarmUp::Wait() {
  if (thread_.joinable())
    thread_.join();
}

} // namespace kavro
