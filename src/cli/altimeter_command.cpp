/*
 * Registers the altimeter subcommands with CLI11 and runs the chosen one over a LinkSession. Every
 * subcommand fills the same shared AltimeterOptions, and its callback passes its own name to
 * RunAltimeter. RunAltimeter checks and converts the typed fields with CheckFields before any port
 * is opened, asks before firing, connects, runs RunAction for that name, and always finishes the
 * session. RunAction sends one request through the engine, then waits on link events for the reply
 * or the prompt. Writes are judged by FinishWrite from the refused echoes, and reads by
 * ReadsAgreed from the disagreeing copies.
 */
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/printf.h>

#include "cli/calibrate_command.h"
#include "cli/commands.h"
#include "cli/kavro_cli.h"
#include "cli/link_session.h"
#include "cli/one_line.h"
#include "core/integer_text.h"
#include "link/altimeter_texts.h"
#include "link/link_watch.h"
#include "link/profile_codec.h"

namespace kavro::cli {
namespace {

// The index of each name is its trigger number: ModeIndex accepts a name or its index, and
// ModeText turns an index back into the name.
constexpr const char* kModeNames[] = {"Launch", "MECO", "Apogee", "Altitude DN", "Altitude UP"};
// Appended to errors for delays and latch times that FiveMsCountFits refuses.
constexpr const char* kTimeRange = "the altimeter holds times from 0 to 327.67 seconds";

// One instance serves every subcommand, so only the fields of the parsed subcommand hold typed
// values. The text fields (rate, modes, locationText, valueText) are raw input; CheckFields turns
// them into the numeric fields and the profile indexes before RunAction reads them.
struct AltimeterOptions {
  std::string port;
  // Stored as a plain count and read back as seconds when RunAltimeter builds the LinkSession.
  int timeoutSeconds = static_cast<int>(LinkWatch::kDefaultLimit.count());
  std::string trace;
  bool yes = false;
  // Sensor frames to print; CLI11 limits it to 1 through 100000.
  int count = 10;
  // CLI11 accepts only 1 or 2, and that choice selects profile1 or profile2 when writing.
  int profileNumber = 1;
  Profile1Fields profile1;
  Profile2Fields profile2;
  std::string rate = "200";
  std::string apogeeMode = "Apogee";
  std::string mainMode = "Altitude DN";
  // The range 0 to 6 is checked by CheckFields, not by CLI11.
  int channel = 0;
  // CLI11 demands exactly four values, in the order P1C1, P1C2, P2C1, P2C2.
  std::vector<double> latchTimes;
  std::string fireChannel;
  std::string locationText;
  std::string valueText;
  // Set only by ByteField, from locationText, once the text parses as 0 to 255.
  int32_t location = 0;
  int32_t value = 0;
};

// A rate that SampleRateIndex does not know is still printed, with a note, so a profile read from
// the altimeter can always be shown.
std::string RateText(int32_t rate) {
  int index = SampleRateIndex(rate);
  if (index < 0)
    return fmt::format("{} Samples/Second (not a rate the altimeter offers)", rate);
  // The rate's index selects the matching recording-time text.
  return fmt::format("{} Samples/Second {}", rate, kRecordingTimeTexts[static_cast<size_t>(index)]);
}

std::string ModeText(int32_t mode) {
  // Modes outside 0 to 4 are shown by number: a mode of 7 prints "trigger 7".
  return mode >= 0 && mode < 5 ? kModeNames[mode] : fmt::format("trigger {}", mode);
}

std::string ChannelText(int32_t mode, float delay, int32_t altitude) {
  // The shortest text that reads back as the same float: "0.1", not the
  // double's 0.100000001490116.
  std::string text = fmt::format("will fire {} seconds after {}", delay, ModeText(mode));
  // Only the two altitude triggers print an altitude; the other modes print just the delay and the
  // trigger.
  if (mode == kAltitudeDown || mode == kAltitudeUp)
    text += fmt::sprintf(" %i feet", altitude);
  return text;
}

// Profile 1 has only a rate and a main altitude. Profile 2 describes both pyro channels, each with
// its trigger, its delay and, for altitude triggers, its altitude.
void PrintProfile(int number, const Profile& p) {
  if (number == 1) {
    std::cout << "Profile 1  (DIP SW 1 ON)\n"
              << "Sampling Rate: " << RateText(p.SampleRate) << "\n"
              << fmt::sprintf("Main altitude: %i feet\n", p.MainAltitude);
    return;
  }
  std::cout << "Profile 2  (DIP SW 1 OFF)\n"
            << "Recording Rate: " << RateText(p.SampleRate) << "\n"
            << "Channel 1 - (Apogee): "
            << ChannelText(p.ApogeeMode, p.ApogeeDelay, p.ApogeeAltitude) << "\n"
            << "Channel 2 - (Main): " << ChannelText(p.MainMode, p.MainDelay, p.MainAltitude)
            << "\n";
}

// Names must match exactly, so "Apogee" and "2" both give 2, but "apogee" gives -1.
int ModeIndex(const std::string& name) {
  for (int i = 0; i < 5; ++i)
    if (name == kModeNames[i] || name == std::to_string(i))
      return i;
  return -1;
}

// Only y, Y or yes confirms. An empty line, any other text, or ended input (answer stays empty)
// declines.
bool Confirm(const std::string& caption) {
  std::fprintf(stderr, "%s: Are you sure?? [y/N] ", caption.c_str());
  std::string answer;
  std::getline(std::cin, answer);
  return answer == "y" || answer == "Y" || answer == "yes";
}

// Waits for the write transaction's answers and the prompt after it.
Status FinishWrite(LinkSession& session, int32_t answers, const std::string& what) {
  // Waits until the altimeter has answered every written byte. Only then does it wait for the
  // prompt, so both must arrive before the timeout.
  Status status = session.WaitUntil(
      [answers](const LinkEvents& e) { return e.command().writesAnswered >= answers; }, what);
  if (status.ok())
    status = session.WaitReady("the prompt after " + what);
  if (!status.ok())
    return status;
  std::vector<SettingsByte> refused;
  // The refused list is copied out inside WithEvents and then formatted outside it.
  session.WithEvents([&](LinkEvents& e) { refused = e.command().refused; });
  if (refused.empty())
    return Status::Ok();
  std::string addresses;
  for (const SettingsByte& byte : refused)
    addresses += fmt::format("{}0x{:02X}", addresses.empty() ? "" : ", ", byte.address);
  return Status::Fail(
      fmt::format("the altimeter's echo did not match at {} (answered N)", addresses));
}

// Fails when the altimeter sent two different copies of a byte that was
// read: its field was not read and holds an old value, so nothing is shown.
Status ReadsAgreed(LinkSession& session) {
  std::vector<TransactionOutcome::Disagreement> disagreed;
  session.WithEvents([&](LinkEvents& e) { disagreed = e.command().disagreed; });
  if (disagreed.empty())
    return Status::Ok();
  std::string bytes;
  // Each disagreement is listed as its address followed by the two copies that were received.
  for (const auto& [byte, first, second] : disagreed)
    bytes += fmt::format("{}0x{:02X} (0x{:02X} and 0x{:02X})", bytes.empty() ? "" : ", ",
                         byte.address, first, second);
  // The "s" is added only when more than one byte disagreed.
  return Status::Fail(fmt::format("the two copies of settings memory byte{} {} disagreed; nothing "
                                  "was read",
                                  disagreed.size() > 1 ? "s" : "", bytes));
}

// Each branch sends its request and returns at once if the send fails. It then waits for the reply
// or prompt and prints only when every step succeeded. A name that matches no branch falls through
// to the final failure.
Status RunAction(const std::string& action, AltimeterOptions& o, LinkSession& session) {
  TVORN2& engine = session.engine();
  const AltimeterReplies& replies = session.replies();
  if (action == "version") {
    if (Status sent = engine.RequestVersion(); !sent.ok())
      return sent;
    Status status = session.WaitUntil([](const LinkEvents& e) { return e.command().replyStored; },
                                      "the version reply");
    if (status.ok())
      std::cout << VersionInfoText(replies);
    return status;
  }
  if (action == "pyro") {
    if (Status sent = engine.RequestPyroStatus(); !sent.ok())
      return sent;
    Status status = session.WaitUntil([](const LinkEvents& e) { return e.command().replyStored; },
                                      "the pyro status");
    if (!status.ok())
      return status;
    // The two pyro status bytes of the reply are decoded into the four texts printed below.
    PyroStatusTexts texts = DecodePyroStatus(replies.PyroStatusA, replies.PyroStatusB);
    std::cout << "Apogee Pyro: " << texts.apogeePyro << "\nMain Pyro: " << texts.mainPyro
              << "\nSwitch 2: " << texts.switch2 << "\nSwitch 1: " << texts.switch1 << "\n";
    return status;
  }
  if (action == "chirp" || action == "fire") {
    // Chirp sends 'z'; fire sends '1' for apogee and '2' for main. Both then wait only for the
    // prompt.
    char command = 'z';
    if (action == "fire")
      command = o.fireChannel == "apogee" ? '1' : '2';
    if (Status sent = engine.SendCommandByte(command); !sent.ok())
      return sent;
    Status status = session.WaitReady("the prompt after the command");
    if (status.ok())
      std::cout << (action == "chirp" ? "Chirp sent\n" : "Fire " + o.fireChannel + " sent\n");
    return status;
  }
  if (action == "sensors") {
    if (Status sent = engine.BeginSensorStream(); !sent.ok())
      return sent;
    const size_t count = static_cast<size_t>(o.count);
    Status status = session.WaitUntil(
        [count](const LinkEvents& e) { return e.acc.size() >= count && e.baro.size() >= count; },
        "sensor frames");
    // Called whether or not the wait succeeded, so the stream is asked to stop even after a
    // timeout.
    engine.StopSensorStream();
    if (status.ok())
      status = session.WaitReady("the prompt after the sensor stream");
    session.WithEvents([&](LinkEvents& e) {
      // Prints only frames for which both readings exist, up to count. If a timeout leaves 12
      // accelerometer and 9 barometer frames with count 10, nine lines are printed.
      for (size_t i = 0; i < std::min(count, std::min(e.acc.size(), e.baro.size())); ++i) {
        const BaroReading& b = e.baro[i];
        std::cout << fmt::sprintf("Baro Raw A/D Value: %u  Pressure (kPa): %.3f  Pressure PSI: "
                                  "%.3f  Altitude (ISA): %.0f  Accelerometer Raw A/D Value: %d\n",
                                  b.raw, b.pressureKpa, b.pressurePsi, b.altitudeFeet, e.acc[i]);
      }
    });
    return status;
  }
  if (action == "profile-read") {
    if (Status sent = engine.ReadProfile(o.profileNumber); !sent.ok())
      return sent;
    Status status = session.WaitUntil(
        [](const LinkEvents& e) { return e.command().profile.has_value(); }, "the profile");
    // A profile whose byte copies disagreed is refused before anything is printed from
    // engine.GetProfileIn.
    if (status.ok())
      status = ReadsAgreed(session);
    if (status.ok())
      PrintProfile(o.profileNumber, engine.GetProfileIn());
    return status;
  }
  if (action == "profile-write") {
    // The rate and mode indexes in these fields were filled by CheckFields. The text fields are
    // converted by ProfileFromFields.
    const Profile profile =
        o.profileNumber == 1 ? ProfileFromFields(o.profile1) : ProfileFromFields(o.profile2);
    if (Status sent = engine.WriteProfile(o.profileNumber, profile); !sent.ok())
      return sent;
    Status status = FinishWrite(session, kProfileBytes, "the profile write");
    if (status.ok())
      std::cout << "Profile " << o.profileNumber << " written\n";
    return status;
  }
  if (action == "telemetry-read") {
    if (Status sent = engine.ReadTelemetryChannel(); !sent.ok())
      return sent;
    // This read waits only for the prompt. The channel's presence is checked afterwards, because
    // the prompt arrives even when no channel value was kept.
    Status status = session.WaitReady("the telemetry channel");
    if (status.ok())
      status = ReadsAgreed(session);
    if (!status.ok())
      return status;
    bool read = false;
    session.WithEvents([&](LinkEvents& e) {
      read = e.command().channel.has_value();
      if (read)
        std::cout << "Telemetry channel: " << *e.command().channel << "\n";
    });
    // A prompt that came with no channel value is reported as disagreeing copies.
    if (status.ok() && !read)
      return Status::Fail("the two copies of the telemetry channel disagreed");
    return status;
  }
  if (action == "telemetry-write") {
    if (Status sent = engine.WriteTelemetryChannel(o.channel); !sent.ok())
      return sent;
    Status status = FinishWrite(session, 1, "the telemetry channel write");
    if (status.ok())
      std::cout << "Telemetry channel " << o.channel << " written\n";
    return status;
  }
  if (action == "latch-read") {
    if (Status sent = engine.ReadLatchTimes(); !sent.ok())
      return sent;
    Status status = session.WaitReady("the latch times");
    if (status.ok())
      status = ReadsAgreed(session);
    bool read = false;
    // Stays all zeros when no latch times were kept, but it is printed only when read is true.
    std::array<float, 4> t{};
    session.WithEvents([&](LinkEvents& e) {
      read = e.command().latchTimes.has_value();
      t = e.command().latchTimes.value_or(t);
    });
    if (!status.ok())
      return status;
    if (!read)
      return Status::Fail("the two copies of the last latch-time byte disagreed");
    std::cout << fmt::sprintf("Profile 1 Channel 1 Latch Time: %.2f seconds\n"
                              "Profile 1 Channel 2 Latch Time: %.2f seconds\n"
                              "Profile 2 Channel 1 Latch Time: %.2f seconds\n"
                              "Profile 2 Channel 2 Latch Time: %.2f seconds\n",
                              t[0], t[1], t[2], t[3]);
    return status;
  }
  if (action == "latch-write") {
    std::array<float, 4> t{};
    for (size_t i = 0; i < 4; ++i)
      t[i] = static_cast<float>(o.latchTimes.at(i));
    if (Status sent = engine.WriteLatchTimes(t); !sent.ok())
      return sent;
    Status status = FinishWrite(session, 8, "the latch-time write");
    if (status.ok())
      std::cout << "Latch times written\n";
    return status;
  }
  if (action == "peek") {
    // o.location has already been checked by CheckFields to be a byte, 0 to 255.
    if (Status sent = engine.PeekMemory(o.location); !sent.ok())
      return sent;
    Status status = session.WaitReady("the byte at " + o.locationText);
    if (status.ok())
      status = ReadsAgreed(session);
    if (!status.ok())
      return status;
    bool read = false;
    uint8_t value = 0;
    session.WithEvents([&](LinkEvents& e) {
      read = e.command().byte.has_value();
      value = e.command().byte.value_or(0);
    });
    if (!read)
      return Status::Fail("the altimeter sent no byte for location " + o.locationText);
    // Location and value are printed in decimal and hex: location 26 holding 255 prints "Location
    // 26 (0x1A): 255 (0xFF)".
    std::cout << fmt::format("Location {} (0x{:02X}): {} (0x{:02X})\n", o.location, o.location,
                             value, value);
    return status;
  }
  if (action == "poke") {
    if (Status sent = engine.PokeMemory(o.location, o.value); !sent.ok())
      return sent;
    // One byte was poked, so one answer is awaited, and its echo must match.
    Status status = FinishWrite(session, 1, "the poke");
    if (status.ok())
      std::cout << fmt::format("Stored {} (0x{:02X}) at location {} (0x{:02X})\n", o.value, o.value,
                               o.location, o.location);
    return status;
  }
  return Status::Fail("unknown action " + action);
}

// A location or value typed as the peek and poke windows take it: decimal,
// or hexadecimal after "$" or "0x", from 0 to 255.
Status ByteField(const char* what, const std::string& text, int32_t& byte) {
  // Beyond parsing, only the range 0 to 255 is checked. "$1F" or "31" is accepted, while "256" or
  // "-1" is refused, with the text as typed.
  const std::optional<int32_t> value = IntegerFromText(text);
  if (!value)
    return Status::Fail(fmt::format("bad {}: {}", what, NotAnIntegerText(text)));
  if (*value < 0 || *value > 0xFF)
    return Status::Fail(
        fmt::format("bad {}: {} does not fit a byte: it takes 0 to 255 ($00 to $FF)", what, text));
  byte = *value;
  return Status::Ok();
}

// Field values the altimeter cannot take are bad usage, refused before the
// port is opened. Fills in the profile fields that are chosen from lists.
Status CheckFields(const std::string& action, AltimeterOptions& o) {
  // Peek needs only the location. Poke checks the location first and then the value, so a bad
  // location is the error reported.
  if (action == "peek" || action == "poke") {
    Status location = ByteField("location", o.locationText, o.location);
    if (!location.ok() || action == "peek")
      return location;
    return ByteField("value", o.valueText, o.value);
  }
  if (action == "profile-write") {
    // The number at the start of --rate must be one of the offered rates. A rate that is not
    // offered fails before the modes are reported.
    const int rateIndex = SampleRateIndex(LeadingInteger(o.rate));
    const int apogeeMode = ModeIndex(o.apogeeMode);
    const int mainMode = ModeIndex(o.mainMode);
    if (rateIndex < 0)
      return Status::Fail("bad field: --rate " + o.rate + ": it takes 200, 100, 50, 20 or 10");
    // Both modes are checked in order, and the first one that is not found is the one reported.
    for (const auto& [name, value, index] : {std::tuple{"--apogee-mode", o.apogeeMode, apogeeMode},
                                             std::tuple{"--main-mode", o.mainMode, mainMode}})
      if (index < 0)
        return Status::Fail(std::string("bad field: ") + name + " " + value +
                            ": it takes Launch, MECO, Apogee, \"Altitude DN\" or \"Altitude UP\" "
                            "(or 0 to 4)");
    // Both profiles take the same rate index, since only the chosen profile is written. The modes
    // are used only by profile 2.
    o.profile1.rateIndex = rateIndex;
    o.profile2.rateIndex = rateIndex;
    o.profile2.apogeeMode = apogeeMode;
    o.profile2.mainMode = mainMode;
    // Profile 2 writes its apogee altitude and delays whatever the modes, as
    // the window does.
    std::vector<std::pair<const char*, std::string>> altitudes{
        {"--main-altitude", o.profile1.mainAltitude}};
    std::vector<std::pair<const char*, std::string>> delays;
    if (o.profileNumber == 2) {
      altitudes.emplace_back("--apogee-altitude", o.profile2.apogeeAltitude);
      delays = {{"--apogee-delay", o.profile2.apogeeDelay}, {"--main-delay", o.profile2.mainDelay}};
    }
    for (const auto& [name, text] : altitudes)
      if (!ProfileAltitudeFits(LeadingInteger(text)))
        return Status::Fail(
            fmt::format("bad field: {} {}: a profile holds altitudes from 0 to {} feet", name, text,
                        kHighestProfileAltitudeFeet));
    for (const auto& [name, text] : delays)
      if (!FiveMsCountFits(LeadingReal(text)))
        return Status::Fail(fmt::format("bad field: {} {}: {}", name, text, kTimeRange));
  }
  // OneLine flattens the two-line message into one line.
  if (action == "telemetry-write" && (o.channel < 0 || o.channel > 6))
    return Status::Fail(OneLine(
        fmt::format("Telemetry channel {} in invalid.\nIt must be from 0 to 6.", o.channel)));
  if (action == "latch-write")
    for (double seconds : o.latchTimes)
      if (!FiveMsCountFits(seconds))
        return Status::Fail(fmt::format("bad field: latch time {}: {}", seconds, kTimeRange));
  return Status::Ok();
}

// Returns kBadInput for refused fields or an unconfirmable fire, and kFailed for a declined fire
// or any link failure, all before or without opening the port.
int RunAltimeter(const std::string& action, AltimeterOptions& options) {
  Status fields = CheckFields(action, options);
  if (!fields.ok())
    return Report(fields, kBadInput);
  if (action == "fire" && !options.yes) {
    const std::string caption =
        options.fireChannel == "apogee" ? "Fire Apogee Boomer" : "Fire Main Boomer";
    // A prompt cannot be answered from a pipe or file, so firing from one requires --yes.
    if (!isatty(STDIN_FILENO))
      return Report(Status::Fail("firing needs --yes when the input is not a terminal"), kBadInput);
    if (!Confirm(caption))
      return Report(Status::Fail("not fired"), kFailed);
  }
  LinkSession session(std::chrono::seconds(options.timeoutSeconds), options.trace);
  Status status = session.Connect(options.port);
  if (status.ok())
    status = RunAction(action, options, session);
  // Finish runs even when Connect or the action failed. The action's failure is reported ahead of
  // any failure Finish returns.
  Status traced = session.Finish();
  if (!status.ok())
    return Report(status, kFailed);
  if (!traced.ok())
    return Report(traced, kFailed);
  return kSuccess;
}

} // namespace

// exitCode is captured by reference in every callback, so it must outlive the app.
void AddAltimeterCommand(CLI::App& altimeter, int& exitCode) {
  // Shared so that every callback, and each CLI11 option bound to its fields, keeps the same
  // options alive.
  auto o = std::make_shared<AltimeterOptions>();
  AddLinkOptions(altimeter, o->port, o->timeoutSeconds, o->trace);
  // Exactly one subcommand must follow, so a bare altimeter command is a usage error.
  altimeter.require_subcommand(1);
  // Captures by reference only for use during this function. The callback it installs copies o and
  // name, and name is a string literal.
  auto add = [&](const char* name, const char* description) {
    CLI::App* action = altimeter.add_subcommand(name, description);
    action->callback([o, name, &exitCode] { exitCode = RunAltimeter(name, *o); });
    return action;
  };
  add("version", "Show the hardware, firmware and sensor versions");
  add("pyro", "Show the pyro continuity and switch status");
  add("chirp", "Make the altimeter chirp");
  add("sensors", "Show live sensor frames")
      ->add_option("--count", o->count, "Frames to show")
      ->check(CLI::Range(1, 100000))
      ->capture_default_str();
  add("profile-read", "Read a flight profile")
      ->add_option("profile", o->profileNumber, "1 or 2")
      ->required()
      ->check(CLI::IsMember({1, 2}));
  CLI::App* write = add("profile-write", "Write a flight profile from the configuration fields");
  write->add_option("profile", o->profileNumber, "1 or 2")
      ->required()
      ->check(CLI::IsMember({1, 2}));
  write->add_option("--rate", o->rate, "Samples per second: 200, 100, 50, 20 or 10")
      ->capture_default_str();
  write->add_option("--main-altitude", o->profile1.mainAltitude, "Main altitude, feet")
      ->capture_default_str()
      ->each([o](const std::string& v) { o->profile2.mainAltitude = v; });
  write->add_option("--apogee-delay", o->profile2.apogeeDelay, "Channel 1 delay, seconds")
      ->capture_default_str();
  write->add_option("--apogee-mode", o->apogeeMode, "Channel 1 trigger")->capture_default_str();
  write->add_option("--apogee-altitude", o->profile2.apogeeAltitude, "Channel 1 altitude, feet")
      ->capture_default_str();
  write->add_option("--main-delay", o->profile2.mainDelay, "Channel 2 delay, seconds")
      ->capture_default_str();
  write->add_option("--main-mode", o->mainMode, "Channel 2 trigger")->capture_default_str();
  add("telemetry-read", "Read the telemetry channel");
  add("telemetry-write", "Write the telemetry channel")
      ->add_option("channel", o->channel, "0 to 6")
      ->required();
  add("latch-read", "Read the four pyro latch times");
  add("latch-write", "Write the four pyro latch times")
      ->add_option("seconds", o->latchTimes, "P1C1 P1C2 P2C1 P2C2, seconds")
      ->required()
      ->expected(4);
  add("peek", "Read one byte of the settings memory")
      ->add_option("location", o->locationText, "Address: decimal, or hexadecimal after $ or 0x")
      ->required();
  CLI::App* poke = add("poke", "Write one byte of the settings memory; its echo must match");
  poke->add_option("location", o->locationText, "Address: decimal, or hexadecimal after $ or 0x")
      ->required();
  poke->add_option("value", o->valueText, "Byte: decimal, or hexadecimal after $ or 0x")
      ->required();
  CLI::App* fire = add("fire", "Fire a pyro channel");
  fire->add_option("channel", o->fireChannel, "apogee or main")
      ->required()
      ->check(CLI::IsMember({"apogee", "main"}));
  // Skips the Confirm prompt in RunAltimeter.
  fire->add_flag("--yes", o->yes, "Fire without asking");
  // o lives with the callbacks above, as long as the app.
  AddCalibrationCommands(altimeter, o->port, o->timeoutSeconds, o->trace, exitCode);
}

} // namespace kavro::cli
