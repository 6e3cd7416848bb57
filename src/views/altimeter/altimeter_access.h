#pragma once

#include <functional>

#include <QString>

namespace kavro {

class AltimeterLink;
class QtAltimeterListener;
class TVORN2;
class UserDialogs;

// What every altimeter window is handed: the listener that brings the
// engine's effects to the GUI thread, the dialogs, and the link. The link
// exists from the main window's first show until it closes; outside that
// time link() gives null and every command is refused.
struct AltimeterAccess {
  QtAltimeterListener& listener;
  UserDialogs& dialogs;
  std::function<AltimeterLink*()> link;

  // The engine, or null when there is no link.
  TVORN2* engine() const;
  // "The Altimeter is not in the correct state. ..." / "Altimeter comm problem".
  void TellRefusal() const;
};

// An accessible name for a control whose caption carries an access key:
// "Chir&P" reads as "ChirP".
QString AccessibleCaption(const QString& caption);

} // namespace kavro
