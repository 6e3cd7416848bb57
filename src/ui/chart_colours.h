#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>

#include "ui/settings.h"

namespace kavro {

// The colours the chart windows share: the back wall and the cross-hair,
// kept in the settings. A colour chosen in any chart window is set here;
// every chart window follows the signals.
class ChartColours : public QObject {
  Q_OBJECT

public:
  explicit ChartColours(AppSettings& settings) : settings_(settings) {}

  // The kept colours; a system colour is taken from the palette.
  QColor BackWall(const QPalette& palette) const;
  QColor CrossHair(const QPalette& palette) const;

  // Keeps the colour in the settings and tells every chart window.
  void SetBackWall(const QColor& colour);
  void SetCrossHair(const QColor& colour);

signals:
  void BackWallChanged(const QColor& colour);
  void CrossHairChanged(const QColor& colour);

private:
  AppSettings& settings_;
};

} // namespace kavro
