#pragma once

#include <optional>

#include <QColor>
#include <QPoint>

namespace kavro {

class KavroChart;

// The cross-hair of a chart window: drawn where the mouse is while it is
// inside the plot, gone when it leaves, forgotten at every repaint of the
// chart. The window keeps its colour and reads the values under it for its
// read-outs.
class ChartCrossHair {
public:
  explicit ChartCrossHair(KavroChart& chart) : chart_(chart) {}

  // A rebuild's colour and style; the cross-hair goes with the repaint.
  void Reset(const QColor& colour, Qt::PenStyle style = Qt::SolidLine);
  // A colour chosen meanwhile; a cross-hair on screen takes it at once.
  void SetColour(const QColor& colour);
  const QColor& Colour() const { return colour_; }

  // Inside the plot: draws the cross-hair at pixel and returns true; outside
  // it: removes it and returns false, leaving the read-outs as they are.
  bool MoveTo(QPoint pixel);
  std::optional<QPoint> Position() const;

private:
  KavroChart& chart_;
  QColor colour_ = QColor(255, 255, 0);
  Qt::PenStyle style_ = Qt::SolidLine;
};

} // namespace kavro
