#pragma once

#include <string>
#include <string_view>

namespace kavro {

// A message box of the import commands: its text and caption.
struct ImportMessage {
  std::string text;
  std::string caption;
};

// The open dialog of an import command: default extension and filter.
struct ImportDialog {
  std::string_view defaultExtension;
  std::string_view filter;
};

inline constexpr ImportDialog kOldCsvDialog{
    ".csv", "Comma Separated Values (*.csv)|*.csv|All Files (*.*)|*.*"};
inline constexpr ImportDialog kPre098Dialog{".kdf",
                                            "Kavro Data File (*.kdf)|*.kdf|All Files (*.*)|*.*"};
inline constexpr ImportDialog kTessikDataDialog{
    ".dat", "Tessik flight data (*.dat)|*.dat|All Files (*.*)|*.*"};
// The calibration dialog keeps the flight file's default extension.
inline constexpr ImportDialog kTessikCalDialog{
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
