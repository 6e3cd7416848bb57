#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kavro {

// One flight profile as the altimeter's settings memory holds it.
struct Profile {
  int32_t SampleRate = 0;
  int32_t ApogeeMode = 0;
  float ApogeeDelay = 0;
  int32_t ApogeeAltitude = 0;
  int32_t ApogeeBaroCounts = 0;
  int32_t MainMode = 0;
  float MainDelay = 0;
  int32_t MainAltitude = 0;
  int32_t MainBaroCounts = 0;
  bool operator==(const Profile&) const = default;
};

inline constexpr int kProfileBytes = 15;
inline constexpr uint8_t kProfile1Base = 0x20;
inline constexpr uint8_t kProfile2Base = 0x30;
inline constexpr uint8_t kTelemetryAddress = 'F';
inline constexpr uint8_t kLatchTimesAddress = 'H';

// Trigger codes of the two pyro channels.
enum TriggerMode : int32_t {
  kLaunch = 0,
  kMeco = 1,
  kApogee = 2,
  kAltitudeDown = 3,
  kAltitudeUp = 4
};

// The fifteen quantities of a profile in the order they are written from the
// profile's base address, before each is cut to the byte that is sent: a
// quantity outside 0..255 is a field that does not fit and its echo is
// always answered "N".
std::array<int32_t, kProfileBytes> ProfileWireQuantities(const Profile& profile);

// 5 ms units of a delay or latch time in seconds, truncated toward zero; a
// time beyond the integer's range stops at its ends and NaN gives 0.
int32_t FiveMsCount(double seconds);
// Whether a delay or latch time fits the two bytes that hold it (0 to about
// 327.67 s); the altimeter answers "N" to any other.
bool FiveMsCountFits(double seconds);
// High and low quantity of a two-byte field (C division: the low part keeps
// the sign of the value).
inline int32_t HighQuantity(int32_t value) {
  return value / 256;
}
inline int32_t LowQuantity(int32_t value) {
  return value % 256;
}

// Seconds of a latch time read from memory; erased memory (0xFFFF) is 0.25 s.
float LatchTimeFromCount(uint16_t count);

// The barometric sensor reading at a pressure altitude in feet (943 at sea
// level, falling as the altitude rises). Defined for every altitude: above
// 145366 ft, where no pressure is left, it is -155, and far below sea level it
// stops at the largest integer.
int32_t BaroCountsForAltitude(int32_t altitudeFeet);

// Whether a profile can hold an altitude: the altitude and its barometric
// counts must each fit two bytes, which holds from 0 ft up to the height where
// the counts fall below zero. The altimeter answers "N" to any other.
bool ProfileAltitudeFits(int32_t altitudeFeet);
inline constexpr int32_t kHighestProfileAltitudeFeet = 45268;

// Sampling rates offered by the configuration window, by list index, and the
// recording time each gives for the 16384 samples the altimeter holds.
inline constexpr std::array<int32_t, 5> kSampleRates = {200, 100, 50, 20, 10};
inline constexpr std::array<const char*, 5> kRecordingTimeTexts = {
    "(82 Seconds)", "(164 Seconds)", "(328 Seconds)", "(820 Seconds)", "(1638 Seconds)"};
// List index of a rate, or -1 for a rate the window does not offer.
int SampleRateIndex(int32_t rate);

// The configuration window's fields as they are typed.
struct Profile1Fields {
  std::string mainAltitude = "800";
  int rateIndex = 0;
};
struct Profile2Fields {
  std::string apogeeDelay = "0.0";
  int apogeeMode = kApogee;
  std::string apogeeAltitude = "1000";
  std::string mainDelay = "0.0";
  int mainMode = kAltitudeDown;
  std::string mainAltitude = "800";
  int rateIndex = 0;
};

// The record WriteProfile is given for each page; texts are read as the
// window reads them (leading number, 0 when there is none).
Profile ProfileFromFields(const Profile1Fields& fields);
Profile ProfileFromFields(const Profile2Fields& fields);

// Text conversions of the configuration window: an optional sign and leading
// decimal digits (0 without digits), and the leading real number (0.0).
int32_t LeadingInteger(const std::string& text);
double LeadingReal(const std::string& text);

// A real number as the window shows it: at most 15 significant digits, no
// trailing zeros ("0.3", "12.5", "0").
std::string RealToText(double value);

// The delay spin buttons: one tenth up, capped to "800.0", or down, floored to
// "0.0".
std::string DelayStepUp(const std::string& text);
std::string DelayStepDown(const std::string& text);

} // namespace kavro
