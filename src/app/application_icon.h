#pragma once

#include <QIcon>

namespace kavro {

// The program's own icon, built into it at the sizes a window manager shows,
// so that it is there whether or not the program is installed and costs no
// search through the icon themes at start-up.
QIcon ApplicationIcon();

} // namespace kavro
