/*
 * Builds the icon from embedded PNGs at 16, 24, 32, 48 and 64 pixels.
 */
#include "app/application_icon.h"

namespace kavro {

QIcon ApplicationIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64})
    icon.addFile(QStringLiteral(":/icons/kavro-data-analyzer-%1.png").arg(size), QSize(size, size));
  return icon;
}

} // namespace kavro
