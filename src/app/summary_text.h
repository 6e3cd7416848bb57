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

// What the labels show before the first fill.
SummaryTexts PlaceholderSummaryTexts();
// The labels for the record's summary results, printf-formatted.
SummaryTexts FormatSummaryTexts(const RocketDB& db);

} // namespace kavro
