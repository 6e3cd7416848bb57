/*
 * Reads a Tessik .cal file into the calibration table and turns that table into the Tessik
 * pressure model. ReadCalText splits the text into lines and tokens and stores the number that
 * follows any known keyword. SettlePressureSensor then picks the transducer and, when there is no
 * file offset, derives the gain and offset. TessikCalibrationProblem checks the result before
 * TessikBaroAltitude uses it. PressureModelDerived, shared by these steps, tells an offset the
 * file gave apart from a derived one.
 */
#include "core/tessik_calibration.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "core/file_io.h"
#include "core/legacy_import_messages.h"

namespace kavro {
namespace {

// The altimeter's software read its .cal files in pieces of at most 255
// characters; a longer line is read as several.
constexpr size_t kMaxLineLength = 255;
// ReadCalText uses only the first two tokens, so cutting stops after three.
constexpr size_t kMaxTokens = 3;
constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

constexpr double kTransducer5100 = 5100;
constexpr double kTransducer4100 = 4100;
constexpr double kNominalGain5100 = 0.1354567027;
constexpr double kNominalGain4100 = 0.1113501786;

// Standard-atmosphere altitude in feet as the Tessik computes it.
constexpr double kTessikAtmosphereFeet = 145348.83720930232;
constexpr double kTessikAtmosphereExponent = 0.19027323236167135;

// The leading decimal number of a token ("12.5abc" is 12.5); 0 when it does
// not start with one. Independent of the process locale.
double LeadingNumber(std::string_view token) {
  // from_chars accepts no leading '+', so it is dropped first. A value outside double's range
  // becomes an infinity of the token's sign, which the isfinite checks in TessikCalibrationProblem
  // catch for the entries they test.
  if (!token.empty() && token.front() == '+')
    token.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (error == std::errc::result_out_of_range)
    return token.starts_with('-') ? -std::numeric_limits<double>::infinity()
                                  : std::numeric_limits<double>::infinity();
  return error == std::errc() ? value : 0.0;
}

// Cuts at most three whitespace-separated tokens and stops at the first token that starts with
// '#'. For example, "actbp 29.9 # pad" gives {"actbp", "29.9"}, while "#actbp 29.9" gives none. A
// '#' inside a token does not start a comment.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  while (tokens.size() < kMaxTokens) {
    const size_t start = line.find_first_not_of(kWhiteSpace);
    if (start == std::string_view::npos)
      break;
    line.remove_prefix(start);
    // find_first_of gives npos for the last token, and min turns that into the line's end.
    const size_t end = std::min(line.find_first_of(kWhiteSpace), line.size());
    const std::string_view token = line.substr(0, end);
    // A comment runs to the end of the line.
    if (token.starts_with('#'))
      break;
    tokens.push_back(token);
    line.remove_prefix(end);
  }
  return tokens;
}

// Only ASCII letters are folded, so "AVGBP" matches "avgbp" whatever the process locale is.
std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

} // namespace

TessikCalTable::TessikCalTable()
    : Entries{{
          {"actalt", "Actual Altitude", 0},
          {"actbp", "Actual Barometric Pressure", 0},
          {"avgbp", "Tessik Pressure Avg", 0},
          {"stdbp", "Tessik Pressure Std Dev", 0},
          {"offbp", "Barometric Pressure Offset", 0},
          {"gainbp", "Barometric Pressure Gain Factor", 1.0},
          {"avg-1g", "Minus One Gee Avg", 0},
          {"std-1g", "Minus One Gee Std Dev", 0},
          {"fid(0)", "Finite Difference on [ -1, 0 ]", 0},
          {"avg0g", "Zero Gee Avg", 0},
          {"std0g", "Zero Gee Std Dev", 0},
          {"fid(1)", "Finite Difference on [ 0, 1 ]", 0},
          {"avg+1g", "Plus One Gee Avg", 0},
          {"std+1g", "Plus One Gee Std Dev", 0},
          {"do/dg", "Slope of Tessik Output per G", 0},
          {"y[0]", "Y-Intercept of Tessik Output", 0},
          {"ccoff", "Correlation Coefficient", 0},
          {"xducer", "Motorola Pressure XDucer Type", 4100},
      }} {}

void TessikCalTable::ReadCalText(std::string_view text) {
  while (!text.empty()) {
    // When there is no newline, lineEnd is the text's size, and the min on the next line keeps
    // remove_prefix from going past the end. A trailing '\r' stays in the line but counts as
    // whitespace.
    const size_t lineEnd = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, lineEnd);
    text.remove_prefix(std::min(lineEnd + 1, text.size()));
    while (true) {
      // Each piece is tokenized on its own. A 300-character line gives pieces of 255 and 45
      // characters, and a token that spans the cut becomes two tokens.
      const std::string_view piece = line.substr(0, kMaxLineLength);
      const auto tokens = Tokens(piece);
      if (tokens.size() >= 2) {
        const std::string keyword = LowerCase(tokens[0]);
        // A later line for the same keyword overwrites the earlier value. A value that does not
        // start with a number stores 0.
        for (auto& entry : Entries)
          if (entry.keyword == keyword)
            entry.value = LeadingNumber(tokens[1]);
        // Any offbp line clears the flag, even one of 0. A nonzero offbp is then checked as the
        // file's own model.
        if (keyword == Entries[kTessikPressureOffset].keyword)
          PressureModelDerived = false;
      }
      if (line.size() <= kMaxLineLength)
        break;
      line.remove_prefix(kMaxLineLength);
    }
  }
}

