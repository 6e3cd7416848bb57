/*
 * Finds where a recorded flight and a simulated one change phase, and gives both as FlightMoments
 * with every moment counted in seconds after lift-off. FindFlightMoments takes the estimate's
 * times and the altimeter's deployment flags. FindSimulationMoments prefers the simulator's named
 * events and otherwise reads the moments from the altitude and acceleration series, which needs
 * the file's time never to fall. Both fill the events list through AddEvent under the simulator's
 * names.
 */
#include "analysis/simulation_moments.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "analysis/descent_events.h"
#include "analysis/estimate_samples.h"

namespace kavro {
namespace {

// The altitude must rise this far (ft) above the first line's to count as
// the lift-off of a simulation that names none.
constexpr double kRiseFt = 1.0;
// A simulation that ends this close (ft) to the ground, or a hundredth of
// its apogee, has landed.
constexpr double kGroundFt = 10.0;

// Keeps one entry per name in first-seen order: a repeated name adds its time to that entry, so
// two deployments share one name.
void AddEvent(FlightMoments& moments, const std::string& name, double time) {
  for (auto& [known, times] : moments.events)
    if (known == name) {
      times.push_back(time);
      return;
    }
  moments.events.push_back({name, {time}});
}

std::optional<double> FirstEvent(const SimulationRun& run, std::string_view name) {
  for (const SimulationEvent& event : run.events)
    if (event.name == name)
      return event.time;
  return std::nullopt;
}

std::optional<double> SimulationLiftoff(const SimulationRun& run) {
  if (auto liftoff = FirstEvent(run, "LIFTOFF"))
    return liftoff;
  if (auto launch = FirstEvent(run, "LAUNCH"))
    return launch;
  // Without a named event, lift-off is the line before the first one that rises more than kRiseFt.
  // For example, altitudes 0, 0, 0.4, 3.2 give the third line's time.
  for (size_t i = 1; i < run.altitude.size(); ++i)
    if (run.altitude[i] > run.altitude[0] + kRiseFt)
      return run.time[i - 1];
  return std::nullopt;
}

// Where the thrust no longer covers the drag: the net acceleration falls
// below -1 G after its peak on the way up (a parachute's opening jerk
// comes later).
std::optional<double> BurnoutFromAcceleration(const SimulationRun& run, double liftoff,
                                              size_t highest) {
  const std::vector<double>& a = run.acceleration;
  // a.size() marks "no peak yet". Only finite samples from lift-off up to, but not including, the
  // highest line count, and the strict > keeps the earliest of equal maxima.
  size_t peak = a.size();
  for (size_t i = 0; i < std::min(highest, a.size()); ++i)
    if (run.time[i] >= liftoff && std::isfinite(a[i]) && (peak == a.size() || a[i] > a[peak]))
      peak = i;
  if (peak == a.size() || !(a[peak] > 0))
    return std::nullopt;
  // NaN samples fail the comparison and are passed over; the time returned is the file's, not
  // after lift-off.
  for (size_t i = peak; i < std::min(highest, a.size()); ++i)
    if (a[i] < -kGravityFtS2)
      return run.time[i];
  return std::nullopt;
}

double AltitudeAt(const SimulationRun& run, double time) {
  const auto after = std::lower_bound(run.time.begin(), run.time.end(), time);
  const auto i = static_cast<size_t>(after - run.time.begin());
  return run.altitude[std::min(i, run.altitude.size() - 1)];
}

void PlaceDeployments(const SimulationRun& run, FlightMoments& m) {
  std::vector<double> deployments;
  for (const SimulationEvent& event : run.events)
    if (event.name == "RECOVERY_DEVICE_DEPLOYMENT" && event.time >= m.liftoff)
      deployments.push_back(event.time - m.liftoff);
  if (deployments.size() >= 2) {
    m.drogue = deployments.front();
    m.main = deployments.back();
  } else if (deployments.size() == 1) {
    // A single deployment is judged by altitude alone. With a highest line of 3000 ft, one at 2800
    // ft is the drogue and one at 700 ft is the main.
    const double highest = run.altitude[HighestLine(run)];
    if (AltitudeAt(run, deployments[0] + m.liftoff) >= highest / 2)
      m.drogue = deployments[0];
    else
      m.main = deployments[0];
  }
}

} // namespace

size_t HighestLine(const SimulationRun& run) {
  return static_cast<size_t>(std::max_element(run.altitude.begin(), run.altitude.end()) -
                             run.altitude.begin());
}

std::optional<FlightMoments> FindFlightMoments(const RocketDB& db, const FlightEstimate& e) {
  const double period = db.SamplePeriod;
  if (!e.LaunchTime.value || e.Altitude.empty() || !(period > 0))
    return std::nullopt;
  FlightMoments m;
  m.liftoff = *e.LaunchTime.value;
  auto since = [&m](const EstimatedFigure& figure) -> std::optional<double> {
    if (!figure.value)
      return std::nullopt;
    return *figure.value - m.liftoff;
  };
  m.burnout = since(e.BurnOutTime);
  m.apogee = since(e.ApogeeTime);
  m.landing = since(e.LandingTime);
  // The last altitude sample's time after lift-off: 1001 samples at 0.05 s with lift-off at 2.0 s
  // give 48.0.
  m.end = static_cast<double>(e.Altitude.size() - 1) * period - m.liftoff;

  const size_t samples = std::min(db.AccBaroLo.size(), e.Altitude.size());
  const std::span<const int32_t> flags(db.AccBaroLo.data(), samples);
  // The first sample at or after lift-off: 2.03 s at 0.05 s is sample 40.6, rounded up to 41. A
  // negative lift-off starts at 0.
  const auto from = static_cast<size_t>(std::max(0.0, std::ceil(m.liftoff / period)));
  for (const auto& [flag, moment] :
       {std::pair{kDrogueFlag, &m.drogue}, std::pair{kMainFlag, &m.main}}) {
    const size_t sample = from < samples ? FindDeployment(flags, flag, from) : kNoSample;
    if (sample != kNoSample)
      *moment = static_cast<double>(sample) * period - m.liftoff;
  }

  AddEvent(m, "LIFTOFF", 0);
  if (m.burnout)
    AddEvent(m, "BURNOUT", *m.burnout);
  if (m.apogee)
    AddEvent(m, "APOGEE", *m.apogee);
  for (const auto& deployment : {m.drogue, m.main})
    if (deployment)
      AddEvent(m, "RECOVERY_DEVICE_DEPLOYMENT", *deployment);
  if (m.landing)
    AddEvent(m, "GROUND_HIT", *m.landing);
  return m;
}

std::optional<FlightMoments> FindSimulationMoments(const SimulationRun& run) {
  const std::optional<double> liftoff = SimulationLiftoff(run);
  if (!liftoff || run.time.empty())
    return std::nullopt;
  FlightMoments m;
  m.liftoff = *liftoff;
  m.end = run.time.back() - m.liftoff;
  auto since = [&m](std::optional<double> time) -> std::optional<double> {
    if (!time)
      return std::nullopt;
    return *time - m.liftoff;
  };
  const size_t highest = HighestLine(run);
  m.burnout = since(FirstEvent(run, "BURNOUT"));
  if (!m.burnout)
    m.burnout = since(BurnoutFromAcceleration(run, m.liftoff, highest));
  m.apogee = since(FirstEvent(run, "APOGEE"));
  if (!m.apogee)
    m.apogee = run.time[highest] - m.liftoff;
  PlaceDeployments(run, m);
  m.landing = since(FirstEvent(run, "GROUND_HIT"));
  const double last = run.altitude.back();
  // The landing needs the series to come down after its highest line and to end within max(10 ft,
  // apogee/100), which is 30 ft for a 3000 ft apogee.
  if (!m.landing && highest + 1 < run.altitude.size() &&
      last <= std::max(kGroundFt, run.altitude[highest] / 100))
    m.landing = m.end;

  // A file's own events are copied as written, shifted to after lift-off (earlier ones turn
  // negative), and the moments found here are then not added.
  if (!run.events.empty()) {
    for (const SimulationEvent& event : run.events)
      AddEvent(m, event.name, event.time - m.liftoff);
    return m;
  }
  // A plain CSV names no events: the ones found stand for them.
  AddEvent(m, "LIFTOFF", 0);
  if (m.burnout)
    AddEvent(m, "BURNOUT", *m.burnout);
  AddEvent(m, "APOGEE", *m.apogee);
  if (m.landing)
    AddEvent(m, "GROUND_HIT", *m.landing);
  return m;
}

} // namespace kavro
