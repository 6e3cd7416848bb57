/*
 * Turns text typed into the memory windows into a byte value. A text that is not an integer, or an
 * integer outside 0 to 255, is reported to the user under the given caption and gives nullopt.
 */
#include "views/altimeter/memory_texts.h"

#include "core/integer_text.h"
#include "ui/user_dialogs.h"

namespace kavro {

std::optional<int> ByteFromText(const QString& text, const QString& what, UserDialogs& dialogs,
                                const QString& caption) {
  const std::string typed = text.toStdString();
  const std::optional<int32_t> value = IntegerFromText(typed);
  if (!value) {
    dialogs.Tell(QString::fromStdString(NotAnIntegerText(typed)), caption,
                 MessageIcon::Exclamation);
    return std::nullopt;
  }
  // The range is checked only after the text has parsed as an integer. For example, "300" typed as
  // the Location is told as "Location 300 does not fit a byte", and "-1" is refused the same way.
  if (*value < 0 || *value > 0xFF) {
    dialogs.Tell(QStringLiteral("%1 %2 does not fit a byte: it takes 0 to 255 ($00 to $FF).")
                     .arg(what)
                     .arg(*value),
                 caption, MessageIcon::Exclamation);
    return std::nullopt;
  }
  return *value;
}

} // namespace kavro
