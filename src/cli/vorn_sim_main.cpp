// vorn-sim: the altimeter emulator as a program of its own, for trying the
// program and the kavro tool without an altimeter.
#include <CLI/CLI.hpp>

#include <array>
#include <csignal>
#include <cstdio>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <sys/signalfd.h>
#include <unistd.h>
#include <vector>

#include "cli/cli_docs.h"
#include "core/file_io.h"
#include "core/integer_text.h"
#include "core/kdf_file.h"
#include "sim/altimeter_emulator.h"
#include "sim/emulator_control.h"
#include "sim/flight_generator.h"

namespace {

// Reports a failure to start on stderr under the program's name and gives 1, the exit status the
// manual promises for that case.
int Fail(const std::string& message) {
  std::fprintf(stderr, "vorn-sim: %s\n", message.c_str());
  return 1;
}

// "A,B" or "A,B,C": the bytes the pyro status command answers with, each
// decimal or hexadecimal after "$" or "0x". Empty when the text is no such list.
std::string ParsePyroReply(const std::string& text, std::array<uint8_t, 3>& reply) {
  // Splits on commas; the list starts with one empty field so each comma opens the next one.
  // Example: "0x40,0x04" gives the fields "0x40" and "0x04", so reply[0] becomes 0x40 and reply[1]
  // 0x04, while reply[2] keeps the value it had.
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == ',')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  // A single field (no comma), or four or more, is refused before any value is read, so reply is
  // left untouched.
  if (fields.size() < 2 || fields.size() > 3)
    return "--pyro takes two or three bytes: A,B[,C] (for example 0x40,0x04)";
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::optional<int32_t> value = kavro::IntegerFromText(fields[i]);
    if (!value)
      return "--pyro: " + kavro::NotAnIntegerText(fields[i]);
    // Negative numbers and anything above 255 are refused; fields before the bad one have already
    // been written into reply.
    if (*value < 0 || *value > 0xFF)
      return "--pyro: " + fields[i] + " does not fit a byte";
    reply[i] = static_cast<uint8_t>(*value);
  }
  return {};
}

// Empty replies print nothing; the flush hands each reply to a reader on a pipe as soon as it is
// made.
void Say(const std::string& reply) {
  if (reply.empty())
    return;
  std::printf("%s\n", reply.c_str());
  std::fflush(stdout);
}

// Serves until SIGINT or SIGTERM. Control lines on standard input turn the
// altimeter or meter its sensor frames; SIGUSR1 turns it to the next
// orientation of a calibration, for when standard input is not at hand.
void Serve(kavro::sim::AltimeterEmulator& emulator, const sigset_t& signals) {
  // Because main blocked these signals before the emulator threads started, they stay pending and
  // come out of this descriptor as records instead of interrupting the process.
  const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);
  bool stdinOpen = true;
  std::string pending;
  std::optional<kavro::sim::Orientation> turned;
  for (;;) {
    // Once standard input has ended, its slot gets -1, which poll ignores, so the loop then waits
    // on signals alone.
    pollfd fds[2] = {{signalFd, POLLIN, 0}, {stdinOpen ? STDIN_FILENO : -1, POLLIN, 0}};
    // Any poll failure, such as an interrupted call, just waits again; the timeout of -1 never
    // expires.
    if (poll(fds, 2, -1) < 0)
      continue;
    if (fds[0].revents & POLLIN) {
      signalfd_siginfo info{};
      if (read(signalFd, &info, sizeof info) != sizeof info)
        continue;
      // SIGINT and SIGTERM both end serving; only SIGUSR1 is handled further.
      if (info.ssi_signo != SIGUSR1)
        break;
      // The first SIGUSR1 gives +1 g; each later one steps on from the last orientation set by a
      // signal, not from one set by an orient line.
      turned = turned ? kavro::sim::NextOrientation(*turned) : kavro::sim::Orientation::PlusOneG;
      emulator.SetOrientation(*turned);
      Say(std::string("orientation ") + kavro::sim::OrientationName(*turned));
    }
    // Hang-up and error count too, so an ended pipe is seen through the read that then returns 0.
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buffer[256];
      const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) {
        stdinOpen = false; // the emulator serves on without control lines
        continue;
      }
      // Bytes gather until a newline ends a line; the newline is not passed on, and a partial line
      // waits for the next read. Example: reads of "orient +" and "1\nfra" apply "orient +1" and
      // keep "fra".
      pending.append(buffer, static_cast<size_t>(n));
      for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        Say(kavro::sim::ApplyControlLine(emulator, pending.substr(0, end)));
        pending.erase(0, end + 1);
      }
    }
  }
  close(signalFd);
}

} // namespace

