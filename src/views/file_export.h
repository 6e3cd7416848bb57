#pragma once

#include <string_view>

#include <QString>

#include "core/status.h"

namespace kavro {

class UserDialogs;
struct FileRequest;

// Tells the user that a file was not written: its name, then the reason as
// a sentence.
void TellNotWritten(UserDialogs& dialogs, const QString& path, const Status& status,
                    const QString& caption);

// Exports text the window has formatted. A refusal (formatted not ok) is
// told at once, without asking for a name: there is nothing to save.
// Otherwise the save dialog asks for the name, and the file is replaced
// whole or not at all, so a failed write keeps any file already there and
// tells the user the file and the reason. Returns whether a file was
// written.
bool ExportTextFile(UserDialogs& dialogs, const FileRequest& request, const Status& formatted,
                    std::string_view text);

// The caption of the export messages.
inline constexpr const char* kExportCaption = "Export Data";

} // namespace kavro
