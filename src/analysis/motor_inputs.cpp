/*
 * Checks that a record's event indices and series allow the drag and thrust analyses, and returns
 * a failure whose text names what to move or adjust. It also computes the burn time as the MECO
 * index times the sample period. The drag check covers only the flight's interpretation and the
 * events' places within it. The thrust check adds the burn's own conditions before and after that
 * shared check.
 */
#include "analysis/motor_inputs.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace kavro {
namespace {

// Samples every series the analyses read holds; the apogee index must lie
// below it.
size_t AnalysedSampleCount(const RocketDB& db) {
  // This is the shortest of the four series, so an apogee index below it is in range for each.
  return std::min(
      {db.AccHi.size(), db.Acceleration.size(), db.Velocity.size(), db.BaroAltitude.size()});
}

Status CheckEventsWithinFlight(const RocketDB& db) {
  // An empty velocity series means no interpretation is available; the stored problem text is
  // added when there is one.
  if (db.Velocity.empty())
    return Status::Fail(db.InterpretProblem.empty()
                            ? "the flight has not been interpreted"
                            : "the flight could not be interpreted: " + db.InterpretProblem);
  if (db.MecoIndex < 0)
    return Status::Fail(fmt::format("MECO is at sample {}; move it into the flight", db.MecoIndex));
  if (db.ApogeeIndex < db.MecoIndex)
    return Status::Fail(
        fmt::format("apogee (sample {}) comes before MECO (sample {}); move MECO or apogee",
                    db.ApogeeIndex, db.MecoIndex));
  const size_t samples = AnalysedSampleCount(db);
  // MECO is at least 0 and apogee is not before it, so apogee is non-negative here and the cast
  // keeps its value.
  if (static_cast<size_t>(db.ApogeeIndex) >= samples)
    return Status::Fail(fmt::format("apogee at sample {} lies beyond the flight's {} samples; "
                                    "move apogee",
                                    db.ApogeeIndex, samples));
  return Status::Ok();
}

} // namespace

Status CheckDragInputs(const RocketDB& db) {
  return CheckEventsWithinFlight(db);
}

Status CheckThrustInputs(const RocketDB& db) {
  // The burn's own conditions are checked before the shared ones, so their messages come first.
  // For example, MECO at 10 needs apogee at 12 or later.
  if (db.MecoIndex < 1)
    return Status::Fail(
        fmt::format("MECO is at sample {}; the burn needs at least one sample before it; move MECO",
                    db.MecoIndex));
  if (db.ApogeeIndex < db.MecoIndex + 2)
    return Status::Fail(fmt::format("burn-out must come at least two samples before apogee "
                                    "(MECO at sample {}, apogee at sample {}); move MECO or apogee",
                                    db.MecoIndex, db.ApogeeIndex));
  Status within = CheckEventsWithinFlight(db);
  if (!within.ok())
    return within;
  // An empty smoothed series is not checked against MECO.
  if (!db.AccelerationSmoothed.empty() &&
      db.AccelerationSmoothed.size() <= static_cast<size_t>(db.MecoIndex))
    return Status::Fail(fmt::format("MECO at sample {} lies beyond the smoothed acceleration's {} "
                                    "samples; move MECO",
                                    db.MecoIndex, db.AccelerationSmoothed.size()));
  // The negated comparison also rejects a NaN period.
  if (!(db.SamplePeriod > 0) || !std::isfinite(db.SamplePeriod))
    return Status::Fail("the flight's sample period is not above 0 s, so it has no burn time");
  if (!std::isfinite(BurnTimeOf(db)))
    return Status::Fail(fmt::format("MECO at sample {} gives a burn time too long to hold; check "
                                    "the sample period",
                                    db.MecoIndex));
  if (db.AccGain == 0 || !std::isfinite(db.AccGain))
    return Status::Fail(
        "the accelerometer gain is 0 counts per G; adjust the gain and re-interpret");
  return Status::Ok();
}

float BurnTimeOf(const RocketDB& db) {
  // The index and period are multiplied in long double and narrowed to float at the end. For
  // example, MECO at sample 250 with a period of 0.004 s gives about 1 s. CheckThrustInputs
  // rejects a result that is not finite.
  return static_cast<float>(static_cast<long double>(db.MecoIndex) * db.SamplePeriod);
}

} // namespace kavro
