#pragma once

#include <functional>

namespace kavro {

class TVORN2;

// How an altimeter window reaches the engine. The link is made when the main
// window is first shown and ended when it closes, so a window asks for it at
// each command; nullptr while there is none, which a command treats as a
// link that is not Ready.
using AltimeterAccess = std::function<TVORN2*()>;

} // namespace kavro
