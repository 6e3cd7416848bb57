#pragma once

#include <cstdint>
#include <string>

#include "link/altimeter_replies.h"

namespace kavro {

// The altimeter status window's four values, decoded from a pyro reply.
struct PyroStatusTexts {
  std::string apogeePyro; // "GOOD" or "OPEN"
  std::string mainPyro;
  std::string switch2; // "On" or "Off"
  std::string switch1;
};
PyroStatusTexts DecodePyroStatus(int32_t statusA, int32_t statusB);

inline constexpr const char* kVersionCaption = "Version Information";
// The version message from the version reply.
std::string VersionInfoText(const AltimeterReplies& replies);

} // namespace kavro
