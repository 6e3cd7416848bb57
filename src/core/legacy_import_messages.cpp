/*
 * Builds the text and caption of each message box that the Tessik import commands show. Numbers
 * are formatted printf-style through fmt::sprintf.
 */
#include "core/legacy_import_messages.h"

#include <fmt/printf.h>

#include "core/tessik_image.h"

namespace kavro {

ImportMessage CannotOpenFileMessage(const std::string& fileName) {
  return {fmt::sprintf("Cannot open file: %s", fileName), "Error."};
}

ImportMessage TessikFileSizeMessage(long long bytesRead) {
  // fmt::sprintf formats its arguments by their actual type, so the long long values print whole
  // under "%d".
  return {
      fmt::sprintf("I do not unnderstand a data file with %d bytes!\nI was expecting %d bytes.\n",
                   bytesRead, static_cast<long long>(kTessikFileSize)),
      "Error."};
}

ImportMessage TessikCalLoadedMessage(double gainPerG) {
  // "%6.4f" gives four decimals in at least six characters. For example, a gain of 12.5 shows as
  // "12.5000".
  return {fmt::sprintf("Tessik calibration loaded.  Accel gain is %6.4f", gainPerG),
          "File loaded."};
}

ImportMessage TessikCalProblemMessage(const std::string& problem) {
  return {"This calibration cannot be used as it is: " + problem +
              ".\nFlights read with it show only the results its other values allow.",
          "Calibration problem"};
}

ImportMessage TessikNeedsCalMessage() {
  return {"Tessik Data File Loaded.\nYou must now load an Tessik Calibration file.",
          "Tessik File Loaded."};
}

} // namespace kavro
