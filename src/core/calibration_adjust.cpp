#include "core/calibration_adjust.h"

#include <fmt/printf.h>

namespace kavro {
namespace {

constexpr double kStep = 0.1;
constexpr double kLowestBeforeLowering = 1.0;
constexpr double kHighestOneGBeforeRaising = 999.0;
constexpr double kHighestGainBeforeRaising = 99.0;

// The nudge is made in double and stored back as the record's float; the
// flight is re-interpreted whether or not the limit allowed it.
bool Nudge(RocketDB& db, float& field, bool allowed, double step) {
  if (allowed)
    field = static_cast<float>(field + step);
  db.ClearDerived();
  db.Interpret();
  return allowed;
}

} // namespace

bool LowerOneGCounts(RocketDB& db) {
  return Nudge(db, db.OneGCounts, db.OneGCounts > kLowestBeforeLowering, -kStep);
}

bool RaiseOneGCounts(RocketDB& db) {
  return Nudge(db, db.OneGCounts, db.OneGCounts < kHighestOneGBeforeRaising, kStep);
}

bool LowerAccGain(RocketDB& db) {
  return Nudge(db, db.AccGain, db.AccGain > kLowestBeforeLowering, -kStep);
}

bool RaiseAccGain(RocketDB& db) {
  return Nudge(db, db.AccGain, db.AccGain < kHighestGainBeforeRaising, kStep);
}

std::string OneGLabelText(const RocketDB& db) {
  return fmt::sprintf("1 G    %3.1f", static_cast<double>(db.OneGCounts));
}

std::string GainLabelText(const RocketDB& db) {
  return fmt::sprintf("Gain  %5.1f", static_cast<double>(db.AccGain));
}

} // namespace kavro
