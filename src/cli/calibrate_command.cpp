// The accelerometer calibration in three positions and the check of a
// firmware file against the connected altimeter.
#include "cli/calibrate_command.h"

#include <cstdio>
#include <iostream>
#include <memory>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "cli/commands.h"
#include "cli/kavro_cli.h"
#include "cli/link_session.h"
#include "cli/one_line.h"
#include "link/calibration.h"
#include "link/firmware_header.h"

namespace kavro::cli {
namespace {

// store skips the question before storing, and yesOrientations skips the wait for Enter at each
// position.
struct CalibrateOptions {
  bool store = false;
  bool yesOrientations = false;
};

// Reads one line of standard input: Enter on a terminal, a line from a script.
bool ReadLine(std::string& line) {
  // False when input has ended or failed. Callers turn that into a failure or a refusal rather
  // than waiting.
  return static_cast<bool>(std::getline(std::cin, line));
}

// With --yes-orientations each position is read at once. Otherwise any line counts as ready,
// whatever its text, and only ended input fails, naming the position.
Status WaitUntilInPlace(const CalibrateOptions& o, const char* position) {
  if (o.yesOrientations)
    return Status::Ok();
  std::fprintf(stderr, "Press Enter when it is in place: ");
  std::fflush(stderr);
  std::string line;
  if (ReadLine(line))
    return Status::Ok();
  return Status::Fail(fmt::format("standard input ended before the altimeter was in the {} "
                                  "position (--yes-orientations reads without waiting)",
                                  position));
}

// The three positions: each is summed from the GO on, 64 frames.
Status SumPositions(LinkSession& session, const CalibrateOptions& o) {
  // Indexed by position in the same order as kCalibrationPositionTexts, which gives the
  // instruction shown for each position.
  static constexpr const char* kPositionNames[3] = {"+1g", "0g", "-1g"};
  TVORN2& engine = session.engine();
  for (size_t position = 0; position < 3; ++position) {
    std::fprintf(stderr, "%s\n", kCalibrationPositionTexts[position]);
    Status placed = WaitUntilInPlace(o, kPositionNames[position]);
    if (!placed.ok())
      return placed;
    // Starts the reading of this position; the frames received are counted in
    // engine.CalSampleCount.
    engine.CalibrationStep();
    std::fprintf(stderr, "Reading %d frames...", TVORN2::kCalibrationFrames);
    std::fflush(stderr);
    Status read = session.WaitUntil(
        [&engine](const LinkEvents&) {
          return engine.CalSampleCount.load() >= TVORN2::kCalibrationFrames;
        },
        fmt::format("the sensor frames of the {} position", kPositionNames[position]));
    if (!read.ok()) {
      // Ends the "Reading..." line before the error is reported.
      std::fprintf(stderr, "\n");
      return read;
    }
    std::fprintf(stderr, " done\n");
    // Reset after each position so the next wait counts from zero. Without it, the next position's
    // wait would end at once with no new frames.
    engine.CalSampleCount = 0;
  }
  return Status::Ok();
}

bool AskToStore() {
  std::fprintf(stderr, "Store these values? [y/N] ");
  std::fflush(stderr);
  std::string answer;
  if (!ReadLine(answer)) {
    std::fprintf(stderr, "\n");
    return false;
  }
  return answer == "y" || answer == "Y" || answer == "yes";
}

// Writes the six bytes, each confirmed by its echo.
Status StoreCalibration(LinkSession& session, const CalibrationResults& results) {
  // Each byte is sent with its address, and the wait below expects one answer per byte.
  if (Status sent = session.engine().WriteMemoryBytes(results.bytes); !sent.ok())
    return sent;
  const int32_t count = static_cast<int32_t>(results.bytes.size());
  Status status = session.WaitUntil(
      [count](const LinkEvents& e) { return e.command().writesAnswered >= count; },
      "the calibration write");
  if (status.ok())
    status = session.WaitReady("the prompt after the calibration write");
  if (!status.ok())
    return status;
  std::vector<uint8_t> refused;
  // Only the addresses of refused bytes are kept, for CalibrationRefusedText.
  session.WithEvents([&](LinkEvents& e) {
    for (const SettingsByte& byte : e.command().refused)
      refused.push_back(byte.address);
  });
  if (!refused.empty())
    return Status::Fail(OneLine(CalibrationRefusedText(refused)));
  return Status::Ok();
}

// Refuses unless the engine is at its prompt. The counters, sums and active flag are cleared
// first, so frames left from an earlier run do not count.
Status Calibrate(LinkSession& session, const CalibrateOptions& o) {
  TVORN2& engine = session.engine();
  if (!engine.IsReady())
    return Status::Fail(TVORN2::kRefusalLine);
  engine.CalSampleCount = 0;
  engine.CalibrationActive = false;
  for (auto& sum : engine.CalSums)
    sum = 0;
  engine.CalibrationStep(); // the sensor frames start; the link ignores them until a GO
  engine.CalibrationActive = true;
  Status status = SumPositions(session, o);
  // Cleared whether or not the positions succeeded, so later frames are not added to the sums.
  engine.CalibrationActive = false;
  if (!status.ok())
    return status;
  const CalibrationResults results =
      ComputeCalibration(engine.CalSums[0], engine.CalSums[1], engine.CalSums[2]);
  std::cout << results.text << "\n" << std::flush;
  // --store short-circuits the question. The answer is taken before the link-up, while the frames
  // may still be arriving.
  const bool store = o.store || AskToStore();
  // The frames run until a link-up ends them, as selecting the port again does.
  engine.LinkUp(1);
  status = session.WaitReady("the prompt after the sensor frames");
  if (!status.ok())
    return status;
  if (!store) {
    std::cout << "Not stored\n";
    return Status::Ok();
  }
  status = StoreCalibration(session, results);
  if (status.ok())
    std::cout << kCalibrationStoredText << "\n";
  return status;
}

// Prints what the file and the altimeter say; fails when the file is not
// for this altimeter or not in the file format.
Status CheckFirmware(LinkSession& session, const std::string& path, const FirmwareHeader& header) {
  // The version reply supplies the hardware type, sensor code and firmware version that the header
  // is compared against.
  if (Status sent = session.engine().RequestVersion(); !sent.ok())
    return sent;
  Status status = session.WaitUntil([](const LinkEvents& e) { return e.command().replyStored; },
                                    "the version reply");
  if (!status.ok())
    return status;
  const AltimeterReplies& altimeter = session.replies();
  std::cout << "Firmware file: " << path << "\n"
            << fmt::sprintf("New FW version: %d.%d for %d.%d\n", header.major, header.minor,
                            header.hardwareType, header.sensorCode)
            << fmt::sprintf("Checksum = 0x%.4x\n", header.checksum)
            << fmt::sprintf("Altimeter: hardware type %d.%d, FW version %d.%d\n",
                            altimeter.HardwareType, SensorCode(altimeter), altimeter.FirmwareMajor,
                            altimeter.FirmwareMinor);
  // The compatibility is judged before the file format, as the upload does.
  const bool compatible = !FirmwareIncompatibility(header, altimeter);
  // Both checks run before either failure is returned, so both result lines are always printed. An
  // incompatible file is reported over a bad format.
  const bool valid = !FirmwareFormatProblem(header);
  std::cout << (compatible ? std::string("Compatibility: compatible\n")
                           : fmt::sprintf("Compatibility: incompatible (the file is for hardware "
                                          "type %d.%d, the altimeter is %d.%d)\n",
                                          header.hardwareType, header.sensorCode,
                                          altimeter.HardwareType, SensorCode(altimeter)))
            << (valid
                    ? fmt::format("Format: valid .kfw format (marker {})\n", header.marker)
                    : fmt::format("Format: not in valid .kfw format (marker {})\n", header.marker));
  if (!compatible)
    return Status::Fail(fmt::sprintf(
        "the firmware is for hardware type %d.%d, the altimeter is %d.%d: "
        "incompatible",
        header.hardwareType, header.sensorCode, altimeter.HardwareType, SensorCode(altimeter)));
  if (!valid)
    return Status::Fail(path + ": " + kBadFirmwareText);
  return Status::Ok();
}

} // namespace

void AddCalibrationCommands(CLI::App& altimeter, const std::string& port, const int& timeoutSeconds,
                            const std::string& trace, int& exitCode) {
  auto o = std::make_shared<CalibrateOptions>();
  auto firmwarePath = std::make_shared<std::string>();
  // Captures the shared options by reference, which is why the header requires them to outlive the
  // app. As in RunAltimeter, Finish always runs and the action's failure is reported first.
  auto run = [&port, &timeoutSeconds, &trace](const std::function<Status(LinkSession&)>& action) {
    LinkSession session(std::chrono::seconds(timeoutSeconds), trace);
    Status status = session.Connect(port);
    if (status.ok())
      status = action(session);
    Status traced = session.Finish();
    if (!status.ok())
      return Report(status, kFailed);
    if (!traced.ok())
      return Report(traced, kFailed);
    return static_cast<int>(kSuccess);
  };

  CLI::App* calibrate = altimeter.add_subcommand(
      "calibrate", "Calibrate the accelerometer in the +1g, 0g and -1g positions");
  calibrate->add_flag("--store", o->store, "Store the values without asking");
  calibrate->add_flag("--yes-orientations", o->yesOrientations,
                      "Read each position at once instead of waiting for Enter (or a line of "
                      "standard input)");
  // o is copied into the callback so the flags bound to it stay alive.
  calibrate->callback([o, run, &exitCode] {
    exitCode = run([o](LinkSession& session) { return Calibrate(session, *o); });
  });

  CLI::App* check = altimeter.add_subcommand(
      "firmware-check", "Show a .kfw file's version and checksum and whether it suits the "
                        "connected altimeter");
  check->add_option("file", *firmwarePath, "The .kfw firmware file")->required();
  check->callback([firmwarePath, run, &exitCode] {
    FirmwareHeader header;
    // The file is read before any port is opened. An unreadable header is bad input, and the
    // altimeter is never contacted.
    Status read = ReadFirmwareHeader(*firmwarePath, header);
    if (!read.ok()) {
      exitCode = Report(read, kBadInput);
      return;
    }
    exitCode =
        run([&](LinkSession& session) { return CheckFirmware(session, *firmwarePath, header); });
  });
}

} // namespace kavro::cli
