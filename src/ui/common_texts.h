#pragma once

namespace kavro {

// Texts that more than one window shows.

// The printer chosen in Print Setup could not be started (a PDF file that
// cannot be written, a printer gone from the system).
inline constexpr const char* kPrintFailedText =
    "Nothing was printed: the printer could not be started.";
inline constexpr const char* kPrintFailedCaption = "Print";

} // namespace kavro
