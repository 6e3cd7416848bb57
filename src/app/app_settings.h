#pragma once

#include <cstdint>

#include <QString>

#include "ui/settings.h"

namespace kavro {

// Where the settings file lives: beside the executable, named after it with
// ".INI", or in the user's configuration folder when the executable's folder
// cannot be written (an installed program). A file beside such a program is
// still read first, so that what an administrator put there (PeekPoke)
// holds; the user's own file is read over it.
struct SettingsLocation {
  QString path;
  bool besideExecutable = true;
  // The file beside an executable whose folder cannot be written; empty
  // otherwise.
  QString sharedPath;
};
SettingsLocation DefaultSettingsLocation();

// An integer as the settings file holds it: signed decimal, or hexadecimal
// after "0x" or "$" (taken as 32 bits, so 0xFF00000F is negative); anything
// else gives fallback.
int32_t ParseSettingsInteger(const QString& text, int32_t fallback);

// Reads section "Settings" in the documented key order; a missing or
// unreadable file or key leaves the value of base.
AppSettings ReadSettings(const QString& path, const AppSettings& base = {});
// The shared file first, if any, then the user's file over it.
AppSettings ReadSettings(const SettingsLocation& location);

// Writes every key but "PeekPoke", which only the user writes, keeping the
// file's other keys. Returns "" or why the file could not be written.
QString WriteSettings(const QString& path, const AppSettings& settings);

} // namespace kavro
