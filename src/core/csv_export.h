#pragma once

#include <array>
#include <string>

#include "core/rocket_db.h"
#include "core/status.h"

namespace kavro {

// Raw data file: "MET,Acc(HI),Acc/Baro(LO),Baro(HI),State" and one line per
// AccHi element.
std::string FormatRawCsv(const RocketDB& db);
Status WriteRawCsv(const RocketDB& db, const std::string& path);

// Choices of the interpreted export, as the export dialog keeps them.
struct InterpretedExportOptions {
  enum Column { Met, Acc, Vel, IAlt, PAlt, ColumnCount };
  std::array<bool, ColumnCount> columns{true, true, true, true, true};
  // Index of each column's unit choice (0 is the first item):
  // MET: Seconds, Index #; Acc: Gs, ft/sec^2, m/sec^2; Vel: ft/sec, m/sec;
  // iAlt and pAlt: Feet, Meters. An index outside these gives the first item.
  std::array<int, ColumnCount> units{0, 0, 0, 0, 0};
  std::string delimiter = ",";
  float startTime = 0;
  float endTime = 0;
};

// Options as the dialog sets them when shown: all columns, first units,
// comma, from 0 to SampleCount x SamplePeriod.
InterpretedExportOptions DefaultExportOptions(const RocketDB& db);

std::string FormatInterpretedCsv(const RocketDB& db, const InterpretedExportOptions& options);
Status WriteInterpretedCsv(const RocketDB& db, const InterpretedExportOptions& options,
                           const std::string& path);

} // namespace kavro
