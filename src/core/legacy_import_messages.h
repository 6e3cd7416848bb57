#pragma once

#include <string>
#include <string_view>

#include "core/flight_formats.h"

namespace kavro {

// A message box of the import commands: its text and caption.
struct ImportMessage {
  std::string text;
  std::string caption;
};

// The calibration's open dialog keeps the flight file's default extension
// (the flight formats' dialogs are in flight_formats.h).
inline constexpr OpenDialog kTessikCalDialog{
    ".dat", "Tessik calibration data (*.cal)|*.cal|All Files (*.*)|*.*"};

// A Tessik file that cannot be opened.
ImportMessage CannotOpenFileMessage(const std::string& fileName);
// A Tessik flight file of the wrong size, naming the bytes read.
ImportMessage TessikFileSizeMessage(long long bytesRead);
// A Tessik calibration was read; shows its accelerometer gain ("do/dg").
ImportMessage TessikCalLoadedMessage(double gainPerG);
// A Tessik calibration was read whose values cannot all be used; names the
// unusable keyword (TessikCalibrationProblem).
ImportMessage TessikCalProblemMessage(const std::string& problem);
// A Tessik flight was read before any calibration: the calibration import
// follows at once.
ImportMessage TessikNeedsCalMessage();

} // namespace kavro
