/*
 * Builds a flight's JSON. FlightToJson puts the record's header, calibration, interpreted results
 * and user-entered texts into a FloatJson object. WriteFlightJson prints that object indented by
 * two spaces, and it can follow it with a "Series" object holding seven sample series. The series
 * never enter the JSON object: they are appended as text in the same layout and written out one at
 * a time. Text fields pass through ToUtf8 first, and the optional problem, notice and baro fields
 * appear only when set.
 */
#include "cli/flight_json.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "cli/json_float.h"

namespace kavro::cli {
namespace {

FloatJson Lines(const StringList& lines) {
  FloatJson list = FloatJson::array();
  for (const auto& line : lines)
    list.push_back(line);
  return list;
}

// Field texts are 8-bit characters of the system's code page; JSON needs
// UTF-8, so bytes above 0x7F are taken as Latin-1.
std::string ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // A Latin-1 byte from 0x80 to 0xFF needs two UTF-8 bytes: its top two bits go in a 110xxxxx
      // lead byte and its low six in a 10xxxxxx byte. For example, 0xE9 becomes 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

FloatJson TextLines(const StringList& lines) {
  StringList converted;
  for (const auto& line : lines)
    converted.push_back(ToUtf8(line));
  return Lines(converted);
}

// One series as the value of a key in the "Series" object, laid out as the
// library's two-space indentation would, its numbers as the library prints
// them (null for what JSON cannot hold), so that streamed series read the
// same as the fields.
void AppendSeries(std::string& out, std::string_view name, const FloatSeries& series,
                  JsonFloatAppender& numbers) {
  out += "    \"";
  out += name;
  out += "\": ";
  // An empty series is written as [] on the key's own line.
  if (series.empty()) {
    out += "[]";
    return;
  }
  out += "[\n";
  for (size_t i = 0; i < series.size(); ++i) {
    // Each number goes on its own line, six spaces in, with a comma ending every line but the
    // last, so the closing bracket sits four spaces in like the key.
    out += i == 0 ? "      " : ",\n      ";
    if (std::isfinite(series[i]))
      numbers.Append(out, series[i]);
    else
      out += "null";
  }
  out += "\n    ]";
}

} // namespace

FloatJson FlightToJson(const RocketDB& db) {
  FloatJson j;
  j["SourceVersion"] = db.SourceVersion;
  j["DataLoaded"] = db.DataLoaded != 0;
  j["HardwareType"] = db.HardwareType;
  j["FirmwareMajor"] = db.FirmwareMajor;
  j["FirmwareMinor"] = db.FirmwareMinor;
  j["AccSensorType"] = db.AccSensorType;
  j["BaroSensorType"] = db.BaroSensorType;

  j["BaroPadCounts"] = db.BaroPadCounts;
  j["OneGCounts"] = db.OneGCounts;
  j["MinusOneGCounts"] = db.MinusOneGCounts;
  j["PlusOneGCounts"] = db.PlusOneGCounts;
  j["ZeroGCounts"] = db.ZeroGCounts;
  j["AccGain"] = db.AccGain;
  j["SamplePeriod"] = db.SamplePeriod;
  // RawSampleCount counts the ReceivedAccHi buffer and sits beside SampleCount.
  j["RawSampleCount"] = db.ReceivedAccHi().size();

  j["SampleCount"] = db.SampleCount;
  j["MecoIndex"] = db.MecoIndex;
  j["ApogeeIndex"] = db.ApogeeIndex;
  j["ApogeeDetectIndex"] = db.ApogeeDetectIndex;
  j["DrogueIndex"] = db.DrogueIndex;
  j["MainIndex"] = db.MainIndex;
  j["LandingIndex"] = db.LandingIndex;
  j["DrogueDeployAltitude"] = db.DrogueDeployAltitude;
  j["MainDeployAltitude"] = db.MainDeployAltitude;
  j["DrogueDescentRate"] = db.DrogueDescentRate;
  j["MainDescentRate"] = db.MainDescentRate;
  j["MecoTime"] = db.MecoTime;
  j["MaxAccelG"] = db.MaxAccelG;
  j["MaxAccelGTime"] = db.MaxAccelGTime;
  j["MaxAccel"] = db.MaxAccel;
  j["MaxAccelTime"] = db.MaxAccelTime;
  j["MaxVelocity"] = db.MaxVelocity;
  j["MaxVelocityTime"] = db.MaxVelocityTime;
  j["MaxBaroAltitude"] = db.MaxBaroAltitude;
  j["MaxBaroAltitudeTime"] = db.MaxBaroAltitudeTime;
  j["InertialApogeeAltitude"] = db.InertialApogeeAltitude;
  j["InertialApogeeTime"] = db.InertialApogeeTime;
  // These four keys are left out when empty or zero, so a reader should treat a missing key as
  // nothing to report.
  if (!db.InterpretProblem.empty())
    j["InterpretProblem"] = db.InterpretProblem;
  if (!db.InterpretNotice.empty())
    j["InterpretNotice"] = db.InterpretNotice;
  if (!db.BaroUnavailable.empty())
    j["BaroUnavailable"] = db.BaroUnavailable;
  if (db.HeldBaroSamples != 0)
    j["HeldBaroSamples"] = db.HeldBaroSamples;

  j["RocketName"] = ToUtf8(db.RocketName);
  j["LaunchLocation"] = ToUtf8(db.LaunchLocation);
  j["LaunchDate"] = ToUtf8(db.LaunchDate);
  j["RocketLength"] = db.RocketLength;
  j["RocketDiameter"] = db.RocketDiameter;
  j["RocketWeight"] = db.RocketWeight;
  j["LaunchTemperature"] = db.LaunchTemperature;
  j["MotorTotalMass"] = db.MotorTotalMass;
  j["PropellantMass"] = db.PropellantMass;
  j["LaunchPressure"] = db.LaunchPressure;
  j["RocketDescription"] = TextLines(db.RocketDescription);
  FloatJson rows = FloatJson::array();
  // Row 0 of MotorRows is skipped and rows 1 to kMotorRowCount-1 are written, so the array has one
  // entry fewer than kMotorRowCount.
  for (int row = 1; row < RocketDB::kMotorRowCount; ++row)
    rows.push_back(TextLines(db.MotorRows[static_cast<size_t>(row)]));
  j["MotorRows"] = rows;
  j["Comments"] = TextLines(db.Comments);
  j["WeightUnits"] = db.WeightUnits;
  j["AuxUnits"] = db.AuxUnits;
  j["PropellantUnits"] = db.PropellantUnits;

  return j;
}

void WriteFlightJson(std::ostream& out, const RocketDB& db, bool withSeries) {
  WriteFlightJson(out, FlightToJson(db), db, withSeries);
}

void WriteFlightJson(std::ostream& out, const FloatJson& fields, const RocketDB& db,
                     bool withSeries) {
  // dump(2) ends with "\n}" and no trailing newline, which is why the path without series adds
  // one.
  std::string text = fields.dump(2);
  if (!withSeries) {
    text += '\n';
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return;
  }
  // The fields object is never empty: the series join it after its last
  // field, before the closing "\n}".
  text.resize(text.size() - 2);
  text += ",\n  \"Series\": {\n";
  const std::pair<std::string_view, const FloatSeries&> series[] = {
      {"Acceleration", db.Acceleration},
      {"AccelerationSmoothed", db.AccelerationSmoothed},
      {"Velocity", db.Velocity},
      {"InertialAltitude", db.InertialAltitude},
      {"BaroSeries", db.BaroSeries},
      {"BaroAltitude", db.BaroAltitude},
      {"BaroAltitudeSmoothed", db.BaroAltitudeSmoothed},
  };
  JsonFloatAppender numbers;
  // One series at a time goes out, so the buffer never holds more than one.
  for (size_t i = 0; i < std::size(series); ++i) {
    // Reserves about 20 bytes per sample, the room one number line takes, so appending rarely
    // reallocates.
    text.reserve(text.size() + series[i].second.size() * 20); // "      -1234.5678,\n"
    AppendSeries(text, series[i].first, series[i].second, numbers);
    // After the last series, the Series object and the outer object are closed, and a final
    // newline matches the one the path without series writes.
    text += i + 1 < std::size(series) ? ",\n" : "\n  }\n}\n";
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // clear() keeps the capacity, so the next series reuses the same buffer.
    text.clear();
  }
}

} // namespace kavro::cli
