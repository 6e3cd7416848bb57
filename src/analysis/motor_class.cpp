/*
 * Maps a total impulse to a class letter by doubling a threshold from 1.25 N s, and formats the
 * designation as that letter followed by the rounded average thrust.
 */
#include "analysis/motor_class.h"

#include <fmt/printf.h>

namespace kavro {

std::string_view MotorClassName(float totalImpulse, std::string_view overRangeClass) {
  static constexpr std::string_view kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J",
                                                  "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T"};
  constexpr int kClassCount = sizeof kLetters / sizeof kLetters[0];
  std::string_view name;
  double threshold = 1.25;
  // The loop runs one past the letters so that an impulse above the last letter's range takes the
  // over-range word. For example, 3 N s passes 1.25 and 2.5 but not 5, giving "B".
  for (int n = 0; n <= kClassCount; ++n, threshold *= 2) {
    // The negated test also stops on NaN, which leaves the name empty.
    if (!(totalImpulse > threshold))
      break;
    name = n < kClassCount ? kLetters[n] : overRangeClass;
  }
  return name;
}

std::string MotorClassTable(float totalImpulse, float averageThrust,
                            std::string_view overRangeClass) {
  const std::string_view name = MotorClassName(totalImpulse, overRangeClass);
  if (name.empty())
    return "";
  return fmt::sprintf("%s%.0f", name, static_cast<double>(averageThrust));
}

} // namespace kavro
