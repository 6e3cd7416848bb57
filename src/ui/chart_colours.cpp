/*
 * Reads and writes the two shared chart colours through the settings. Each setter stores first and
 * then emits, so a listener that reads the colour back gets the new one.
 */
#include "ui/chart_colours.h"

namespace kavro {

QColor ChartColours::BackWall(const QPalette& palette) const {
  return ColourFromSetting(settings_.ChartBackgroundColor, palette);
}

QColor ChartColours::CrossHair(const QPalette& palette) const {
  return ColourFromSetting(settings_.ChartCrossHairColor, palette);
}

void ChartColours::SetBackWall(const QColor& colour) {
  settings_.ChartBackgroundColor = SettingFromColour(colour);
  emit BackWallChanged(colour);
}

void ChartColours::SetCrossHair(const QColor& colour) {
  settings_.ChartCrossHairColor = SettingFromColour(colour);
  emit CrossHairChanged(colour);
}

} // namespace kavro
