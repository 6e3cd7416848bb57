#pragma once

#include <string>
#include <string_view>

namespace kavro {

// The word a motor above the last letter's impulse range is called by; the
// Isp adjustment calls it differently.
inline constexpr std::string_view kOverRangeClass = "BigAss";
inline constexpr std::string_view kAdjustedOverRangeClass = "RBigAss";

// The motor designation: the class letter whose impulse range (each twice the
// one before, from 1.25 N s) holds the total impulse, followed by the average
// thrust in whole newtons, e.g. "H150". An impulse of exactly a threshold
// belongs to the class below; at most 1.25 N s gives "".
std::string MotorClassTable(float totalImpulse, float averageThrust,
                            std::string_view overRangeClass = kOverRangeClass);

// The class letter (or the over-range word) alone; "" at most 1.25 N s.
std::string_view MotorClassName(float totalImpulse,
                                std::string_view overRangeClass = kOverRangeClass);

} // namespace kavro