// Parses the options, loads or generates the flight, starts the emulator with the signals blocked,
// serves until a stopping signal, then stops it and writes the log of received bytes.
int main(int argc, char** argv) {
  CLI::App app{"vorn-sim: an emulated VORN altimeter on a pseudo-terminal", "vorn-sim"};
  kavro::sim::EmulatorOptions options;
  std::string flightPath;
  std::string logPath;
  std::string pyro;
  uint64_t seed = 1;
  app.add_option("--link", options.linkPath, "Path of the link to the pseudo-terminal")->required();
  app.add_option("--flight", flightPath, ".kdf flight the download serves (default: generated)");
  app.add_option("--seed", seed, "Seed of the generated flight")->capture_default_str();
  app.add_flag("--pace", options.pace, "Send at the line's 3840 bytes per second");
  app.add_option("--noise", options.noiseBeforeX, "Noise bytes before the download header")
      ->check(CLI::Range(0, 100000));
  app.add_option("--corrupt-echo", options.faults.corruptEchoAddress,
                 "Echo writes to this settings address with a wrong address")
      ->check(CLI::Range(0, 255));
  app.add_option("--disagree", options.faults.disagreeReadAddress,
                 "Give two different copies when this settings address is read")
      ->check(CLI::Range(0, 255));
  app.add_option("--stall-after", options.faults.stallAfterBytes,
                 "Send nothing more after this many bytes")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--hang-up-after", options.faults.hangUpAfterRecords,
                 "Close the line after this many download records")
      ->check(CLI::Range(0, kavro::RocketDB::kMaxSampleCount));
  app.add_flag("--babble", options.faults.babble,
               "Be a device that is not the altimeter: print a text line every 50 ms, never a "
               "prompt, and answer nothing");
  app.add_flag("--trickle", options.faults.trickle,
               "Answer CR with a prompt, but any other command only with a zero byte every 50 ms, "
               "for ever");
  app.add_option("--log", logPath, "Write every byte received to this file at exit");
  app.add_option("--pyro", pyro,
                 "Pyro status reply A,B[,C]: A bit 0x40 switch 1 off, 0x80 switch 2 off; B bit "
                 "0x02 apogee open, 0x04 main open (default 0x40,0x04)");
  app.footer("Control lines on standard input: \"orient +1|0|-1\" turns the altimeter; \"frames "
             "N\" sends N more sensor frames and holds, \"frames all\" lets them run; \"memory "
             "ADDRESS [COUNT]\" shows settings memory. SIGUSR1 turns the altimeter to the next "
             "orientation of a calibration (+1 g, 0 g, -1 g).");
  kavro::cli::ManPageText manual;
  manual.source = "Kavro Data Analyzer " KAVRO_VERSION;
  manual.description =
      "vorn-sim behaves as a VORN altimeter at the end of a serial line: it makes a "
      "pseudo-terminal, puts a link to it at the path --link names, and answers the commands of "
      "DataAnalyzer and kavro there as the altimeter does: the prompt, versions, pyro status, "
      "live sensor frames, the settings memory, calibration and the download of a flight, "
      "generated or read from a .kdf file.\n"
      "\n"
      "Its fault options make it misbehave as a bad line or a broken altimeter can, to try how "
      "the programs cope.";
  manual.exitStatus = "0 when it ends normally (closed by a signal or at the end of its input), "
                      "1 when it cannot start.";
  manual.seeAlso = "kavro(1), DataAnalyzer(1)";
  kavro::cli::AddDocumentFlags(app, manual);
  // On a parse error or --help the macro returns from main with CLI11's own exit code.
  CLI11_PARSE(app, argc, argv);
  // The pyro list is checked after parsing; a bad list ends with 2, kept apart from the 1 of a
  // failed start.
  if (!pyro.empty()) {
    const std::string problem = ParsePyroReply(pyro, options.pyroReply);
    if (!problem.empty()) {
      std::fprintf(stderr, "vorn-sim: %s\n", problem.c_str());
      return 2;
    }
  }

  kavro::RocketDB db;
  if (!flightPath.empty()) {
    // Without an error the file was read to its end: the flight is there.
    kavro::ParseResult loaded = kavro::LoadKdfFile(flightPath, db);
    if (!loaded.ok())
      return Fail(loaded.error);
  } else {
    kavro::sim::FlightPlan plan;
    plan.seed = seed;
    plan.fileVersion = 0;
    kavro::sim::GenerateFlight(plan, db);
  }
  // Whichever way the flight came, the emulator serves it in the packed form kept in options.
  options.flight = kavro::sim::PackFlight(db);

  // The emulator's threads inherit the blocked signals; main waits for them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGUSR1);
  // Blocking must come before Start: a thread that left SIGINT or SIGTERM unblocked could take the
  // default action and end the process before Serve reads them.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  kavro::sim::AltimeterEmulator emulator(options);
  kavro::Status started = emulator.Start();
  if (!started.ok())
    return Fail(started.error);
  std::fprintf(stderr, "vorn-sim: altimeter on %s (%s)\n", emulator.PortPath().c_str(),
               emulator.DevicePath().c_str());
  // A refused registry only warns: the emulator still runs and its link still works when its path
  // is given.
  if (!emulator.RegistryError().empty())
    std::fprintf(stderr, "vorn-sim: the port list will not offer the link: %s\n",
                 emulator.RegistryError().c_str());
  std::fprintf(stderr, "vorn-sim: turn the altimeter with \"orient +1\", \"orient 0\" or "
                       "\"orient -1\" on standard input, or with SIGUSR1\n");
  Serve(emulator, signals);
  emulator.Stop();
  if (!logPath.empty()) {
    std::vector<uint8_t> bytes = emulator.Received();
    // A failed write of the log exits with 1 although serving went fine.
    kavro::Status written = kavro::WriteFileAtomically(logPath, bytes);
    if (!written.ok())
      return Fail(written.error);
  }
  return 0;
}
