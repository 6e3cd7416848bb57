#pragma once

#include <deque>
#include <functional>
#include <map>
#include <vector>

#include <QColor>
#include <QString>

#include "ui/user_dialogs.h"

namespace kavro::test {

// One question the program asked, as it asked it.
struct DialogCall {
  enum Kind { Message, OpenFile, SaveFile, Folder, Colour, PrinterSetup, Modal, Notice } kind;
  QString text;    // message text, or the file filter
  QString caption; // message caption, or the default extension
  MessageIcon icon = MessageIcon::None;
  int buttons = 0;
  bool overwritePrompt = false;
  QString initialName; // of a file dialog
};

// Answers the program's questions from a script and records every call.
// Without a scripted answer a message gets its default button and a file
// or colour dialog is cancelled.
class ScriptedDialogs : public UserDialogs {
public:
  std::deque<MessageButton> messageAnswers;
  // Questions a test is not about, by their text: answered so at once and
  // not recorded.
  std::map<QString, MessageButton> standingAnswers;
  std::deque<QString> fileAnswers;
  std::deque<QColor> colourAnswers;
  std::function<void(QPrinter&)> onPrinterSetup;
  // Runs while a message is open, after it was recorded.
  std::function<void(const MessageRequest&)> onMessage;
  // Plays the user of a modal window (picks, types, presses) and returns its
  // result code; without it every modal window is accepted at once.
  std::function<int(QDialog&)> onModal;
  std::vector<DialogCall> calls;

  MessageButton Message(const MessageRequest& request) override;
  QString OpenFile(const FileRequest& request) override;
  QString SaveFile(const FileRequest& request) override;
  // Answered from fileAnswers too; the caption is recorded as the text.
  QString ChooseFolder(const QString& caption) override;
  std::optional<QColor> ChooseColour(const QColor& initial) override;
  bool PrinterSetup(QPrinter& printer) override;
  int ShowModal(QDialog& dialog) override;
  void Notice(const QString& text) override;

  std::vector<DialogCall> Messages() const;
  // "caption: text" of each message, for compact comparisons.
  QStringList MessageLines() const;
  // The notices, in order.
  QStringList Notices() const;
};

} // namespace kavro::test
