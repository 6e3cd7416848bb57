#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/rocket_db.h"
#include "core/status.h"

namespace kavro {

// The most points, the final zero included, that a strict engine-file loader
// takes.
inline constexpr int kRaspMaxPoints = 32;

// The burn as the best estimate places it, in seconds of MET.
struct BurnSpan {
  double ignition = 0;
  double burnOut = 0;
};
// The estimate's ignition (burn-out less burn time) and burn-out, or the
// reason there is none.
Status EstimatedBurnSpan(const RocketDB& db, BurnSpan& span);

// The motor's length in millimetres from the first row of the flight
// information's motor table ("Length" column): a number in millimetres, or
// with "mm", "cm" or "in" after it. Fails, saying what to enter, without one.
Status MotorLengthMm(const RocketDB& db, long& lengthMm);

// An engine file that today's simulators load: seven header fields (name,
// diameter and length in whole millimetres, delays, propellant and total mass
// in kg, maker), at most 31 thrust points at strictly increasing times above
// 0 with thrust above 0, one closing zero point at burn-out, and ";". The
// curve runs from ignition to burn-out as the burn span places them (time 0
// at ignition: no pad time before the motor lit), from the motor analysis'
// thrust samples. The diameter is the rocket's, the length the motor's
// (from the motor table), the total mass at least the propellant mass. A
// longer burn is averaged over 31 runs of samples; samples without positive
// thrust are left out. Refuses when the curve is not current, when the
// rocket diameter, motor length or propellant mass is not given, or when no
// sample of the burn has thrust.
Status FormatRaspEngineFile(const RocketDB& db, const BurnSpan& burn, std::string& out);
// The same with the burn of the record's best estimate.
Status FormatRaspEngineFile(const RocketDB& db, std::string& out);
Status WriteRaspEngineFile(const RocketDB& db, const std::string& path);

// Every rule of a strict engine-file loader that the text breaks, in file
// order, each naming the line; empty when a strict loader accepts it.
std::vector<std::string> CheckRaspEngineFile(std::string_view text);

} // namespace kavro
