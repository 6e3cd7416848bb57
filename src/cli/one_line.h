#pragma once

#include <algorithm>
#include <string>

namespace kavro::cli {

// kavro's errors are one line each, so a message written for a window's
// box is joined into one.
inline std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

} // namespace kavro::cli
