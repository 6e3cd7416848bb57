#pragma once

#include <algorithm>
#include <vector>

#include <QElapsedTimer>
#include <QPoint>
#include <QRectF>

#include "chart/kavro_chart.h"

namespace kavro::bench {

// The middle value (the upper one of an even count).
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

inline double Ms(const QElapsedTimer& timer) {
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

struct CrossHairSweep {
  double medianMs = 0;
  // How often the chart itself was rendered meanwhile: a cross-hair move
  // paints over the cached chart, so this should be 0.
  int renders = 0;
};

// 200 cross-hair moves over a chart window's plot, each with its paint,
// stepping across the plot and, unless kept at mid-height, up and down it.
template <typename Form> CrossHairSweep SweepCrossHair(Form& form, bool midHeight = false) {
  KavroChart& chart = *form.Chart1;
  const QRectF plot = chart.PlotRect();
  const int rendersBefore = chart.RenderCount();
  std::vector<double> moves;
  for (int run = 0; run < 200; ++run) {
    const int x =
        static_cast<int>(plot.left() + 5 + (run * 3) % static_cast<int>(plot.width() - 10));
    const int y =
        midHeight
            ? static_cast<int>(plot.center().y())
            : static_cast<int>(plot.top() + 5 + (run * 7) % static_cast<int>(plot.height() - 10));
    QElapsedTimer timer;
    timer.start();
    form.Chart1MouseMove(QPoint(x, y));
    chart.repaint();
    moves.push_back(Ms(timer));
  }
  return {Median(moves), chart.RenderCount() - rendersBefore};
}

} // namespace kavro::bench
