#pragma once

#include <string>

#include "analysis/flight_estimate.h"

namespace kavro {

// The plus-minus sign between an estimated value and its one sigma: the
// windows and the report write the sign, the command-line tool plain ASCII.
inline constexpr const char* kPlusMinus = "\u00b1";
inline constexpr const char* kAsciiPlusMinus = "+/-";
// What a cell shows for a figure the estimate does not have.
inline constexpr const char* kNoEstimate = "\u2014";

// "412.3 ft/s ± 3.1": one decimal, the unit after the value, as kavro info
// --estimate writes it; a sigma that one decimal would show as 0.0 gets the
// digits that show it ("412.31 ft/s ± 0.02"). The figure must be given.
std::string EstimatedValueText(const EstimatedFigure& figure, const char* unit,
                               const char* plusMinus = kPlusMinus);
// "1.402 s ± 0.010": a time to the millisecond, or finer when the sigma is
// smaller. The figure must be given.
std::string EstimatedSecondsText(const EstimatedFigure& figure, const char* plusMinus = kPlusMinus);
// "13.740 s": a time without its sigma, to as many decimals as the sigma
// asks for.
std::string EstimatedMomentText(const EstimatedFigure& figure);
// "not available: " and the reason.
std::string NotAvailableText(const std::string& reason);

// The motor window's lines of the best estimate.
std::string EstimatedImpulseLine(const FlightEstimate& estimate);
std::string EstimatedBurnTimeLine(const FlightEstimate& estimate);
std::string EstimatedMotorClassLine(const FlightEstimate& estimate);

} // namespace kavro
