/*
 * Splits a control line into words, picks a helper by the first word and the word count, and
 * returns the text that helper builds. Numbers go through ParseNumber, so each argument is taken
 * only if it is wholly a number. A refused line changes nothing in the emulator, because each
 * helper checks its arguments before calling it.
 */
#include "sim/emulator_control.h"

#include <charconv>
#include <sstream>
#include <vector>

#include <fmt/format.h>

namespace kavro::sim {
namespace {

// Splits on any run of whitespace, so a blank line gives no words.
std::vector<std::string> Words(std::string_view line) {
  std::istringstream in{std::string(line)};
  std::vector<std::string> words;
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

// A whole number, decimal or with "0x"; nothing for anything else.
bool ParseNumber(const std::string& text, long& value) {
  // Hex needs a digit after the prefix; "0x" alone falls to the decimal parse, which stops at the
  // x and is refused.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* first = text.data() + (hex ? 2 : 0);
  const char* last = text.data() + text.size();
  auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
  // Refused unless every character was consumed and there was at least one, so "20abc" and an
  // empty text fail; so does a value beyond long's range.
  return error == std::errc() && end == last && first != last;
}

std::string Orient(AltimeterEmulator& emulator, const std::string& which) {
  Orientation orientation;
  // Both "+1" and "1" mean plus one G.
  if (which == "+1" || which == "1")
    orientation = Orientation::PlusOneG;
  else if (which == "0")
    orientation = Orientation::ZeroG;
  else if (which == "-1")
    orientation = Orientation::MinusOneG;
  else
    return "orient takes +1, 0 or -1, not " + which;
  emulator.SetOrientation(orientation);
  return fmt::format("orientation {}", OrientationName(orientation));
}

std::string Frames(AltimeterEmulator& emulator, const std::string& count) {
  if (count == "all") {
    // -1 asks for all frames; a typed negative count is refused below, so only "all" passes -1.
    emulator.AllowFrames(-1);
    return "frames: all";
  }
  long frames = 0;
  if (!ParseNumber(count, frames) || frames < 0)
    return "frames takes a count of frames or all, not " + count;
  emulator.AllowFrames(frames);
  return fmt::format("frames: {} more", frames);
}

std::string Memory(AltimeterEmulator& emulator, const std::vector<std::string>& words) {
  long address = 0;
  long count = 1;
  if (!ParseNumber(words[1], address) || address < 0 || address > 255)
    return "memory takes an address from 0 to 255 (or 0x00 to 0xFF), not " + words[1];
  // The count defaults to one byte; address plus count may reach 256 exactly, e.g. 0xF0 with 16
  // bytes, but 17 is refused.
  if (words.size() > 2 && (!ParseNumber(words[2], count) || count < 1 || address + count > 256))
    return "memory takes a count that stays within the 256 bytes, not " + words[2];
  const auto memory = emulator.Memory();
  std::string text = fmt::format("memory 0x{:02X}:", address);
  for (long i = address; i < address + count; ++i)
    text += fmt::format(" {:02X}", memory[static_cast<size_t>(i)]);
  return text;
}

} // namespace

const char* OrientationName(Orientation orientation) {
  switch (orientation) {
  case Orientation::PlusOneG:
    return "+1 g";
  case Orientation::ZeroG:
    return "0 g";
  case Orientation::MinusOneG:
    return "-1 g";
  }
  // Reached only for a value outside the three enumerators.
  return "";
}

Orientation NextOrientation(Orientation orientation) {
  switch (orientation) {
  case Orientation::PlusOneG:
    return Orientation::ZeroG;
  case Orientation::ZeroG:
    return Orientation::MinusOneG;
  case Orientation::MinusOneG:
    break;
  }
  // -1 g, and any value outside the enum, wraps back to +1 g.
  return Orientation::PlusOneG;
}

std::string ApplyControlLine(AltimeterEmulator& emulator, std::string_view line) {
  const std::vector<std::string> words = Words(line);
  if (words.empty())
    return {};
  // Each command needs its exact word count; any other count falls through to the usage text,
  // which echoes the whole line.
  if (words[0] == "orient" && words.size() == 2)
    return Orient(emulator, words[1]);
  if (words[0] == "frames" && words.size() == 2)
    return Frames(emulator, words[1]);
  if (words[0] == "memory" && (words.size() == 2 || words.size() == 3))
    return Memory(emulator, words);
  return "unknown control line \"" + std::string(line) +
         "\": use orient +1|0|-1, frames N|all or memory ADDRESS [COUNT]";
}

} // namespace kavro::sim
