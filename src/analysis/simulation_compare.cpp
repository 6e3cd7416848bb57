/*
 * Compares a measured flight with a simulation run in three ways: headline figures side by side,
 * altitude and velocity differences over four phases, and coast drag. CompareSimulation finds each
 * side's moments, fills the figures, and runs ComparePhase for each phase. ComparePhase overlaps
 * the two sides' PhaseSpans and hands the overlap to Measure. Measure reads the simulation at the
 * flight's sample times through SimulationValueAt. Phase bounds are seconds since each side's own
 * liftoff.
 */
#include "analysis/simulation_compare.h"

#include <algorithm>
#include <cmath>

namespace kavro {
namespace {

SideFigure Given(std::optional<double> value, const char* reason) {
  SideFigure figure;
  figure.value = value;
  if (!value)
    figure.missingReason = reason;
  return figure;
}

// offset is the liftoff time, so an apogee at 14.2 s with liftoff at 2.0 s reads as 12.2 s.
SideFigure FromEstimate(const EstimatedFigure& figure, double offset = 0) {
  SideFigure side;
  if (figure.value)
    side.value = *figure.value - offset;
  else
    side.missingReason = figure.missingReason;
  return side;
}

SideFigures SimulationFigures(const SimulationRun& run, const FlightMoments& m) {
  SideFigures figures;
  figures.apogeeAltitude.value = run.altitude[HighestLine(run)];
  figures.apogeeTime.value = m.apogee;
  figures.burnoutTime =
      Given(m.burnout, "the simulation names no burn-out and gives no acceleration to find it by");
  std::optional<double> fastest;
  // An empty or all-NaN column leaves no fastest value.
  for (double v : run.velocity)
    if (std::isfinite(v) && (!fastest || v > *fastest))
      fastest = v;
  figures.maxVelocity = Given(fastest, "the simulation has no vertical velocity column");
  return figures;
}

SideFigures FlightFigures(const FlightEstimate& e, double liftoff, bool& trueHeight) {
  SideFigures figures;
  // The true apogee height wins when present, and trueHeight tells the caller which height was
  // used.
  trueHeight = e.TrueApogeeAltitude.value.has_value();
  figures.apogeeAltitude = FromEstimate(trueHeight ? e.TrueApogeeAltitude : e.ApogeeAltitude);
  figures.apogeeTime = FromEstimate(e.ApogeeTime, liftoff);
  figures.maxVelocity = FromEstimate(e.MaxVelocity);
  figures.burnoutTime = FromEstimate(e.BurnOutTime, liftoff);
  return figures;
}

struct Span {
  std::optional<double> start, end;
  const char* missing = ""; // what a missing bound lacks
};

// The phases of one side, from its moments.
std::array<Span, 4> PhaseSpans(const FlightMoments& m) {
  const std::optional<double> descentEnd = m.landing ? m.landing : std::optional(m.end);
  // Boost runs to burn-out and coast runs to apogee. Drogue starts at drogue deployment, or at
  // apogee without one, and ends at main deployment, or at the end of descent. Main runs from main
  // deployment to the end of descent.
  return {{
      {0.0, m.burnout, "no burn-out"},
      {m.burnout, m.apogee, "no burn-out"},
      {m.drogue ? m.drogue : m.apogee, m.main ? m.main : descentEnd, "no apogee"},
      {m.main, descentEnd, "no main deployment"},
  }};
}

// Simulation minus flight, sample after sample: the root mean square and
// the difference of largest size, with its sign.
struct DifferenceSum {
  double squares = 0;
  double largest = 0;
  size_t count = 0;

