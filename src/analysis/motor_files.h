#pragma once

#include <string>

#include "core/rocket_db.h"
#include "core/status.h"

namespace kavro {

// The thrust curve's exports, byte for byte as the motor analysis window
// writes them. Both need the curve of the current MECO (RunMotorAnalysis
// first) and refuse otherwise.

// "# Time, Thrust" and "0.000, 0.0", then one "%.3f, %.1f" row per sample
// before burn-out, each row carrying the thrust of the sample before it.
Status FormatThrustCsv(const RocketDB& db, std::string& out);
Status WriteThrustCsv(const RocketDB& db, const std::string& path);

// The engine file of the older simulators: a ";" line, the engine line with
// diameter and length 0.0, a zero point, at most 32 thrust points, a closing
// zero point and ";".
Status FormatEngineFile(const RocketDB& db, std::string& out);
Status WriteEngineFile(const RocketDB& db, const std::string& path);

// Why the thrust curve does not belong to the record's MECO; Ok when it does.
Status CheckThrustCurveCurrent(const RocketDB& db);

} // namespace kavro
