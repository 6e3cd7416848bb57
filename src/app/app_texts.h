#pragma once

#include <string>
#include <vector>

#include <QString>

#include "link/link_watch.h"
#include "ui/common_texts.h"

namespace kavro {

// Texts the main window shows, as the user sees them.
inline constexpr const char* kApplicationTitle = "Kavro Data Analyzer";
inline constexpr const char* kMainCaption = "Kavro Aerospace VORN Data Analyzer";
inline constexpr const char* kCaptionSeparator = " - ";
inline constexpr int kCaptionNameLimit = 99;

inline constexpr const char* kCsvFilter =
    "Comma Separated Values (*.csv)|*.csv|Text files (*.txt)|*.txt|All Files (*.*)|*.*";

inline constexpr const char* kNoDataText = "There is no data file loaded";
inline constexpr const char* kNoDataCaption = "No Data Loaded";
inline constexpr const char* kBadFormatText =
    "This file is not in the proper format.\nPerhaps you meant to Flight->Import->pre 0.98 Data "
    "File??";
inline constexpr const char* kBadFormatCaption = "Bad File Format";
inline constexpr const char* kLoadWarningsCaption = "Flight File Warnings";
// %1: the file, %2: the reader's warnings, one a line.
inline constexpr const char* kLoadWarningsText =
    "The flight in %1 was read with these warnings:\n%2";
inline constexpr const char* kSaveChangesCaption = "Save Changes";
inline constexpr const char* kSaveUnnamedText = "Save all changes to unnamed file?";
// %1: the file, %2: one "\n- item" per value it cannot hold exactly.
inline constexpr const char* kSavedNotExactlyText =
    "The flight was saved to %1, but the file cannot hold this exactly:%2";
inline constexpr const char* kSavedNotExactlyCaption = "Saved";
inline constexpr const char* kDownloadFailedCaption = "Download Failed";
// %1: why it ended, as the altimeter engine says it.
inline constexpr const char* kDownloadFailedText = "The download did not finish: %1.";

// %1: what the link waited for and what came instead, as a sentence.
inline constexpr const char* kLinkOverrunText = "%1\nSelecting the COM port again reconnects.";

// The file name shown in the caption: the part of the path after its last
// "\" or "/", at most 99 characters.
QString CaptionFileName(const QString& path);
// "Kavro Aerospace VORN Data Analyzer - NAME".
QString CaptionForFile(const QString& path);
QString SaveChangesText(const QString& currentFileName);
// The bad format text, then the reason the file was refused on a line of
// its own.
QString BadFormatText(const std::string& reason);
QString LoadWarningsText(const QString& path, const std::vector<std::string>& warnings);
// The watch's message as a sentence, then how to reconnect.
QString LinkOverrunText(const LinkOverrun& overrun);

} // namespace kavro
