#pragma once

#include <optional>

#include <QColor>
#include <QString>

class QDialog;
class QPrinter;

namespace kavro {

struct OpenDialog;

enum class MessageIcon { None, Information, Exclamation, Error, Question };

// Buttons of a message box; a box offers a combination of them.
enum MessageButton : int { kButtonOk = 1, kButtonCancel = 2, kButtonYes = 4, kButtonNo = 8 };

struct MessageRequest {
  QString text;
  QString caption;
  MessageIcon icon = MessageIcon::None;
  int buttons = kButtonOk;
  MessageButton defaultButton = kButtonOk;
};

// A file dialog. The filter is written as pairs "Description|pattern|..."
// and the default extension with its point (".kdf"), as the commands name
// them.
struct FileRequest {
  QString filter;
  QString defaultExtension;
  QString initialName;
  bool overwritePrompt = false;
};

// The file dialog of a flight format's open dialog (flight_formats.h); a
// save dialog with the overwrite prompt when asked.
FileRequest FileRequestFor(const OpenDialog& dialog, bool overwritePrompt = false);

// Everything a window asks the user goes through this interface, so that
// tests can answer and record every question with its exact text.
class UserDialogs {
public:
  virtual ~UserDialogs() = default;

  // Returns the button pressed.
  virtual MessageButton Message(const MessageRequest& request) = 0;
  // The chosen path; empty when the user cancelled.
  virtual QString OpenFile(const FileRequest& request) = 0;
  virtual QString SaveFile(const FileRequest& request) = 0;
  // An existing folder; empty when the user cancelled.
  virtual QString ChooseFolder(const QString& caption) = 0;
  virtual std::optional<QColor> ChooseColour(const QColor& initial) = 0;
  // The printer set-up dialog; true when the user accepted it.
  virtual bool PrinterSetup(QPrinter& printer) = 0;
  // Shows a window modally and returns its result code.
  virtual int ShowModal(QDialog& dialog) = 0;
  // A short word on what a command did ("Exported 12 rows to a.csv"),
  // shown where it needs no click. Failures stay message boxes.
  virtual void Notice(const QString& text) = 0;

  // Shorthand for a box with one OK button.
  void Tell(const QString& text, const QString& caption, MessageIcon icon = MessageIcon::None) {
    Message({text, caption, icon, kButtonOk, kButtonOk});
  }
};

} // namespace kavro
