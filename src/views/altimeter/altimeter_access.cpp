/*
 * Resolves the engine through the link getter, shows the engine's refusal box, and strips
 * access-key ampersands from captions.
 */
#include "views/altimeter/altimeter_access.h"

#include "link/altimeter_link.h"
#include "ui/user_dialogs.h"

namespace kavro {

TVORN2* AltimeterAccess::engine() const {
  AltimeterLink* current = link ? link() : nullptr;
  return current == nullptr ? nullptr : &current->engine();
}

void AltimeterAccess::TellRefusal() const {
  dialogs.Tell(QString::fromLatin1(TVORN2::kRefusalText),
               QString::fromLatin1(TVORN2::kRefusalCaption));
}

QString AccessibleCaption(const QString& caption) {
  QString text = caption;
  // A doubled ampersand stands for a literal one, so it is parked as \x01 while single ampersands
  // are removed, then restored: "A&&B" becomes "A&B".
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

} // namespace kavro
