#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/status.h"
#include "link/altimeter_replies.h"

namespace kavro {

// The first 32 bytes of a .kfw firmware file, little-endian.
struct FirmwareHeader {
  uint16_t marker = 0;   // 1 for a file of this format
  uint16_t checksum = 0; // shown, not verified
  int32_t major = 0;
  int32_t minor = 0;
  int32_t hardwareType = 0;
  int32_t sensorCode = 0; // accelerometer type x 16 + baro type
};

inline constexpr int kFirmwareHeaderSize = 32;
inline constexpr const char* kFirmwareCaption = "Firmware Update";
inline constexpr const char* kIncompatibleCaption = "Incompatible Firmware";
inline constexpr const char* kBadFirmwareText = "File is not in valid .kfw format";
inline constexpr const char* kBadFirmwareCaption = "Bad file";
inline constexpr const char* kFirmwareUpdatedText =
    "Firmware has been updated.\nPlease turn your altimeter off and back on.";

// Reads the header from the first 32 bytes; fails for fewer bytes.
Status ParseFirmwareHeader(std::span<const uint8_t> bytes, FirmwareHeader& header);
// Reads the header of a file; errors name the path.
Status ReadFirmwareHeader(const std::string& path, FirmwareHeader& header);

// The altimeter's sensor code from its version reply.
int32_t SensorCode(const AltimeterReplies& replies);
// The incompatibility message when the file is not for the altimeter whose
// version reply this is; nothing when it is.
std::optional<std::string> FirmwareIncompatibility(const FirmwareHeader& header,
                                                   const AltimeterReplies& replies);
// The bad-file message when the format marker is not 1; nothing when it is.
// It is checked after the incompatibility, so a file of another format can be
// reported as incompatible.
std::optional<std::string> FirmwareFormatProblem(const FirmwareHeader& header);
// The question asked before the upload.
std::string FirmwareConfirmationText(const FirmwareHeader& header);

} // namespace kavro
