/*
 * Decodes the 32-byte little-endian header of a firmware file and builds the texts shown before an
 * upload: incompatibility with the altimeter's version reply, a bad format marker, and the
 * confirmation question. ReadFirmwareHeader loads the file and hands the bytes to
 * ParseFirmwareHeader; the check and message functions then work only on the parsed header.
 */
#include "link/firmware_header.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include "core/file_io.h"

namespace kavro {
namespace {

// Both bytes must exist; ParseFirmwareHeader's size check ensures this for every offset it reads.
uint16_t Word(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

int32_t Long(std::span<const uint8_t> b, size_t at) {
  return static_cast<int32_t>(
      static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
      (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24));
}

} // namespace

Status ParseFirmwareHeader(std::span<const uint8_t> bytes, FirmwareHeader& header) {
  // The last field ends at byte 31 (sensorCode at 28..31), so 32 bytes suffice; bytes 2-3 and 6-15
  // are not read.
  if (bytes.size() < kFirmwareHeaderSize)
    return Status::Fail(fmt::format("{} bytes is too short for a firmware header of {} bytes",
                                    bytes.size(), kFirmwareHeaderSize));
  header.marker = Word(bytes, 0);
  header.checksum = Word(bytes, 4);
  header.major = Long(bytes, 16);
  header.minor = Long(bytes, 20);
  header.hardwareType = Long(bytes, 24);
  header.sensorCode = Long(bytes, 28);
  return Status::Ok();
}

Status ReadFirmwareHeader(const std::string& path, FirmwareHeader& header) {
  std::vector<uint8_t> bytes;
  Status read = ReadWholeFile(path, bytes);
  if (!read.ok())
    return read;
  Status parsed = ParseFirmwareHeader(bytes, header);
  // Read errors pass through unchanged, while parse errors get the path in front.
  if (!parsed.ok())
    return Status::Fail(path + ": " + parsed.error);
  return Status::Ok();
}

int32_t SensorCode(const AltimeterReplies& replies) {
  // E.g. accelerometer type 2 and barometer type 3 give 35, the packing the header's sensorCode is
  // compared against.
  return replies.AccSensorType * 16 + replies.BaroSensorType;
}

std::optional<std::string> FirmwareIncompatibility(const FirmwareHeader& header,
                                                   const AltimeterReplies& replies) {
  // Both hardware type and sensor code must match; the message shows each side as hardware.sensor.
  if (header.hardwareType == replies.HardwareType && header.sensorCode == SensorCode(replies))
    return std::nullopt;
  return fmt::sprintf("The selected firmware file is for hardware type %d.%d\nYou have "
                      "%d.%d.\n\nIt is incompatible.",
                      header.hardwareType, header.sensorCode, replies.HardwareType,
                      SensorCode(replies));
}

std::optional<std::string> FirmwareFormatProblem(const FirmwareHeader& header) {
  if (header.marker == 1)
    return std::nullopt;
  return kBadFirmwareText;
}

std::string FirmwareConfirmationText(const FirmwareHeader& header) {
  return std::string("This option will load firmware into your VORN\n") +
         "unit. It must NOT be interrupted.\n" + "New FW version:" +
         fmt::sprintf("%d.%d for %d.%d", header.major, header.minor, header.hardwareType,
                      header.sensorCode) +
         "\n" + fmt::sprintf("Checksum = 0x%.4x\n", header.checksum) + "\nDo you wish to proceed?";
}

} // namespace kavro
