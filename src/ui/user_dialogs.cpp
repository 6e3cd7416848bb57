/*
 * Builds a file-dialog request from a flight format's open dialog, copying its filter and
 * extension as Latin-1 text and leaving the initial name empty.
 */
#include "ui/user_dialogs.h"

#include "core/flight_formats.h"

namespace kavro {

FileRequest FileRequestFor(const OpenDialog& dialog, bool overwritePrompt) {
  const auto text = [](std::string_view part) {
    return QString::fromLatin1(part.data(), static_cast<qsizetype>(part.size()));
  };
  return {text(dialog.filter), text(dialog.defaultExtension), QString(), overwritePrompt};
}

} // namespace kavro
