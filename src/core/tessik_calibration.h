#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/rocket_db.h"
#include "core/status.h"

namespace kavro {

// One entry of the Tessik calibration file.
struct TessikCalEntry {
  std::string_view keyword; // as written in a .cal file, lower case
  std::string_view description;
  double value;
};

// Positions of the entries the import and the interpretation use.
enum TessikCalIndex {
  kTessikActualPressure = 1,  // "actbp"
  kTessikAveragePressure = 2, // "avgbp"
  kTessikPressureOffset = 4,  // "offbp"
  kTessikPressureGain = 5,    // "gainbp"
  kTessikGainPerG = 14,       // "do/dg"
  kTessikTransducer = 17,     // "xducer"
};

// The calibration of the older Tessik accelerometer altimeter. One exists for
// the life of the program: the .cal import fills it, the .dat import
// completes it and the Tessik interpretation reads it, so a calibration read
// once serves every later Tessik flight.
class TessikCalTable {
public:
  static constexpr size_t kEntryCount = 18;

  TessikCalTable();

  std::array<TessikCalEntry, kEntryCount> Entries;
  // The pressure transducer in use: 0 for the 5100 type, 1 for the 4100.
  int PressureSensor = 0;
  // SettlePressureSensor derived "gainbp" and "offbp" from the pad's pressure
  // and reading; a file that gives "offbp" again clears it.
  bool PressureModelDerived = false;

  double Value(TessikCalIndex index) const { return Entries[index].value; }
  void SetValue(TessikCalIndex index, double value) { Entries[index].value = value; }

  // Reads the lines of a .cal file into the table; lines that name no entry
  // are ignored.
  void ReadCalText(std::string_view text);

  // Chooses the pressure sensor from "xducer" and, when the file gave no
  // pressure offset, derives gain and offset from the sensor's nominal gain
  // and the pad pressure it was calibrated at.
  void SettlePressureSensor();
};

// Why the table's values cannot give what the Tessik interpretation needs,
// naming the first unusable keyword ("" when they can): an accelerometer
// gain ("do/dg") of 0, or a pressure model without a pressure. Holds before
// and after SettlePressureSensor.
std::string TessikCalibrationProblem(const TessikCalTable& table);

// Altitude in feet of barometric reading `reading` above reference reading
// `reference` (both counts) by the Tessik's own pressure model; +infinity
// when a reading gives no pressure (0 or less).
double TessikBaroAltitude(const TessikCalTable& table, double reading, double reference);

// The Tessik calibration import: reads the .cal text into the table and
// marks the record's TessikCalLoaded, which survives Reset.
void ImportTessikCal(std::string_view text, TessikCalTable& table, RocketDB& db);

// The same from a file. A file that cannot be read resets the record and
// fails with "Cannot open file: PATH".
Status ImportTessikCalFile(const std::string& path, TessikCalTable& table, RocketDB& db);

// The calibration file that goes with a Tessik flight: the flight's name
// with ".cal" (or ".CAL"); "" when there is none.
std::string TessikCalibrationBeside(const std::string& flightPath);

} // namespace kavro
