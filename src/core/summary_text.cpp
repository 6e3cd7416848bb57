#include "core/summary_text.h"

#include <fmt/printf.h>

namespace kavro {

namespace {

std::string DescentRate(float rate) {
  // An interpretation that found no descent leaves the rate at exactly 0.
  if (rate == 0.0f)
    return "Can't calc";
  return fmt::sprintf("%0.0f ft/s", static_cast<double>(rate));
}

std::string Seconds(float value) {
  return fmt::sprintf("%0.3f s", static_cast<double>(value));
}

} // namespace

SummaryTexts PlaceholderSummaryTexts() {
  SummaryTexts texts;
  texts[kMaxGValue] = "0.000";
  texts[kMaxAccValue] = "0.00 ft/s/s";
  texts[kMaxVelocityValue] = "0.00 ft/s";
  texts[kMaxBaroAltitudeValue] = "0000 ft";
  texts[kMaxAccAltitudeValue] = "0000 ft";
  for (SummaryLabel time :
       {kMaxGTime, kMaxAccTime, kMaxVelocityTime, kMaxBaroAltitudeTime, kMaxAccAltitudeTime})
    texts[time] = "0.000 s";
  texts[kDrogueDeployment] = "0.0 s";
  texts[kMainDeployment] = "0.0 s";
  texts[kDrogueDescentRate] = "0.0 ft/s";
  texts[kMainDescentRate] = "0.0 ft/s";
  return texts;
}

SummaryTexts FormatSummaryTexts(const RocketDB& db) {
  SummaryTexts texts;
  texts[kMaxGValue] = fmt::sprintf("%0.3f", static_cast<double>(db.MaxAccelG));
  texts[kMaxGTime] = Seconds(db.MaxAccelGTime);
  texts[kMaxAccValue] = fmt::sprintf("%0.2f ft/s/s", static_cast<double>(db.MaxAccel));
  texts[kMaxAccTime] = Seconds(db.MaxAccelTime);
  texts[kMaxVelocityValue] = fmt::sprintf("%0.2f ft/s", static_cast<double>(db.MaxVelocity));
  texts[kMaxVelocityTime] = Seconds(db.MaxVelocityTime);
  texts[kMaxBaroAltitudeValue] = fmt::sprintf("%0.0f ft", static_cast<double>(db.MaxBaroAltitude));
  texts[kMaxBaroAltitudeTime] = Seconds(db.MaxBaroAltitudeTime);
  texts[kMaxAccAltitudeValue] =
      fmt::sprintf("%0.0f ft", static_cast<double>(db.InertialApogeeAltitude));
  texts[kMaxAccAltitudeTime] = Seconds(db.InertialApogeeTime);
  // The deployment times are the sample index times the period, in single
  // precision as the record holds them.
  texts[kDrogueDeployment] = Seconds(static_cast<float>(db.DrogueIndex) * db.SamplePeriod);
  texts[kDrogueDescentRate] = DescentRate(db.DrogueDescentRate);
  texts[kMainDeployment] = Seconds(static_cast<float>(db.MainIndex) * db.SamplePeriod);
  texts[kMainDescentRate] = DescentRate(db.MainDescentRate);
  // A barometer that gave no altitude leaves its figures at 0, which would
  // read as a flight that never left the pad.
  if (!db.BaroUnavailable.empty()) {
    texts[kMaxBaroAltitudeValue] = kUnavailableText;
    texts[kMaxBaroAltitudeTime].clear();
    texts[kDrogueDescentRate] = kUnavailableText;
    texts[kMainDescentRate] = kUnavailableText;
  }
  return texts;
}

} // namespace kavro