  // Differences 3 and -4 give squares 25 and largest -4, so Rms is sqrt(25 / 2), about 3.54.
  void Add(double difference) {
    squares += difference * difference;
    largest = std::abs(difference) > std::abs(largest) ? difference : largest;
    ++count;
  }
  double Rms() const { return std::sqrt(squares / static_cast<double>(count)); }
};

// Differences of the flight's samples from the simulation over [start, end].
void Measure(const FlightEstimate& e, double period, const FlightMoments& flight,
             const SimulationRun& run, const FlightMoments& sim, PhaseDifference& phase) {
  DifferenceSum altitudes, velocities;
  // One cursor per series, since each lookup moves its cursor forward. The flight's times only
  // grow, so each search resumes where the last one stopped.
  size_t cursor = 0, velocityCursor = 0;
  // Liftoff is added back to reach the record's own time: start 1.2 s, liftoff 3.0 s and period
  // 0.05 s give index 84.
  const auto first =
      static_cast<size_t>(std::max(0.0, std::ceil((phase.start + flight.liftoff) / period)));
  const size_t n = std::min(e.Altitude.size(), e.Velocity.size());
  for (size_t k = first; k < n; ++k) {
    const double t = static_cast<double>(k) * period - flight.liftoff;
    if (t > phase.end)
      break;
    const double simTime = t + sim.liftoff;
    const double altitude = SimulationValueAt(run, run.altitude, simTime, cursor);
    // Times outside the run come back as NaN and are not counted.
    if (std::isfinite(altitude))
      altitudes.Add(altitude - e.Altitude[k]);
    if (run.velocity.empty())
      continue;
    const double velocity = SimulationValueAt(run, run.velocity, simTime, velocityCursor);
    if (std::isfinite(velocity))
      velocities.Add(velocity - e.Velocity[k]);
  }
  if (altitudes.count < 2) {
    phase.missingReason = "the phase holds fewer than 2 of the flight's samples";
    return;
  }
  phase.compared = true;
  phase.altitudeRms = altitudes.Rms();
  phase.altitudeMax = altitudes.largest;
  // Velocity figures stay unset below two samples; only altitude decides whether the phase
  // compares.
  if (velocities.count >= 2) {
    phase.velocityRms = velocities.Rms();
    phase.velocityMax = velocities.largest;
  }
}

PhaseDifference ComparePhase(size_t index, const FlightEstimate& e, double period,
                             const FlightMoments& flight, const SimulationRun& run,
                             const FlightMoments& sim) {
  static const char* const kNames[] = {"Boost", "Coast", "Drogue", "Main"};
  PhaseDifference phase;
  phase.name = kNames[index];
  const Span f = PhaseSpans(flight)[index];
  const Span s = PhaseSpans(sim)[index];
  // The flight's missing bound is reported before the simulation's.
  if (!f.start || !f.end) {
    phase.missingReason = std::string("the flight shows ") + f.missing;
    return phase;
  }
  if (!s.start || !s.end) {
    phase.missingReason = std::string("the simulation shows ") + s.missing;
    return phase;
  }
  phase.start = std::max(*f.start, *s.start);
  phase.end = std::min(*f.end, *s.end);
  // Written negated so that NaN bounds fail as well.
  if (!(phase.end > phase.start)) {
    phase.missingReason = "the flight's and the simulation's phases do not overlap";
    return phase;
  }
  Measure(e, period, flight, run, sim, phase);
  return phase;
}

} // namespace

double SimulationValueAt(const SimulationRun& run, const std::vector<double>& series, double time,
                         size_t& cursor) {
  const std::vector<double>& t = run.time;
  // Gives NaN when the series' length differs from the time column's, or when time lies outside
  // the run; there is no extrapolation.
  if (series.size() != t.size() || t.empty() || time < t.front() || time > t.back())
    return NAN;
  // The cursor restarts only when out of range or past time, so ascending calls scan the column
  // once in all; run.time must not decrease.
  if (cursor >= t.size() || t[cursor] > time)
    cursor = 0;
  while (cursor + 1 < t.size() && t[cursor + 1] <= time)
    ++cursor;
  if (cursor + 1 >= t.size() || t[cursor + 1] == t[cursor])
    return series[cursor];
  // With times 1 and 2 holding values 10 and 30, time 1.5 gives 20.
  const double share = (time - t[cursor]) / (t[cursor + 1] - t[cursor]);
  return series[cursor] + share * (series[cursor + 1] - series[cursor]);
}

Status CompareSimulation(const RocketDB& db, const FlightEstimate& e, const SimulationRun& run,
                         SimulationComparison& out) {
  // Cleared first, so a failure leaves an empty comparison.
  out = SimulationComparison{};
  const std::optional<FlightMoments> flight = FindFlightMoments(db, e);
  if (!flight)
    return Status::Fail(
        "the best estimate found no launch in the flight: " +
        (e.LaunchTime.value ? std::string("it holds no altitude") : e.LaunchTime.missingReason));
  const std::optional<FlightMoments> sim = FindSimulationMoments(run);
  if (!sim)
    return Status::Fail("the simulation never lifts off: it names no LIFTOFF or LAUNCH event "
                        "and its altitude never rises");
  out.source = run.source;
  out.title = run.title;
  out.flightMoments = *flight;
  out.simulationMoments = *sim;
  out.simulation = SimulationFigures(run, *sim);
  out.flight = FlightFigures(e, flight->liftoff, out.flightApogeeIsTrueHeight);
  for (size_t i = 0; i < out.phases.size(); ++i)
    out.phases[i] = ComparePhase(i, e, db.SamplePeriod, *flight, run, *sim);
  out.drag = CompareDrag(MeasureCoastDrag(db, e, *flight, run.referenceAreaM2), run, *sim);
  return Status::Ok();
}

Status MeasuredDragFile(const RocketDB& db, const FlightEstimate& estimate,
                        const SimulationRun& run, const SimulationComparison& comparison,
                        std::string& out) {
  // Coast drag is measured again from the moments kept in comparison, which must come from
  // CompareSimulation on the same record and estimate.
  const FlightCoastDrag drag =
      MeasureCoastDrag(db, estimate, comparison.flightMoments, run.referenceAreaM2);
  if (!drag.missingReason.empty())
    return Status::Fail("no drag curve: " + drag.missingReason);
  const std::vector<DragPoint> curve = MeasuredDragCurve(drag);
  if (curve.empty())
    return Status::Fail("no drag curve: no step of Mach number holds enough of the coast");
  out = FormatDragCurveFile(curve);
  return Status::Ok();
}

} // namespace kavro
