/*
 * Measures the recorded coast's drag and sets it against the simulation's drag coefficient.
 * MeasureCoastDrag first checks the flight information. It then turns each pair of neighbouring
 * samples from burn-out to apogee into a deceleration and the deceleration a coefficient of 1
 * would give, using air density from the pad pressure and temperature. CompareDrag fits these
 * samples, through the origin, to the drag the simulation's coefficient predicts at each sample's
 * Mach number, giving one scale. MeasuredDragCurve fits one coefficient per 0.05-Mach step, and
 * FormatDragCurveFile writes those steps as text. A missing reason from the measurement passes on
 * into CompareDrag.
 */
#include "analysis/simulation_drag.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include <fmt/format.h>

#include "analysis/coast_drag.h"
#include "analysis/estimate_samples.h"
#include "analysis/true_altitude.h"

namespace kavro {
namespace {

constexpr double kMetresPerFoot = 0.3048;
constexpr double kMetresPerInch = 0.0254;
constexpr double kPaPerInHg = 3386.389;
constexpr double kGasConstant = 287.05; // J/(kg K), dry air
// These constants are the standard-atmosphere relation p = 101.325 kPa × (1 − h / 145366.45 ft)^(1
// / 0.190284). It turns the barometer's pressure altitude back into a pressure.
constexpr double kSeaLevelKpa = 101.325;
constexpr double kAtmosphereFeet = 145366.45;
constexpr double kAtmosphereExponent = 0.190284;
// The thrust's tail and the smoother's turn at burn-out stay out of the fit.
constexpr double kAfterBurnoutS = 0.2;
constexpr size_t kFewestFitSamples = 5;
// Step width for the measured curve: Mach 0.62 falls in step 12, which covers 0.60 to 0.65.
constexpr double kMachStep = 0.05;
constexpr size_t kFewestStepSamples = 3;
// A step whose coefficient is less sure than this share is left out.
constexpr double kLargestStepSpread = 0.1;

// The pressure (Pa) on the pad: the barometer's own reading, which the
// flight information's launch pressure (often a sea-level setting) cannot
// beat; that one only when the barometer gives none.
std::optional<double> PadPressurePa(const RocketDB& db, double liftoff) {
  EstimateSamples samples;
  // The pad is measured only when ReadEstimateSamples returns an empty result. The samples before
  // lift-off form the pad: lift-off at 2.0 s with a 0.05 s period gives 40 of them.
  if (ReadEstimateSamples(db, samples).empty()) {
    const auto padEnd = static_cast<size_t>(std::max(0.0, std::floor(liftoff / samples.period)));
    const PadStatistics pad = MeasurePad(samples, padEnd);
    if (pad.baroAvailable)
      return kSeaLevelKpa * 1000 *
             std::pow(1 - pad.altitude / kAtmosphereFeet, 1 / kAtmosphereExponent);
  }
  // The launch pressure is in inHg: 29.92 inHg × 3386.389 ≈ 101,321 Pa.
  if (std::isfinite(db.LaunchPressure) && db.LaunchPressure > 0)
    return db.LaunchPressure * kPaPerInHg;
  return std::nullopt;
}

std::string MissingFlightInformation(const RocketDB& db, bool areaKnown) {
  std::string missing;
  auto need = [&missing](bool given, const char* what) {
    if (!given)
      missing += std::string(missing.empty() ? "" : ", ") + what;
  };
  need(db.RocketWeight > 0, "the rocket's weight");
  need(db.PropellantMass > 0, "the propellant mass");
  need(areaKnown || db.RocketDiameter > 0, "the rocket's diameter");
  need(LaunchTemperatureKelvin(db).has_value(), "the launch temperature");
  // Lacking a weight and a temperature gives "the flight information lacks the rocket's weight,
  // the launch temperature".
  return missing.empty() ? "" : "the flight information lacks " + missing;
}

// Least squares through the origin of y against x.
struct ScaleFit {
  // Running sums of the fit; count is the number of points added.
  double sumXy = 0, sumXx = 0, sumYy = 0;
  size_t count = 0;

  void Add(double x, double y) {
    sumXy += x * y;
    sumXx += x * x;
    sumYy += y * y;
    ++count;
  }
  // k = Σxy / Σxx minimises Σ(y − kx)². Callers check that sumXx > 0 first.
  double Scale() const { return sumXy / sumXx; }
  // One sigma of the scale from the scatter about the line.
  double Sigma() const {
    if (count < 2)
      return 0;
    // The residual sum of squares is Σy² − (Σxy)² / Σxx, floored at 0 against rounding. For the
    // points (1, 2) and (2, 4.2), the scale is 10.4 / 5 = 2.08, the residual is 21.64 − 21.632 =
    // 0.008, and sigma is √(0.008 / 1 / 5) = 0.04.
    const double residual = std::max(sumYy - sumXy * sumXy / sumXx, 0.0);
    return std::sqrt(residual / static_cast<double>(count - 1) / sumXx);
  }
};

// The simulation's coefficient along its coast, by Mach number.
struct CoefficientTable {
  std::vector<DragPoint> points; // Mach rising

