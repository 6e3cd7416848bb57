#include <array>
#include <cctype>
#include <charconv>
#include <string_view>

#include <fmt/format.h>

#include "core/legacy_import.h"

namespace kavro {
namespace {

constexpr float kOldCsvPlusMinusOneG = 15.0f;
constexpr float kOldCsvSamplePeriod = 0.005f;
constexpr std::string_view kBlanks = " \t\r\v\f";

// Reads fields the way "%d,%d" and "%x,%x,%x,%x" take them: blanks before a
// number, an optional sign, digits, and a comma straight after each field
// but the last; anything after the last field is ignored.
class FieldReader {
public:
  explicit FieldReader(std::string_view line) : rest_(line) {}

  bool Decimal(int32_t& value) { return Number(10, value); }

  bool Hexadecimal(int32_t& value) { return Number(16, value); }

  bool Comma() {
    if (!rest_.starts_with(','))
      return false;
    rest_.remove_prefix(1);
    return true;
  }

private:
  bool Number(int base, int32_t& value) {
    const size_t start = rest_.find_first_not_of(kBlanks);
    if (start == std::string_view::npos)
      return false;
    rest_.remove_prefix(start);
    bool negative = false;
    if (rest_.starts_with('+') || rest_.starts_with('-')) {
      negative = rest_.front() == '-';
      rest_.remove_prefix(1);
    }
    if (base == 16 && (rest_.starts_with("0x") || rest_.starts_with("0X")) && rest_.size() > 2 &&
        std::isxdigit(static_cast<unsigned char>(rest_[2])))
      rest_.remove_prefix(2);
    uint32_t magnitude = 0;
    auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), magnitude, base);
    if (error != std::errc())
      return false;
    rest_.remove_prefix(static_cast<size_t>(end - rest_.data()));
    if (base == 10) {
      // A decimal field must fit a signed 32-bit integer.
      const uint32_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
      if (magnitude > limit)
        return false;
    }
    // A hexadecimal field is taken modulo 2^32, as an unsigned conversion does.
    value = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
    return true;
  }

  std::string_view rest_;
};

struct Sample {
  int32_t accHi = 0;
  int32_t accBaroLo = 0;
  int32_t baroHi = 0;
  int32_t state = 0;
};

bool ParseHeader(std::string_view line, int32_t& pad, int32_t& oneG) {
  FieldReader fields(line);
  return fields.Decimal(pad) && fields.Comma() && fields.Decimal(oneG);
}

bool ParseSample(std::string_view line, Sample& sample) {
  FieldReader fields(line);
  return fields.Hexadecimal(sample.accHi) && fields.Comma() &&
         fields.Hexadecimal(sample.accBaroLo) && fields.Comma() &&
         fields.Hexadecimal(sample.baroHi) && fields.Comma() && fields.Hexadecimal(sample.state);
}

// Hands out the lines of a text one by one with their numbers.
class LineReader {
public:
  explicit LineReader(std::span<const uint8_t> bytes)
      : rest_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}

  bool Next(std::string_view& line) {
    if (rest_.empty())
      return false;
    const size_t end = std::min(rest_.find('\n'), rest_.size());
    line = rest_.substr(0, end);
    rest_.remove_prefix(std::min(end + 1, rest_.size()));
    ++number_;
    return true;
  }
  int number() const { return number_; }

private:
  std::string_view rest_;
  int number_ = 0;
};

bool Blank(std::string_view line) {
  return line.find_first_not_of(kBlanks) == std::string_view::npos;
}

// This export appended the middle byte before the barometric channel.
void AppendSample(RocketDB& db, const Sample& sample) {
  db.AppendAccHi(sample.accHi);
  db.AppendAccBaroLo(sample.accBaroLo);
  db.AppendBaroHi(sample.baroHi);
  db.AppendState(sample.state);
}

} // namespace

ParseResult ImportOldCsv(std::span<const uint8_t> bytes, RocketDB& db) {
  db.Reset();
  LineReader lines(bytes);
  std::string_view line;
  int32_t pad = 0;
  int32_t oneG = 0;
  if (!lines.Next(line) || !ParseHeader(line, pad, oneG))
    return {"line 1: expected the pad and 1 G readings as two decimal numbers \"pad,1G\"", {}};
  db.BaroPadCounts = static_cast<float>(pad);
  db.OneGCounts = static_cast<float>(oneG);
  db.MinusOneGCounts = kOldCsvPlusMinusOneG;
  db.PlusOneGCounts = kOldCsvPlusMinusOneG;
  db.AccGain = kOldCsvPlusMinusOneG;
  db.SamplePeriod = kOldCsvSamplePeriod;

  ParseResult result;
  Sample last;
  int appended = 0;
  for (auto& series : {&db.AccHi, &db.AccBaroLo, &db.BaroHi, &db.State})
    series->reserve(kLegacySampleCount);
  while (appended < kLegacySampleCount && lines.Next(line)) {
    // Blank lines, such as one after the last sample, carry no sample.
    if (Blank(line))
      continue;
    Sample sample;
    if (!ParseSample(line, sample)) {
      result.warnings.push_back(fmt::format(
          "line {}: expected four hexadecimal fields \"AccHi,AccBaroLo,BaroHi,State\"; the "
          "samples end before it and the last good one is repeated",
          lines.number()));
      break;
    }
    AppendSample(db, sample);
    last = sample;
    ++appended;
  }
  for (; appended < kLegacySampleCount; ++appended)
    AppendSample(db, last);
  db.DataLoaded = 1;
  db.ImportedFrom = ImportFormat::OldCsv;
  return result;
}

} // namespace kavro
