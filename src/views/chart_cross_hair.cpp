/*
 * Holds the cross-hair's colour and style and passes them to the chart on every call, with a
 * position or none. The position itself lives in the chart, so Position reads it back from there
 * rather than keeping a copy.
 */
#include "views/chart_cross_hair.h"

#include "chart/kavro_chart.h"

namespace kavro {

void ChartCrossHair::Reset(const QColor& colour, Qt::PenStyle style) {
  colour_ = colour;
  style_ = style;
  chart_.SetCrossHair(std::nullopt, colour_, style_);
}

void ChartCrossHair::SetColour(const QColor& colour) {
  colour_ = colour;
  chart_.SetCrossHair(chart_.CrossHair(), colour_, style_);
}

bool ChartCrossHair::MoveTo(QPoint pixel) {
  if (!chart_.PlotRect().contains(pixel)) {
    chart_.SetCrossHair(std::nullopt, colour_, style_);
    return false;
  }
  chart_.SetCrossHair(pixel, colour_, style_);
  return true;
}

std::optional<QPoint> ChartCrossHair::Position() const {
  return chart_.CrossHair();
}

} // namespace kavro
