/*
 * Converts colour settings, stored as integers with red in the low byte, to and from QColor.
 * SettingFromColour never sets the top byte, so a chosen colour is always saved as plain RGB and
 * never as a system colour.
 */
#include "ui/settings.h"

namespace kavro {

namespace {

constexpr int kButtonFaceIndex = 15;

} // namespace

QColor ColourFromSetting(int32_t value, const QPalette& palette) {
  const auto bits = static_cast<uint32_t>(value);
  if ((bits >> 24) == 0xFF) {
    if ((bits & 0xFF) == kButtonFaceIndex)
      return palette.color(QPalette::Button);
    return palette.color(QPalette::Window);
  }
  // For example, 0x0000FFFF gives red 255, green 255 and blue 0, which is yellow.
  return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                static_cast<int>((bits >> 16) & 0xFF));
}

int32_t SettingFromColour(const QColor& colour) {
  const uint32_t bits = static_cast<uint32_t>(colour.red()) |
                        (static_cast<uint32_t>(colour.green()) << 8) |
                        (static_cast<uint32_t>(colour.blue()) << 16);
  return static_cast<int32_t>(bits);
}

} // namespace kavro
