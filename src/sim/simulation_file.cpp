/*
 * Builds a simulator-style export by flying the plan through FlyFlight with an observer that hands
 * each physics step to a Recorder. The Recorder shifts times so ignition is 0, marks each event
 * the first time its condition holds against the previous step, and keeps rows only at events or
 * once the current step length has passed. FormatSimulationFile then writes the title and count
 * lines, a header from the kColumns table, and one line per kept row in the chosen units, followed
 * by the reference area and the time since the previous row. Event lines go before the first row
 * at or after their time, and events later than the last row close the file.
 */
#include "sim/simulation_file.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

#include "core/number_format.h"
#include "sim/flight_physics.h"
#include "sim/thrust_curve.h"

namespace kavro::sim {
namespace {

constexpr double kFeetPerMetre = 1 / 0.3048;
// A launch rail this long: the rocket leaves it at this height.
constexpr double kRailM = 1.5;
// A simulator's dimensionless unit is a zero-width space in parentheses.
constexpr const char* kNoUnit = "\xE2\x80\x8B";

// Values are computed in metric by the function pointer and converted only when imperial is
// chosen: 20 °C becomes 20 × 1.8 + 32 = 68 °F.
struct Column {
  const char* name;
  const char* metricUnit;
  const char* imperialUnit;
  double imperialFactor; // imperial = metric x factor + offset
  double imperialOffset;
  int decimals;
  double (*value)(const PhysicsMoment&); // metric
};

double Time(const PhysicsMoment& m) {
  return m.timeS;
}
double Altitude(const PhysicsMoment& m) {
  return m.altitudeM;
}
double VerticalVelocity(const PhysicsMoment& m) {
  return m.velocityMS;
}
double VerticalAcceleration(const PhysicsMoment& m) {
  return m.accelerationMS2;
}
double TotalVelocity(const PhysicsMoment& m) {
  // The physics is one-dimensional, so the total speed is the magnitude of the vertical velocity.
  return std::abs(m.velocityMS);
}
double MassGrams(const PhysicsMoment& m) {
  return m.massKg * 1000;
}
double Mach(const PhysicsMoment& m) {
  return m.machNumber;
}
double Thrust(const PhysicsMoment& m) {
  return m.thrustN;
}
double DragCoefficient(const PhysicsMoment& m) {
  // Under any parachute the body's coefficient does not describe the drag, so NaN is returned and
  // AppendValue writes it as "NaN".
  return m.parachutesOpen > 0 ? NAN : m.bodyDragCoefficient;
}
double Celsius(const PhysicsMoment& m) {
  return m.airKelvin - 273.15;
}
double Millibar(const PhysicsMoment& m) {
  return m.airPressurePa / 100;
}
double SpeedOfSound(const PhysicsMoment& m) {
  return m.speedOfSoundMS;
}

// Time comes first and stays in seconds; the reference area and the time
// step are written by the caller, which knows them.
const Column kColumns[] = {
    {"Time", "s", "s", 1, 0, 4, Time},
    {"Altitude", "m", "ft", kFeetPerMetre, 0, 3, Altitude},
    {"Vertical velocity", "m/s", "ft/s", kFeetPerMetre, 0, 3, VerticalVelocity},
    {"Vertical acceleration", "m/s\xC2\xB2", "ft/s\xC2\xB2", kFeetPerMetre, 0, 3,
     VerticalAcceleration},
    {"Total velocity", "m/s", "ft/s", kFeetPerMetre, 0, 3, TotalVelocity},
    {"Mass", "g", "oz", 1 / 28.3495231, 0, 2, MassGrams},
    {"Mach number", kNoUnit, kNoUnit, 1, 0, 4, Mach},
    {"Thrust", "N", "lbf", 1 / 4.44822162, 0, 3, Thrust},
    {"Drag coefficient", kNoUnit, kNoUnit, 1, 0, 4, DragCoefficient},
    {"Air temperature",
     "\xC2\xB0"
     "C",
     "\xC2\xB0"
     "F",
     1.8, 32, 2, Celsius},
    {"Air pressure", "mbar", "inHg", 100 / 3386.389, 0, 2, Millibar},
    {"Speed of sound", "m/s", "ft/s", kFeetPerMetre, 0, 2, SpeedOfSound},
};

struct Event {
  const char* name;
  double time; // s after ignition
};

// A time as the simulator prints it: no trailing zeros, "0" for zero.
void AppendShortTime(std::string& out, double seconds) {
  std::string digits;
  AppendFixed(digits, seconds, 4);
  // Stripping stops once the point is gone, so "100.0000" ends as "100" rather than "1".
  while (digits.find('.') != std::string::npos && (digits.back() == '0' || digits.back() == '.'))
    digits.pop_back();
  out += digits == "-0" ? "0" : digits;
}

void AppendEvent(std::string& out, const Event& event) {
  out += "# Event ";
  out += event.name;
  out += " occurred at t=";
  AppendShortTime(out, event.time);
  out += " seconds\n";
}

// The moments to write and the events between them, collected while the
// physics flies.
struct Recording {
  std::vector<PhysicsMoment> rows;
  std::vector<Event> events;
};

class Recorder {
public:
  Recorder(const SimulationFileOptions& options, double ignitionS, double burnoutS)
      : step_(options.boostStepS), ignitionS_(ignitionS), burnoutS_(burnoutS) {}

