#pragma once

#include <functional>

namespace kavro {

class TVORN2;

// How the configuration windows reach the engine. The link is made when the
// main window is first shown and ended when it closes, so a window asks for
// it at each command; nullptr while there is none, which a command treats
// as a link that is not Ready.
using EngineAccess = std::function<TVORN2*()>;

} // namespace kavro
