/*
 * Implements the scripted UserDialogs, which stands in for the program's dialogs in tests. Each
 * method records a DialogCall in calls, then answers from its own deque through NextAnswer, from a
 * callback, or with a fixed fallback. Messages, MessageLines and Notices only filter calls
 * afterwards, so a test can read back what the program asked and in what order. Standing answers
 * are looked up before anything is recorded, so the messages they answer leave no trace in calls.
 */
#include "app/scripted_dialogs.h"

#include <QDialog>
#include <QStringList>

namespace kavro::test {

namespace {

// The next scripted answer, or the fallback when the script has run out.
template <typename T> T NextAnswer(std::deque<T>& answers, T fallback) {
  // An empty deque gives the fallback and is left as it is. Otherwise answers are used front
  // first: with two scripted buttons, the first two messages get them and a third gets its default
  // button.
  if (answers.empty())
    return fallback;
  T answer = answers.front();
  answers.pop_front();
  return answer;
}

} // namespace

// The lookup is by exact message text. A match returns at once, so the message is not recorded,
// onMessage does not run and messageAnswers keeps its answers.
MessageButton ScriptedDialogs::Message(const MessageRequest& request) {
  if (const auto standing = standingAnswers.find(request.text); standing != standingAnswers.end())
    return standing->second;
  // The fields are, in order: kind, text, caption, icon, buttons, overwritePrompt (always false
  // for a message) and initialName (empty).
  calls.push_back({DialogCall::Message,
                   request.text,
                   request.caption,
                   request.icon,
                   request.buttons,
                   false,
                   {}});
  // The callback runs after the push_back, so it can already find this call in calls.
  if (onMessage)
    onMessage(request);
  return NextAnswer(messageAnswers, request.defaultButton);
}

QString ScriptedDialogs::OpenFile(const FileRequest& request) {
  // OpenFile, SaveFile and ChooseFolder all take from the one fileAnswers deque, so a test scripts
  // their answers in the order the program asks. The filter is stored in text and the default
  // extension in caption.
  calls.push_back({DialogCall::OpenFile, request.filter, request.defaultExtension,
                   MessageIcon::None, 0, request.overwritePrompt, request.initialName});
  return NextAnswer(fileAnswers, QString());
}

QString ScriptedDialogs::SaveFile(const FileRequest& request) {
  calls.push_back({DialogCall::SaveFile, request.filter, request.defaultExtension,
                   MessageIcon::None, 0, request.overwritePrompt, request.initialName});
  return NextAnswer(fileAnswers, QString());
}

QString ScriptedDialogs::ChooseFolder(const QString& caption) {
  calls.push_back({DialogCall::Folder, caption, {}, MessageIcon::None, 0, false, {}});
  return NextAnswer(fileAnswers, QString());
}

std::optional<QColor> ScriptedDialogs::ChooseColour(const QColor& /*initial*/) {
  calls.push_back({DialogCall::Colour, {}, {}, MessageIcon::None, 0, false, {}});
  // This check comes first, so an empty script gives nullopt (cancelled) and never the QColor()
  // fallback.
  if (colourAnswers.empty())
    return std::nullopt;
  return NextAnswer(colourAnswers, QColor());
}

bool ScriptedDialogs::PrinterSetup(QPrinter& printer) {
  calls.push_back({DialogCall::PrinterSetup, {}, {}, MessageIcon::None, 0, false, {}});
  // Without onPrinterSetup the setup counts as cancelled. With it, the callback may change the
  // printer, and the result is always true.
  if (!onPrinterSetup)
    return false;
  onPrinterSetup(printer);
  return true;
}

int ScriptedDialogs::ShowModal(QDialog& dialog) {
  // The dialog's objectName becomes text and its windowTitle becomes caption; the port tests check
  // the caption.
  calls.push_back({DialogCall::Modal,
                   dialog.objectName(),
                   dialog.windowTitle(),
                   MessageIcon::None,
                   0,
                   false,
                   {}});
  // Without onModal the result is 1, the value of QDialog::Accepted.
  return onModal ? onModal(dialog) : 1;
}

void ScriptedDialogs::Notice(const QString& text) {
  // Notices are only recorded. Nothing is answered.
  calls.push_back({DialogCall::Notice, text, {}, MessageIcon::None, 0, false, {}});
}

QStringList ScriptedDialogs::Notices() const {
  QStringList notices;
  for (const DialogCall& call : calls) {
    if (call.kind == DialogCall::Notice)
      notices << call.text;
  }
  return notices;
}

std::vector<DialogCall> ScriptedDialogs::Messages() const {
  std::vector<DialogCall> messages;
  for (const DialogCall& call : calls) {
    if (call.kind == DialogCall::Message)
      messages.push_back(call);
  }
  return messages;
}

QStringList ScriptedDialogs::MessageLines() const {
  QStringList lines;
  // Built from Messages, so messages answered by standingAnswers never appear here.
  for (const DialogCall& call : Messages())
    lines << call.caption + QStringLiteral(": ") + call.text;
  return lines;
}

} // namespace kavro::test
