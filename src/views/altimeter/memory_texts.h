#pragma once

#include <optional>

#include <QString>

namespace kavro {

class UserDialogs;

// A settings-memory location or value typed into the peek or poke window:
// decimal, or hexadecimal after "$" or "0x", from 0 to 255. Anything else
// is told to the user (what is wrong, under the window's caption) and
// gives nothing, so that nothing is sent.
std::optional<int> ByteFromText(const QString& text, const QString& what, UserDialogs& dialogs,
                                const QString& caption);

} // namespace kavro
