#pragma once

#include <functional>

#include "ui/user_dialogs.h"

namespace kavro {

// The production dialogs: Qt's message boxes, file, colour and printer
// dialogs. Message boxes have no owner window.
class QtUserDialogs : public UserDialogs {
public:
  MessageButton Message(const MessageRequest& request) override;
  QString OpenFile(const FileRequest& request) override;
  QString SaveFile(const FileRequest& request) override;
  QString ChooseFolder(const QString& caption) override;
  std::optional<QColor> ChooseColour(const QColor& initial) override;
  bool PrinterSetup(QPrinter& printer) override;
  int ShowModal(QDialog& dialog) override;
  void Notice(const QString& text) override;

  // Where notices go: the main window's status bar once it stands.
  void SetNoticeShower(std::function<void(const QString&)> shower) {
    noticeShower_ = std::move(shower);
  }

private:
  std::function<void(const QString&)> noticeShower_;
};

// "Kavro Data File (*.kdf)|*.kdf|All Files (*.*)|*.*" as a Qt name filter
// list "Kavro Data File (*.kdf);;All Files (*.*)"; the description already
// names the patterns, so the pattern parts are dropped.
QString QtNameFilters(const QString& pairs);

} // namespace kavro
