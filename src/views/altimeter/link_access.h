#pragma once

#include <functional>

namespace kavro {

class AltimeterLink;

// How an altimeter procedure finds the program's link: it is made when the
// main window is first shown and let go when it closes, so a procedure asks
// for it each time and gets null while there is none.
using LinkAccess = std::function<AltimeterLink*()>;

} // namespace kavro
