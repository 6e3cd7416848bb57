#pragma once

namespace kavro {

// The five curves, in the order the chart numbers them.
enum ChartSeriesIndex { kSeries1, kSeries2, kSeries3, kSeries4, kSeries5, kSeriesCount };
// The best estimate's fused altitude and velocity, after the five; off until
// asked for.
enum EstimateSeriesIndex { kEstimateAltitudeSeries = kSeriesCount, kEstimateVelocitySeries };

} // namespace kavro
