/*
 * Turns the stored pyro and version replies into the texts the status and version windows show.
 */
#include "link/altimeter_texts.h"

#include <fmt/printf.h>

namespace kavro {

PyroStatusTexts DecodePyroStatus(int32_t statusA, int32_t statusB) {
  PyroStatusTexts texts;
  // A set bit reads as Off or OPEN, a clear bit as On or GOOD.
  texts.switch1 = (statusA & 0x40) ? "Off" : "On";
  texts.switch2 = (statusA & 0x80) ? "Off" : "On";
  texts.apogeePyro = (statusB & 0x02) ? "OPEN" : "GOOD";
  texts.mainPyro = (statusB & 0x04) ? "OPEN" : "GOOD";
  return texts;
}

std::string VersionInfoText(const AltimeterReplies& replies) {
  return fmt::sprintf("HW Type:  %d\nFW Version:  %d.%d\nAcc Sensor Type:  %d\nBaro Sensor "
                      "Type:  %d\n\nBuild Date:  %s\n",
                      replies.HardwareType, replies.FirmwareMajor, replies.FirmwareMinor,
                      replies.AccSensorType, replies.BaroSensorType, replies.BuildDate);
}

} // namespace kavro
