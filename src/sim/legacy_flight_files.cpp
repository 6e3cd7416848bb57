/*
 * Writes generated flights in two older formats, each time forcing fileVersion 0, running
 * GenerateFlight into a fresh RocketDB and returning the flight's truth beside the bytes.
 * GenerateOldCsvFlight also replaces the rate, the gain and the 1 G reading before generating,
 * then prints a decimal header line and one lowercase hex line per sample. GeneratePre098Flight
 * keeps the plan's rate and gain and writes little-endian floats: eight calibration words, then a
 * fixed count of four-value samples, padded with the last sample.
 */
#include "sim/legacy_flight_files.h"

#include <bit>
#include <cmath>

#include <fmt/format.h>

namespace kavro::sim {
namespace {

constexpr int kOldCsvRate = 200;
constexpr double kOldCsvGain = 15;
constexpr int kFileSampleCount = RocketDB::kMaxSampleCount;

// The float's bit pattern is written least significant byte first whatever the host's byte order,
// four bytes per call.
void PutFloat(std::vector<uint8_t>& out, float value) {
  const auto word = std::bit_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<uint8_t>(word >> shift));
}

// Sample i of a series, or its last when the recording is shorter.
int32_t SampleOrLast(const IntSeries& series, size_t i) {
  // An empty series reads 0; past its end the index is clamped, so a 1000-sample series read at i
  // = 5000 gives series[999].
  if (series.empty())
    return 0;
  return series[std::min(i, series.size() - 1)];
}

// The readings the altimeter settled on at start-up: the first barometric
// record carries no noise.
int32_t PadBaroCounts(const RocketDB& db) {
  return db.BaroHi.empty() ? 0 : db.BaroHi.front();
}

} // namespace

LegacyFlightFile GenerateOldCsvFlight(FlightPlan plan) {
  plan.sampleRate = kOldCsvRate;
  plan.accGainCountsPerG = kOldCsvGain;
  // Rounding before GenerateFlight makes the truth and the header's lround agree on the same whole
  // count.
  plan.oneGCounts = std::round(plan.oneGCounts);
  // A download from newer firmware reads its barometer with the same
  // sensor as an imported flight.
  plan.fileVersion = 0;
  RocketDB db;
  LegacyFlightFile file;
  file.truth = GenerateFlight(plan, db);
  std::string text = fmt::format("{},{}\n", PadBaroCounts(db), std::lround(plan.oneGCounts));
  // AccBaroLo, BaroHi and State are read with AccHi's index, so each must be at least as long as
  // AccHi.
  for (size_t i = 0; i < db.AccHi.size(); ++i)
    text += fmt::format("{:x},{:x},{:x},{:x}\n", db.AccHi[i], db.AccBaroLo[i], db.BaroHi[i],
                        db.State[i]);
  file.bytes.assign(text.begin(), text.end());
  return file;
}

LegacyFlightFile GeneratePre098Flight(FlightPlan plan) {
  plan.fileVersion = 0;
  RocketDB db;
  LegacyFlightFile file;
  file.truth = GenerateFlight(plan, db);
  std::vector<uint8_t>& out = file.bytes;
  // Thirty-two header bytes (eight floats), then sixteen bytes (four floats) per sample.
  out.reserve(32 + 16 * kFileSampleCount);
  const double gain = plan.accGainCountsPerG;
  PutFloat(out, static_cast<float>(PadBaroCounts(db)));
  PutFloat(out, static_cast<float>(plan.oneGCounts));
  // The readings one gain below and above the 1 G reading come next, then the gain and the sample
  // period: 500 counts at 18 counts per G gives 482 and 518, and 100 samples/s gives 0.01.
  PutFloat(out, static_cast<float>(plan.oneGCounts - gain));
  PutFloat(out, static_cast<float>(plan.oneGCounts + gain));
  PutFloat(out, static_cast<float>(gain));
  PutFloat(out, static_cast<float>(1.0 / plan.sampleRate));
  // Two zero words fill the header out to eight floats.
  PutFloat(out, 0.0f);
  PutFloat(out, 0.0f);
  for (size_t i = 0; i < static_cast<size_t>(kFileSampleCount); ++i) {
    PutFloat(out, static_cast<float>(SampleOrLast(db.AccHi, i)));
    PutFloat(out, static_cast<float>(SampleOrLast(db.AccBaroLo, i)));
    PutFloat(out, static_cast<float>(SampleOrLast(db.BaroHi, i)));
    PutFloat(out, static_cast<float>(SampleOrLast(db.State, i)));
  }
  return file;
}

} // namespace kavro::sim
