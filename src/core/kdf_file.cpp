/*
 * Reads and writes the flight data file format. The file holds a length-prefixed magic and a
 * version word, then a body that depends on the version: calibration and timing floats for version
 * 1, identity words and the configuration image for versions 2 and 3. Four sample counts and the
 * packed samples follow, then a tail of units, rocket and motor blocks, length-prefixed texts and
 * CR LF separated lists. Parsing goes through a ByteReader that keeps the first failure, and
 * ParseKdf discards the partly filled record once the reader has failed. SerializeKdf writes the
 * same layout little-endian through ByteWriter, and SaveKdfFile picks the version with
 * KdfVersionFor and writes the file atomically.
 */
#include "core/kdf_file.h"

#include <algorithm>
#include <bit>
#include <string_view>

#include <fmt/format.h>

#include "core/byte_reader.h"
#include "core/file_io.h"
#include "core/imported_flight_kdf.h"
#include "core/sample_record.h"

namespace kavro {
namespace {

// Written after its own length. A reader accepts any announced length from 9 up to
// kMaxMagicLength, provided the bytes start with this magic.
constexpr std::string_view kMagic = "Kavro.kdf";
// A magic length above this, or a negative one, is not trusted: the reader
// then takes 15 bytes, which still has to start with the magic.
constexpr int32_t kMaxMagicLength = 200;
// Used in place of an untrusted length, so a garbage word still reads enough bytes to test the
// magic.
constexpr int32_t kFallbackMagicLength = 15;
constexpr size_t kV1SampleSize = kSampleRecordSize;
// Versions 2 and 3 store four 16-bit words per sample.
constexpr size_t kV23SampleSize = 8;
constexpr std::string_view kLineEnd = "\r\n";
// Motor rows are stored from row 1 up to kMotorRowCount - 1. Row 0 is never read or written here,
// and Reset does not clear it either.
constexpr int kFirstMotorRow = 1;

// ---- Reading ----------------------------------------------------------------

// The sample bytes announced by the first count, taken only once the image is
// known to hold them all, so a corrupt count can never make the reader
// reserve gigabytes or run off the end.
std::span<const uint8_t> TakeSamples(ByteReader& in, int32_t count, size_t sampleSize) {
  // A reader that has already failed yields no samples, so later steps see an empty span rather
  // than garbage.
  if (!in.ok())
    return {};
  if (count < 0) {
    in.Fail(fmt::format("bad count {} in the sample counts block", count));
    return {};
  }
  // The product is taken in 64 bits, so a count near 2^31 cannot wrap. For example, 16384 samples
  // × 8 bytes needs 131072 bytes still unread.
  uint64_t size = static_cast<uint64_t>(count) * sampleSize;
  if (size > in.remaining()) {
    in.Fail(fmt::format("truncated: {} × {} sample bytes announced, {} present", sampleSize, count,
                        in.remaining()));
    return {};
  }
  return in.Take(static_cast<size_t>(size));
}

// Called with the validated sample count. After a failed TakeSamples the count is 0, so nothing is
// reserved.
void ReserveRawSeries(RocketDB& db, size_t count) {
  db.AccHi.reserve(count);
  db.BaroHi.reserve(count);
  db.AccBaroLo.reserve(count);
  db.State.reserve(count);
}

// A 32-bit byte count and then that many bytes, with no terminator. On any failure the result is
// an empty string and the reason is kept in `in`.
std::string ReadText(ByteReader& in, std::string_view name) {
  int32_t count = in.Int32(fmt::format("{} text count", name));
  if (!in.ok())
    return {};
  if (count < 0) {
    in.Fail(fmt::format("bad count {} in text {}", count, name));
    return {};
  }
  auto size = static_cast<size_t>(count);
  if (size > in.remaining()) {
    in.Fail(
        fmt::format("truncated: text of {} bytes announced, {} present", count, in.remaining()));
    return {};
  }
  auto bytes = in.Take(size);
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A list is stored as its lines, each ended by CR LF; a last line without
// one still counts.
StringList SplitLines(std::string_view text) {
  // "a\r\nb" gives {"a","b"}, and "a\r\n" gives only {"a"}. Empty text gives an empty list, which
  // matches ByteWriter::List ending every line with CR LF.
  StringList lines;
  while (!text.empty()) {
    size_t end = text.find(kLineEnd);
    if (end == std::string_view::npos) {
      lines.emplace_back(text);
      break;
    }
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + kLineEnd.size());
  }
  return lines;
}

StringList ReadList(ByteReader& in, std::string_view name) {
  return SplitLines(ReadText(in, name));
}

// The body is three 16-byte blocks and then the samples. The last 8 bytes of the timing block are
// skipped, and so are three of the four counts: only the first count decides how many samples are
// read.
void ReadVersion1Body(ByteReader& in, RocketDB& db) {
  auto calibration = in.Block<16>("calibration block");
  db.BaroPadCounts = LoadF32(&calibration[0]);
  db.OneGCounts = LoadF32(&calibration[4]);
  db.MinusOneGCounts = LoadF32(&calibration[8]);
  db.PlusOneGCounts = LoadF32(&calibration[12]);
  auto timing = in.Block<16>("timing block");
  db.AccGain = LoadF32(&timing[0]);
  db.SamplePeriod = LoadF32(&timing[4]);
  auto counts = in.Block<16>("counts block");
  auto samples = TakeSamples(in, LoadI32(&counts[0]), kV1SampleSize);
  ReserveRawSeries(db, samples.size() / kV1SampleSize);
  // Version 1 keeps the samples packed as the altimeter sent them.
  for (size_t at = 0; at < samples.size(); at += kV1SampleSize)
    AppendSampleRecord(db, DecodeSampleRecord(samples.subspan(at).first<kSampleRecordSize>()));
  // Version 1 carries no identity block, so both sensor types are set to 1.
  db.AccSensorType = 1;
  db.BaroSensorType = 1;
}

// The identity block is followed by the raw configuration image, then the counts and 8-byte
// samples. As in version 1, only the first count is used.
void ReadVersion23Body(ByteReader& in, RocketDB& db) {
  auto identity = in.Block<16>("identity block");
  db.HardwareType = LoadI32(&identity[0]);
  db.FirmwareMajor = LoadI32(&identity[4]);
  db.FirmwareMinor = LoadI32(&identity[8]);
  int32_t sensors = LoadI32(&identity[12]);
  // Each type takes one nibble of the low byte. For example, 0x21 gives accelerometer type 2 and
  // barometer type 1. SerializeKdf stores only these 4 bits for each type.
  db.AccSensorType = (sensors & 0xF0) >> 4;
  db.BaroSensorType = sensors & 0x0F;
  db.ConfigImage = in.Block<RocketDB::kConfigSize>("configuration image");
  auto counts = in.Block<16>("counts block");
  auto samples = TakeSamples(in, LoadI32(&counts[0]), kV23SampleSize);
  ReserveRawSeries(db, samples.size() / kV23SampleSize);
  // Samples enter the record in the same order as during a download.
  for (size_t at = 0; at < samples.size(); at += kV23SampleSize) {
    // The words lie in the file at offsets 0, 2, 4 and 6 as AccHi, AccBaroLo, BaroHi and State.
    // Each field below is picked by its offset, not by its position in the initializer.
    const uint8_t* p = &samples[at];
    AppendSampleRecord(db, {.AccHi = LoadI16(p),
                            .BaroHi = LoadI16(p + 4),
                            .AccBaroLo = LoadI16(p + 2),
                            .State = LoadI16(p + 6)});
  }
}

// Three 16-byte blocks come first, each with one unused 4-byte slot in the units and motor blocks.
// Texts and lists follow in exactly the order SerializeKdf writes them.
void ReadTail(ByteReader& in, RocketDB& db) {
  auto units = in.Block<16>("units block");
  db.WeightUnits = LoadI32(&units[0]);
  db.AuxUnits = LoadI32(&units[4]);
  db.PropellantUnits = LoadI32(&units[8]);
  auto rocket = in.Block<16>("rocket block");
  db.RocketLength = LoadF32(&rocket[0]);
  db.RocketDiameter = LoadF32(&rocket[4]);
  db.RocketWeight = LoadF32(&rocket[8]);
  db.LaunchTemperature = LoadF32(&rocket[12]);
  auto motor = in.Block<16>("motor block");
  db.MotorTotalMass = LoadF32(&motor[0]);
  db.PropellantMass = LoadF32(&motor[4]);
  db.LaunchPressure = LoadF32(&motor[8]);
  db.RocketName = ReadText(in, "RocketName");
  db.LaunchLocation = ReadText(in, "LaunchLocation");
  db.LaunchDate = ReadText(in, "LaunchDate");
  db.RocketDescription = ReadList(in, "RocketDescription");
  db.Comments = ReadList(in, "Comments");
  for (int row = kFirstMotorRow; row < RocketDB::kMotorRowCount; ++row)
    db.MotorRows[row] = ReadList(in, fmt::format("MotorRows[{}]", row));
}

// Reads the magic length and the magic; false, with the reason recorded in
// `in`, when the bytes are not a whole flight data file head.
bool ReadMagic(ByteReader& in) {
  // A failed length read leaves its reason in `in`, and the caller sees the false result.
  int32_t length = in.Int32("magic length");
  if (!in.ok())
    return false;
  if (length < 0 || length > kMaxMagicLength)
    length = kFallbackMagicLength;
  auto announced = static_cast<size_t>(length);
  // Taking at most what remains keeps the reader from failing here, so a short file can be told
  // apart from a foreign one below.
  auto bytes = in.Take(std::min(announced, in.remaining()));
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // A file cut off inside a proper magic is reported as cut off, not foreign.
  if (announced < kMagic.size() || !kMagic.starts_with(text.substr(0, kMagic.size()))) {
    in.Fail(fmt::format("not a flight data file (no \"{}\" magic)", kMagic));
    return false;
  }
  if (text.size() < announced) {
    in.Fail(
        fmt::format("truncated: magic of {} bytes announced, {} present", announced, text.size()));
    return false;
  }
  return true;
}

// ---- Writing ----------------------------------------------------------------

class ByteWriter {
public:
  // Builds the image little-endian. Byte and Int16 keep only the low 8 or 16 bits of their
  // argument, so -1 written as Int16 gives FF FF.
  explicit ByteWriter(size_t capacity) { bytes_.reserve(capacity); }
  void Byte(int32_t value) { bytes_.push_back(static_cast<uint8_t>(value)); }
  void Int16(int32_t value) {
    auto word = static_cast<uint16_t>(value);
    bytes_.push_back(static_cast<uint8_t>(word));
    bytes_.push_back(static_cast<uint8_t>(word >> 8));
  }
  void Int32(int32_t value) {
    auto word = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
      bytes_.push_back(static_cast<uint8_t>(word >> shift));
  }
  // Stores the IEEE bit pattern of the float unchanged.
  void Float(float value) { Int32(std::bit_cast<int32_t>(value)); }
  void Bytes(std::span<const uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  void Bytes(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  void Text(std::string_view text) {
    Int32(static_cast<int32_t>(text.size()));
    Bytes(text);
  }
  // The byte count covers every line plus its CR LF. For example, {"ab","c"} gives 4 + 3 = 7
  // bytes, "ab\r\nc\r\n".
  void List(const StringList& lines) {
    size_t size = 0;
    for (const auto& line : lines)
      size += line.size() + kLineEnd.size();
    Int32(static_cast<int32_t>(size));
    for (const auto& line : lines) {
      Bytes(line);
      Bytes(kLineEnd);
    }
  }
  std::vector<uint8_t> Finish() { return std::move(bytes_); }

private:
  std::vector<uint8_t> bytes_;
};

// Narrows to 32 bits for the counts block.
int32_t LengthOf(const IntSeries& series) {
  return static_cast<int32_t>(series.size());
}

// Element i, or 0 past the end of a series shorter than AccHi (only a record
// built by hand can have one).
int32_t ElementOr0(const IntSeries& series, size_t i) {
  return i < series.size() ? series[i] : 0;
}

} // namespace

ParseResult ParseKdf(std::span<const uint8_t> bytes, RocketDB& db, bool* accepted) {
  bool acceptedHere = false;
  // With a null `accepted` the result goes to a local flag, so the code below can always write
  // through the reference.
  bool& magicAndEnd = accepted != nullptr ? *accepted : acceptedHere;
  magicAndEnd = false;
  // Reset comes first, so a refused file never leaves a previous flight behind.
  db.Reset();
  // An empty image is refused before the reader exists, with `accepted` still false.
  if (bytes.empty())
    return {"the file is empty", {}};
  ByteReader in(bytes);
  int32_t version = 0;
  if (ReadMagic(in)) {
    // Only the lowest byte of the version word is significant.
    version = in.Block<4>("version")[0];
    // An unknown version stops here. It is still reported as accepted, and the record stays empty
    // apart from SourceVersion.
    if (in.ok() && version != 1 && version != 2 && version != 3) {
      db.SourceVersion = version;
      magicAndEnd = true;
      return {fmt::format("version {} is not a flight file version this program reads (1, 2 or 3)",
                          version),
              {}};
    }
    if (version == 1)
      ReadVersion1Body(in, db);
    else
      ReadVersion23Body(in, db);
    ReadTail(in, db);
  }
  // This also catches a failed ReadMagic, whose reason the reader already holds. Resetting again
  // drops any fields the body and tail had filled before the failure.
  if (!in.ok()) {
    db.Reset();
    return {in.error(), {}};
  }
  db.SourceVersion = version;
  db.DataLoaded = 1;
  magicAndEnd = true;
  return {};
}

ParseResult LoadKdfFile(const std::string& path, RocketDB& db, bool* accepted) {
  // Cleared first because a failed read returns before ParseKdf could set it.
  if (accepted != nullptr)
    *accepted = false;
  std::vector<uint8_t> bytes;
  Status read = ReadWholeFile(path, bytes);
  if (!read.ok()) {
    db.Reset();
    return {read.error, {}};
  }
  ParseResult result = ParseKdf(bytes, db, accepted);
  // Only errors get the path prefix. Warnings are passed on unchanged.
  if (!result.ok())
    result.error = path + ": " + result.error;
  return result;
}

int32_t KdfVersionFor(const RocketDB& db) {
  if (IsUnsavedImport(db))
    return kImportedFlightKdfVersion;
  // For example, a SourceVersion of 0, as in a record that was never loaded from a file, gives 3.
  return db.SourceVersion == 1 || db.SourceVersion == 2 ? db.SourceVersion : 3;
}

std::vector<uint8_t> SerializeKdf(const RocketDB& db, int32_t version) {
  if (version != 1 && version != 2)
    version = 3;
  // The interpretation folds AccHi in place; the file keeps what the
  // altimeter sent so that every save and reload gives the same flight.
  const IntSeries& accHi = db.ReceivedAccHi();
  const size_t sampleSize = version == 1 ? kV1SampleSize : kV23SampleSize;
  // 1024 bytes is an estimate for the head and tail. The vector grows if the texts need more.
  ByteWriter out(1024 + accHi.size() * sampleSize);

  // The length 9, then the magic itself.
  out.Int32(static_cast<int32_t>(kMagic.size()));
  out.Bytes(kMagic);
  out.Int32(version);
  if (version == 1) {
    out.Float(db.BaroPadCounts);
    out.Float(db.OneGCounts);
    out.Float(db.MinusOneGCounts);
    out.Float(db.PlusOneGCounts);
    out.Float(db.AccGain);
    out.Float(db.SamplePeriod);
    // Pads the timing block to 16 bytes, as the reader expects.
    out.Float(0.0f);
    out.Float(0.0f);
  } else {
    out.Int32(db.HardwareType);
    out.Int32(db.FirmwareMajor);
    out.Int32(db.FirmwareMinor);
    out.Int32((db.AccSensorType & 0x0F) << 4 | (db.BaroSensorType & 0x0F));
    out.Bytes(db.ConfigImage);
  }
  // Each series gets its own count, but the loop writes accHi.size() samples. A reader relies only
  // on this first count.
  out.Int32(LengthOf(accHi));
  out.Int32(LengthOf(db.AccBaroLo));
  out.Int32(LengthOf(db.BaroHi));
  out.Int32(LengthOf(db.State));
  for (size_t i = 0; i < accHi.size(); ++i) {
    // Channels shorter than AccHi are written as 0 for the missing samples.
    int32_t accBaroLo = ElementOr0(db.AccBaroLo, i);
    int32_t baroHi = ElementOr0(db.BaroHi, i);
    int32_t state = ElementOr0(db.State, i);
    if (version == 1) {
      // The high 8 bits of each 10-bit channel; their low bits already sit
      // in the AccBaroLo byte.
      out.Byte(accHi[i] >> 2);
      // AccBaroLo and State keep only their low 8 bits here, through Byte.
      out.Byte(accBaroLo);
      out.Byte(baroHi >> 2);
      out.Byte(state);
    } else {
      out.Int16(accHi[i]);
      out.Int16(accBaroLo);
      out.Int16(baroHi);
      out.Int16(state);
    }
  }

  out.Int32(db.WeightUnits);
  out.Int32(db.AuxUnits);
  out.Int32(db.PropellantUnits);
  // The fourth word of the units block, unused.
  out.Int32(0);
  out.Float(db.RocketLength);
  out.Float(db.RocketDiameter);
  out.Float(db.RocketWeight);
  out.Float(db.LaunchTemperature);
  out.Float(db.MotorTotalMass);
  out.Float(db.PropellantMass);
  out.Float(db.LaunchPressure);
  // The unused last word of the motor block.
  out.Int32(0);
  out.Text(db.RocketName);
  out.Text(db.LaunchLocation);
  out.Text(db.LaunchDate);
  out.List(db.RocketDescription);
  out.List(db.Comments);
  for (int row = kFirstMotorRow; row < RocketDB::kMotorRowCount; ++row)
    out.List(db.MotorRows[row]);
  return out.Finish();
}

Status SaveKdfFile(const std::string& path, RocketDB& db, int32_t* version,
                   std::vector<std::string>* notCarried) {
  // The version is settled before StoreImportCalibration runs.
  int32_t written = KdfVersionFor(db);
  // An imported flight has no configuration image of its own; the file
  // carries its calibration in one.
  std::vector<std::string> lost;
  if (IsUnsavedImport(db))
    lost = StoreImportCalibration(db);
  Status status = WriteFileAtomically(path, SerializeKdf(db, written));
  // On failure SourceVersion, *version and *notCarried are left as they were.
  if (!status.ok())
    return status;
  db.SourceVersion = written;
  if (version != nullptr)
    *version = written;
  if (notCarried != nullptr)
    *notCarried = std::move(lost);
  return Status::Ok();
}

bool RocketDB::LoadFile(const std::string& fileName) {
  bool accepted = false;
  // The error text is dropped. `accepted` alone answers, and it is true for an unknown version
  // too.
  LoadKdfFile(fileName, *this, &accepted);
  return accepted;
}

int32_t RocketDB::SaveFile(const std::string& fileName) {
  // Returns the version KdfVersionFor chose, whether or not the write succeeded, because the
  // Status from SaveKdfFile is not returned.
  int32_t version = KdfVersionFor(*this);
  SaveKdfFile(fileName, *this, &version);
  return version;
}

} // namespace kavro
