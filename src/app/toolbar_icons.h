#pragma once

#include <QIcon>

namespace kavro {

enum class ToolIcon { Open, Save, Print, Download, Configure, Graph, Summary, Motor, Drag };

// The desktop theme's icon when it has one, else our own drawing of it,
// sharp at every scale.
QIcon ToolBarIcon(ToolIcon icon);

} // namespace kavro
