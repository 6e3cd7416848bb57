/*
 * Formats a loaded record as plain text, one labelled row per line through Table. The file, sample
 * and calibration rows always appear. A record with an interpret problem ends after them, and
 * barometric figures read "unavailable" when the barometer is unavailable.
 */
#include "core/flight_summary.h"

#include <fmt/format.h>

#include "core/interpretation.h"
#include "core/units.h"

namespace kavro {
namespace {

// Feet per second squared in one G, as the graph and the export convert.

class Table {
public:
  template <typename... Args>
  void Row(const char* label, fmt::format_string<Args...> format, Args&&... args) {
    // Labels are padded to 18 columns so the values line up.
    fmt::format_to(std::back_inserter(text_), "{:<18} ", label);
    fmt::format_to(std::back_inserter(text_), format, std::forward<Args>(args)...);
    text_ += '\n';
  }
  std::string Take() { return std::move(text_); }

private:
  std::string text_;
};

std::string EventAt(const RocketDB& db, int32_t index) {
  // Index 0 stands for an event not found. Otherwise, index 250 at 0.004 s per sample gives
  // "sample 250, 1.000 s".
  if (index == 0)
    return "not found";
  return fmt::format("sample {}, {:.3f} s", index, index * static_cast<double>(db.SamplePeriod));
}

} // namespace

std::string FlightSummary(const RocketDB& db, const std::string& fileName) {
  Table t;
  t.Row("File", "{} (version {})", fileName, db.SourceVersion);
  // Version 1 sources get no altimeter row.
  if (db.SourceVersion != 1)
    t.Row("Altimeter", "hardware {}, firmware {}.{}, sensors {}/{}", db.HardwareType,
          db.FirmwareMajor, db.FirmwareMinor, db.AccSensorType, db.BaroSensorType);
  // A period of zero or less shows a rate of 0 instead of dividing by it.
  double rate = db.SamplePeriod > 0 ? 1.0 / db.SamplePeriod : 0.0;
  t.Row("Samples", "{} recorded, {} after the start-up burst", db.ReceivedAccHi().size(),
        db.SampleCount);
  t.Row("Sample period", "{:.4f} s ({:.0f} per second)", db.SamplePeriod, rate);
  t.Row("Calibration", "1 G {:.1f} counts, gain {:.1f} counts/G, pad {:.0f} counts", db.OneGCounts,
        db.AccGain, db.BaroPadCounts);
  if (!db.InterpretProblem.empty()) {
    t.Row("Not interpreted", "{}", db.InterpretProblem);
    // No derived figures follow for a flight that could not be interpreted.
    return t.Take();
  }
  if (!db.InterpretNotice.empty())
    t.Row("Note", "{}", db.InterpretNotice);
  if (const std::string note = BarometricNote(db); !note.empty())
    t.Row("Barometer", "{}", note);
  // Without a barometric altitude its figures would read as 0 ft.
  const bool baro = db.BaroUnavailable.empty();
  if (baro)
    t.Row("Max altitude", "{:.1f} ft at {:.3f} s (barometric)", db.MaxBaroAltitude,
          db.MaxBaroAltitudeTime);
  else
    t.Row("Max altitude", "unavailable (barometric)");
  t.Row("Inertial apogee", "{:.1f} ft at {:.3f} s", db.InertialApogeeAltitude,
        db.InertialApogeeTime);
  t.Row("Max velocity", "{:.1f} ft/s at {:.3f} s", db.MaxVelocity, db.MaxVelocityTime);
  t.Row("Max acceleration", "{:.1f} ft/s/s ({:.1f} G) at {:.3f} s", db.MaxAccel,
        db.MaxAccel / kDisplayFtS2PerG, db.MaxAccelTime);
  t.Row("Burn-out (MECO)", "sample {}, {:.3f} s", db.MecoIndex, db.MecoTime);
  t.Row("Apogee (inertial)", "{}", EventAt(db, db.ApogeeIndex));
  t.Row("Apogee detected", "{}", EventAt(db, db.ApogeeDetectIndex));
  // The deployment altitude is added only when the event was found and the barometer is available.
  t.Row("Drogue deployment", "{}{}", EventAt(db, db.DrogueIndex),
        db.DrogueIndex && baro ? fmt::format(", {:.1f} ft", db.DrogueDeployAltitude) : "");
  t.Row("Main deployment", "{}{}", EventAt(db, db.MainIndex),
        db.MainIndex && baro ? fmt::format(", {:.1f} ft", db.MainDeployAltitude) : "");
  t.Row("Landing", "{}", EventAt(db, db.LandingIndex));
  if (baro)
    t.Row("Descent rates", "drogue {:.1f} ft/s, main {:.1f} ft/s", db.DrogueDescentRate,
          db.MainDescentRate);
  else
    t.Row("Descent rates", "unavailable (barometric)");
  // Only a named rocket gets a row.
  if (!db.RocketName.empty())
    t.Row("Rocket", "{}", db.RocketName);
  return t.Take();
}

} // namespace kavro
