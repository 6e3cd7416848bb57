#pragma once

#include <array>
#include <string>

#include "core/rocket_db.h"

namespace kavro {

// The fourteen value and time labels of the flight summary, in panel order.
enum SummaryLabel {
  kMaxGValue,
  kMaxGTime,
  kMaxAccValue,
  kMaxAccTime,
  kMaxVelocityValue,
  kMaxVelocityTime,
  kMaxBaroAltitudeValue,
  kMaxBaroAltitudeTime,
  kMaxAccAltitudeValue,
  kMaxAccAltitudeTime,
  kDrogueDeployment,
  kDrogueDescentRate,
  kMainDeployment,
  kMainDescentRate,
  kSummaryLabelCount
};

using SummaryTexts = std::array<std::string, kSummaryLabelCount>;

// One row of the summary as the panel shows it: the event's caption, its
// value label and its time label (-1: the row has no MET).
struct SummaryCaptionRow {
  const char* caption;
  SummaryLabel value;
  int time;
};

inline constexpr SummaryCaptionRow kSummaryCaptionRows[] = {
    {"Max G", kMaxGValue, kMaxGTime},
    {"MAX Acc", kMaxAccValue, kMaxAccTime},
    {"Max Velocity", kMaxVelocityValue, kMaxVelocityTime},
    {"Max  Barometric Altitude", kMaxBaroAltitudeValue, kMaxBaroAltitudeTime},
    {"Max Acc Altitude", kMaxAccAltitudeValue, kMaxAccAltitudeTime},
    {"Drogue Deployment:", kDrogueDeployment, -1},
    {"Descent Rate under Drogue:", kDrogueDescentRate, -1},
    {"Main Deployment:", kMainDeployment, -1},
    {"Decent Rate under Main:", kMainDescentRate, -1},
};

// A barometric figure of a flight whose barometer gave no altitude.
inline constexpr const char* kUnavailableText = "unavailable";

// What the labels show before the first fill.
SummaryTexts PlaceholderSummaryTexts();
// The labels for the record's summary results, printf-formatted.
SummaryTexts FormatSummaryTexts(const RocketDB& db);

} // namespace kavro