void TessikCalTable::SettlePressureSensor() {
  const double transducer = Value(kTessikTransducer);
  // An xducer value other than 5100 or 4100 keeps the previous PressureSensor.
  if (transducer == kTransducer5100)
    PressureSensor = 0;
  else if (transducer == kTransducer4100)
    PressureSensor = 1;
  // The offset is actbp minus gain times avgbp. With the 4100 gain, actbp 1000 and avgbp 8000 give
  // 1000 - 890.80 = 109.20. This runs on every call while the offset is 0, and it overwrites any
  // gainbp the file gave.
  if (Value(kTessikPressureOffset) == 0) {
    const double gain = PressureSensor == 0 ? kNominalGain5100 : kNominalGain4100;
    SetValue(kTessikPressureGain, gain);
    SetValue(kTessikPressureOffset,
             Value(kTessikActualPressure) - gain * Value(kTessikAveragePressure));
    PressureModelDerived = true;
  }
}

std::string TessikCalibrationProblem(const TessikCalTable& table) {
  auto describe = [&](TessikCalIndex index, std::string_view need) {
    const TessikCalEntry& entry = table.Entries[index];
    return fmt::format("{} ({}) is {}, and {}", entry.keyword, entry.description, entry.value,
                       need);
  };
  const double gainPerG = table.Value(kTessikGainPerG);
  if (!std::isfinite(gainPerG) || gainPerG == 0)
    return describe(kTessikGainPerG, "the accelerometer needs a gain other than 0");
  const double offset = table.Value(kTessikPressureOffset);
  if (!std::isfinite(offset))
    return describe(kTessikPressureOffset, "the pressure model needs a finite offset");
  // A nonzero offset that the file gave needs only a positive gain. A derived or zero offset
  // instead rests on actbp and avgbp.
  if (offset != 0 && !table.PressureModelDerived) {
    // The file's own pressure model: the gain turns counts into pressure.
    const double gain = table.Value(kTessikPressureGain);
    if (!(std::isfinite(gain) && gain > 0))
      return describe(kTessikPressureGain, "the pressure model needs a gain above 0");
    return "";
  }
  // No offset: the model is derived from the pad's pressure and reading.
  for (TessikCalIndex index : {kTessikActualPressure, kTessikAveragePressure}) {
    const double value = table.Value(index);
    if (!(std::isfinite(value) && value > 0))
      return describe(index, "the pressure model needs the pad's pressure and reading above 0");
  }
  return "";
}

double TessikBaroAltitude(const TessikCalTable& table, double reading, double reference) {
  const double gain = table.Value(kTessikPressureGain);
  const double offset = table.Value(kTessikPressureOffset);
  const double pressure = reading * gain + offset;
  const double referencePressure = reference * gain + offset;
  // A reading that gives no pressure has no altitude; NaN never leaves here.
  if (!(reading > 0 && pressure > 0 && referencePressure > 0))
    return std::numeric_limits<double>::infinity();
  const double ratio = pressure / referencePressure;
  const double feet = kTessikAtmosphereFeet * (1 - std::pow(ratio, kTessikAtmosphereExponent));
  return std::isnan(feet) ? std::numeric_limits<double>::infinity() : feet;
}

void ImportTessikCal(std::string_view text, TessikCalTable& table, RocketDB& db) {
  table.ReadCalText(text);
  // The record is marked loaded even when the text named no entry, so NeedsTessikCalibration stops
  // asking.
  db.TessikCalLoaded = 1;
}

Status ImportTessikCalFile(const std::string& path, TessikCalTable& table, RocketDB& db) {
  std::vector<uint8_t> bytes;
  // On failure the table keeps its values. Reset keeps TessikCalLoaded, so a calibration read
  // earlier still counts.
  if (!ReadWholeFile(path, bytes).ok()) {
    db.Reset();
    return Status::Fail(CannotOpenFileMessage(path).text);
  }
  ImportTessikCal(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                  table, db);
  return Status::Ok();
}

std::string TessikCalibrationBeside(const std::string& flightPath) {
  // ".cal" is tried before ".CAL", and replace_extension swaps only the last extension. The
  // error_code overload returns false instead of throwing when the path cannot be checked.
  for (const char* extension : {".cal", ".CAL"}) {
    const std::filesystem::path beside =
        std::filesystem::path(flightPath).replace_extension(extension);
    std::error_code error;
    if (std::filesystem::is_regular_file(beside, error))
      return beside.string();
  }
  return "";
}

} // namespace kavro
