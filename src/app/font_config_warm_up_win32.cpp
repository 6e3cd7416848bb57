#include "app/font_config_warm_up.h"

namespace kavro {

// Windows has no fontconfig: Qt asks the system for its fonts, and there is
// nothing to read ahead.
FontConfigWarmUp::FontConfigWarmUp() = default;

FontConfigWarmUp::~FontConfigWarmUp() = default;

void FontConfigWarmUp::Wait() {}

} // namespace kavro