  // Every check compares against last_, the previous moment seen, whether kept or not. Each
  // transition therefore fires once even when the previous moment was not written.
  void See(PhysicsMoment m) {
    m.timeS -= ignitionS_;
    if (recording_.rows.empty()) {
      // Whatever its shifted time, the first row is written at 0, so the file starts at ignition
      // with LAUNCH and IGNITION.
      m.timeS = 0;
      Mark("LAUNCH", m);
      Mark("IGNITION", m);
      Keep(m);
      return;
    }
    bool event = false;
    if (m.liftedOff && !last_.liftedOff)
      event = Mark("LIFTOFF", m);
    if (!railLeft_ && m.altitudeM >= kRailM) {
      railLeft_ = true;
      event = Mark("LAUNCHROD", m);
    }
    // burnoutS_ is absolute, so it is shifted like the moment: with ignition at 0.45 s and a 1.6 s
    // burn, burnoutS_ is 2.05 and fires once m.timeS reaches 1.6.
    if (!burnedOut_ && m.timeS >= burnoutS_ - ignitionS_) {
      burnedOut_ = true;
      event = Mark("BURNOUT", m);
    }
    // Apogee is the first step after lift-off where the velocity goes from positive to zero or
    // below; the flag keeps later dips from marking it again.
    if (m.liftedOff && !apogee_ && last_.velocityMS > 0 && m.velocityMS <= 0) {
      apogee_ = true;
      event = Mark("APOGEE", m);
    }
    // Each rise in open parachutes, 0 to 1 for the drogue and 1 to 2 for the main, writes an
    // ejection line and a deployment line at the same time.
    if (m.parachutesOpen > last_.parachutesOpen) {
      Mark("EJECTION_CHARGE", m);
      event = Mark("RECOVERY_DEVICE_DEPLOYMENT", m);
    }
    // The 1e-9 absorbs rounding in summed step times, so a row due exactly one step after the last
    // is not skipped. A skipped moment is still kept in last_ for the next comparison and for
    // Finish.
    if (event || m.timeS - recording_.rows.back().timeS >= StepNow(m) - 1e-9)
      Keep(m);
    else
      last_ = m;
  }

  // The last moment in the air, and the landing after it.
  Recording Finish(double landingS) {
    // If the last moment seen was not written, it is appended so the file ends at the observer's
    // final step. Landing lines are added only for a non-negative landing time.
    if (recording_.rows.back().timeS != last_.timeS)
      recording_.rows.push_back(last_);
    if (landingS >= 0) {
      recording_.events.push_back({"GROUND_HIT", landingS - ignitionS_});
      recording_.events.push_back({"SIMULATION_END", landingS - ignitionS_});
    }
    return std::move(recording_);
  }

private:
  // The parachute state takes precedence over burnout, so the descent uses the drogue or main
  // multiple even though burnedOut_ is set.
  double StepNow(const PhysicsMoment& m) const {
    if (m.parachutesOpen == 2)
      return 50 * step_;
    if (m.parachutesOpen == 1)
      return 10 * step_;
    return burnedOut_ ? 5 * step_ : step_;
  }
  // Returns true so callers can fold the mark into their event flag.
  bool Mark(const char* name, const PhysicsMoment& m) {
    recording_.events.push_back({name, m.timeS});
    return true;
  }
  void Keep(const PhysicsMoment& m) {
    recording_.rows.push_back(m);
    last_ = m;
  }