  // The table must not be empty. Mach outside the table takes the nearest end's coefficient, and
  // points at equal Mach take the later one. Between (0.5, 0.40) and (0.7, 0.44), Mach 0.6 gives
  // 0.42.
  double At(double mach) const {
    const auto after = std::lower_bound(points.begin(), points.end(), mach,
                                        [](const DragPoint& p, double m) { return p.mach < m; });
    if (after == points.begin())
      return after->cd;
    if (after == points.end())
      return points.back().cd;
    const DragPoint& a = *(after - 1);
    const DragPoint& b = *after;
    return b.mach == a.mach ? b.cd : a.cd + (b.cd - a.cd) * (mach - a.mach) / (b.mach - a.mach);
  }
};

// The simulation's coast: from burn-out (else its fastest line) to apogee.
CoefficientTable SimulationCoast(const SimulationRun& run, const FlightMoments& m) {
  CoefficientTable table;
  // The moments are relative to lift-off, while run.time is the simulation's own clock. Without an
  // apogee, the coast runs to the simulation's end.
  const double apogee = m.liftoff + m.apogee.value_or(m.end);
  double from = m.liftoff;
  if (m.burnout) {
    from += *m.burnout;
  } else {
    // Without a burn-out, the coast starts at the line with the highest finite Mach number at or
    // before apogee.
    double fastest = -1;
    for (size_t i = 0; i < run.time.size() && run.time[i] <= apogee; ++i)
      if (std::isfinite(run.mach[i]) && run.mach[i] > fastest) {
        fastest = run.mach[i];
        from = run.time[i];
      }
  }
  // Only lines with a finite Mach number and a positive coefficient inside the coast are kept.
  for (size_t i = 0; i < run.time.size(); ++i)
    if (run.time[i] >= from && run.time[i] <= apogee && std::isfinite(run.mach[i]) &&
        std::isfinite(run.dragCoefficient[i]) && run.dragCoefficient[i] > 0)
      table.points.push_back({run.mach[i], run.dragCoefficient[i]});
  // The lower_bound in At needs the points sorted by Mach.
  std::sort(table.points.begin(), table.points.end(),
            [](const DragPoint& a, const DragPoint& b) { return a.mach < b.mach; });
  return table;
}

} // namespace

FlightCoastDrag MeasureCoastDrag(const RocketDB& db, const FlightEstimate& e,
                                 const FlightMoments& m, std::optional<double> referenceAreaM2) {
  FlightCoastDrag drag;
  // Missing flight information ends the measurement before anything else is read.
  drag.missingReason = MissingFlightInformation(db, referenceAreaM2.has_value());
  if (!drag.missingReason.empty())
    return drag;
  if (!m.burnout || !m.apogee) {
    drag.missingReason = "the best estimate found no burn-out or no apogee";
    return drag;
  }
  const std::optional<double> padPa = PadPressurePa(db, m.liftoff);
  if (!padPa) {
    drag.missingReason = "no barometer reading and no launch pressure give the air's density";
    return drag;
  }
  // The diameter is in inches: 4 in gives a 0.0508 m radius and an area of π × 0.0508² ≈ 0.00811
  // m².
  const double radiusM = db.RocketDiameter * kMetresPerInch / 2;
  drag.referenceAreaM2 = referenceAreaM2.value_or(std::numbers::pi * radiusM * radiusM);
  const double mass = static_cast<double>(db.RocketWeight) - db.PropellantMass;
  const double padKelvin = *LaunchTemperatureKelvin(db);
  // Ideal-gas density: 101325 Pa / (287.05 × 288.15 K) ≈ 1.225 kg/m³.
  const double padDensity = *padPa / (kGasConstant * padKelvin);
  const AirColumn air = AirColumnAbovePad(padKelvin, 0);

  const double p = db.SamplePeriod;
  // The start skips at least 0.2 s after burn-out, or two sample periods when those are longer.
  const double fromTime = m.liftoff + *m.burnout + std::max(kAfterBurnoutS, 2 * p);
  const double toTime = m.liftoff + *m.apogee;
  const auto first = static_cast<size_t>(std::max(0.0, std::ceil(fromTime / p)));
  const size_t n = std::min(e.Velocity.size(), e.Altitude.size());
  // Both samples of each pair lie at or after fromTime and no later than apogee.
  for (size_t k = first; k + 1 < n && static_cast<double>(k + 1) * p <= toTime; ++k) {
    // The velocity difference over the pair is centred between the two samples, so speed and
    // height are taken at that midpoint too.
    const double v = 0.5 * (e.Velocity[k] + e.Velocity[k + 1]);
    const double h = 0.5 * (e.Altitude[k] + e.Altitude[k + 1]);
    if (!(v > 0) || !std::isfinite(h))
      continue;
    // If the velocity drops 2 ft/s over 0.05 s, the total slowing is 40 ft/s², and kGravityFtS2 is
    // taken from that to leave the drag's part.
    const double slowing = -(e.Velocity[k + 1] - e.Velocity[k]) / p - kGravityFtS2;
    const double density = padDensity * TroposphereDensityRatio(h, db.LaunchTemperature);
    const double speed = v * kMetresPerFoot;
    CoastDragSample sample;
    sample.mach = v / air.SpeedOfSoundFtS(h);
    sample.deceleration = slowing * kMetresPerFoot;
    // ½ρv²A / m is the drag deceleration a coefficient of 1 would give, so a sample's coefficient
    // is deceleration / perUnitCd.
    sample.perUnitCd = 0.5 * density * speed * speed * drag.referenceAreaM2 / mass;
    drag.samples.push_back(sample);
  }
  // With too few samples, the reason is set but the samples stay.
  if (drag.samples.size() < kFewestFitSamples)
    drag.missingReason = "the coast from burn-out to apogee is too short to measure the drag";
  return drag;
}

DragScale CompareDrag(const FlightCoastDrag& flight, const SimulationRun& run,
                      const FlightMoments& simulation) {
  DragScale result;
  result.referenceAreaM2 = flight.referenceAreaM2;
  // Missing columns are reported before any reason from the flight.
  if (run.dragCoefficient.empty() || run.mach.empty()) {
    result.missingReason = run.dragCoefficient.empty()
                               ? "the simulation has no drag coefficient column"
                               : "the simulation has no Mach number column";
    return result;
  }
  if (!flight.missingReason.empty()) {
    result.missingReason = flight.missingReason;
    return result;
  }
  const CoefficientTable table = SimulationCoast(run, simulation);
  if (table.points.size() < 2) {
    result.missingReason = "the simulation's coast gives no drag coefficient";
    return result;
  }
  // Only flight samples inside the Mach range the simulation's coast covers are fitted, so At
  // never extrapolates.
  const double low = table.points.front().mach, high = table.points.back().mach;
  ScaleFit fit;
  // Starting at infinity lets the first used sample set the low end.
  result.machLow = INFINITY;
  result.machHigh = 0;
  for (const CoastDragSample& sample : flight.samples) {
    if (sample.mach < low || sample.mach > high)
      continue;
    // x is the deceleration the simulation's coefficient predicts, and y is the measured one. A
    // prediction of 10 m/s² against a measured 11 m/s² alone gives a scale of 1.1.
    fit.Add(sample.perUnitCd * table.At(sample.mach), sample.deceleration);
    result.machLow = std::min(result.machLow, sample.mach);
    result.machHigh = std::max(result.machHigh, sample.mach);
  }
  result.samples = fit.count;
  if (fit.count < kFewestFitSamples || !(fit.sumXx > 0)) {
    // On failure the Mach span is reset, so only a fitted scale reports one.
    result.machLow = result.machHigh = 0;
    result.missingReason =
        fmt::format("the flight's coast reaches too little of the simulation's Mach {:.2f} to "
                    "{:.2f}",
                    low, high);
    return result;
  }
  result.scale = fit.Scale();
  result.sigma = fit.Sigma();
  return result;
}

std::vector<DragPoint> MeasuredDragCurve(const FlightCoastDrag& flight) {
  struct Step {
    ScaleFit fit;
    double machSum = 0;
  };
  std::map<long, Step> steps;
  for (const CoastDragSample& sample : flight.samples) {
    // Mach 0.62 / 0.05 = 12.4 gives key 12. The map keeps its keys rising, which makes the curve
    // come out in rising Mach.
    Step& step = steps[std::lround(std::floor(sample.mach / kMachStep))];
    step.fit.Add(sample.perUnitCd, sample.deceleration);
    step.machSum += sample.mach;
  }
  std::vector<DragPoint> curve;
  for (const auto& [index, step] : steps) {
    if (step.fit.count < kFewestStepSamples || !(step.fit.sumXx > 0))
      continue;
    const double cd = step.fit.Scale();
    // A step is dropped when its sigma exceeds 10% of its coefficient: cd 0.45 with sigma 0.05 is
    // dropped, since 0.05 > 0.045.
    if (!(cd > 0) || step.fit.Sigma() > kLargestStepSpread * cd)
      continue;
    // The step's Mach is the mean of its samples, not the step's centre.
    curve.push_back({step.machSum / static_cast<double>(step.fit.count), cd});
  }
  return curve;
}

std::string FormatDragCurveFile(const std::vector<DragPoint>& curve) {
  std::string out;
  for (const DragPoint& point : curve)
    out += fmt::format("{:.3f}, {:.4f}\n", point.mach, point.cd);
  return out;
}

} // namespace kavro
