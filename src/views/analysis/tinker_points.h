#pragma once

#include <cstdint>
#include <string>

namespace kavro {

// The time under the tinker's cursor as the chart's time axis labels it and
// the label is read back: rounded to three decimals. The label groups
// thousands and follows no locale, so a flight longer than 1000 s or a
// decimal comma in the user's settings reads back the same way.
float CursorMetFromTime(double seconds);

// The sample a cursor time falls in: the time over the sample period,
// truncated toward zero (1.235 s at 0.01 s is sample 123, not 124), where a
// time that reads as a sample's own time gives that sample. A time beyond
// the integer range gives the nearest end of it, a period that is not
// positive sample 0.
int32_t SampleIndexAt(float met, float samplePeriod);

// The side labels of a chosen point: its time "%.3f" and "Data Point %d".
std::string PointTimeText(int32_t index, float samplePeriod);
std::string PointSampleText(int32_t index);

} // namespace kavro