  double step_;
  double ignitionS_;
  double burnoutS_;
  Recording recording_;
  PhysicsMoment last_;
  bool railLeft_ = false;
  bool burnedOut_ = false;
  bool apogee_ = false;
};

// Any non-finite value, infinities included, is written as "NaN".
void AppendValue(std::string& out, double value, int decimals) {
  if (std::isfinite(value))
    AppendFixed(out, value, decimals);
  else
    out += "NaN";
}

// Each table column ends with a comma, which also separates the last of them from the two
// caller-written columns.
void AppendHeader(std::string& out, bool imperial) {
  out += "# ";
  for (const Column& column : kColumns) {
    out += column.name;
    out += " (";
    out += imperial ? column.imperialUnit : column.metricUnit;
    out += "),";
  }
  out += imperial ? "Reference area (in\xC2\xB2)" : "Reference area (cm\xC2\xB2)";
  out += ",Simulation time step (s)\n";
}

} // namespace

std::string FormatSimulationFile(const FlightPlan& plan, const SimulationFileOptions& options) {
  CheckFlightPlan(plan);
  // An empty thrust curve flies the built-in H motor, just as the flight generator does.
  const MotorBurn motor(plan.thrustCurve.empty() ? BuiltInHMotor() : plan.thrustCurve);
  const double ignitionS = IgnitionTimeS(plan);
  Recorder recorder(options, ignitionS, ignitionS + motor.BurnTimeS());
  const SampledFlight flight =
      FlyFlight(plan, motor, [&recorder](const PhysicsMoment& m) { recorder.See(m); });
  // Without lift-off, -1 makes Finish leave out GROUND_HIT and SIMULATION_END.
  const Recording recording = recorder.Finish(flight.liftedOff ? flight.landingS : -1);

  const bool imperial = options.units == SimulationUnits::Imperial;
  // For a 2.6 in diameter, the radius is 0.03302 m and the area is 34.25 cm², or 34.25 / 6.4516 =
  // 5.31 in².
  const double radiusM = plan.diameterIn * 0.0254 / 2;
  const double areaCm2 = std::numbers::pi * radiusM * radiusM * 1e4;
  const double area = imperial ? areaCm2 / (2.54 * 2.54) : areaCm2;
  // Twelve table columns plus the reference area and the time step make 14.
  const size_t columns = std::size(kColumns) + 2;

  std::string out;
  out.reserve(1024 + recording.rows.size() * 16 * columns);
  out += "# " + options.title + " (Up to date)\n# ";
  AppendInteger(out, static_cast<int64_t>(recording.rows.size()));
  out += " data points written for ";
  AppendInteger(out, static_cast<int64_t>(columns));
  out += " variables.\n#\n";
  AppendHeader(out, imperial);

  size_t nextEvent = 0;
  double previousTime = 0;
  for (const PhysicsMoment& m : recording.rows) {
    // The test is time at most the row's time, so an event marked on the row's own moment, such as
    // APOGEE, is printed just before that row.
    while (nextEvent < recording.events.size() && recording.events[nextEvent].time <= m.timeS)
      AppendEvent(out, recording.events[nextEvent++]);
    for (const Column& column : kColumns) {
      double value = column.value(m);
      if (imperial)
        value = value * column.imperialFactor + column.imperialOffset;
      AppendValue(out, value, column.decimals);
      out += ',';
    }
    AppendValue(out, area, 4);
    out += ',';
    // The first row gets 0, because previousTime starts at 0 and the first row's time is 0.
    AppendValue(out, m.timeS - previousTime, 4);
    out += '\n';
    previousTime = m.timeS;
  }
  for (; nextEvent < recording.events.size(); ++nextEvent)
    AppendEvent(out, recording.events[nextEvent]);
  return out;
}

} // namespace kavro::sim
