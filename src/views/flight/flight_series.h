#pragma once

#include <limits>
#include <string>
#include <vector>

#include <QColor>
#include <QPointF>

#include "core/rocket_db.h"
#include "core/units.h"

namespace kavro {

// The flight's curves in the colours the record gives them (0x00BBGGRR
// black, blue, green, red, yellow), wherever they are drawn; the best
// estimate's in colours of their own, so that they read as a second opinion.
inline const QColor kBaroAltitudeColour{0, 0, 0};
inline const QColor kInertialAltitudeColour{0, 0, 255};
inline const QColor kVelocityColour{0, 128, 0};
inline const QColor kAccelerationColour{255, 0, 0};
inline const QColor kSmoothedAltitudeColour{255, 255, 0};
inline const QColor kEstimateAltitudeColour{200, 0, 200};
inline const QColor kEstimateVelocityColour{255, 128, 0};

// The graph converts the acceleration to the one-g on-pad reading with this
// offset, in ft/s/s.
constexpr double kOneGOffset = kDisplayFtS2PerG;

// Point i is (i x period, series[i] + offset), for i from 0 up to lastIndex
// inclusive (none when it is negative).
constexpr int kAllPoints = std::numeric_limits<int>::max();
std::vector<QPointF> SeriesPoints(const FloatSeries& series, double period,
                                  int lastIndex = kAllPoints, double offset = 0.0);

// "Untitled", or the rocket name, launch location and date joined by ", ".
std::string FlightTitle(const RocketDB& db);

// The calibration labels as the graph writes them when it is rebuilt.
std::string OneGLabelOnShow(const RocketDB& db);
std::string GainLabelOnShow(const RocketDB& db);

} // namespace kavro
