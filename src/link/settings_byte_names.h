#pragma once

#include <cstdint>
#include <string>

namespace kavro {

// What the byte at a settings-memory address holds, as the user knows it:
// "channel 2 altitude, high byte", "telemetry channel",
// "profile 1 channel 2 latch time, low byte", "+1g calibration sum, high byte".
// One table for every message that names a byte of the altimeter's settings.
std::string SettingsByteName(uint8_t address);

} // namespace kavro
