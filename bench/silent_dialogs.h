#pragma once

#include <optional>

#include <QColor>
#include <QString>

#include "ui/user_dialogs.h"

// Answers every question of the program with its default and shows nothing,
// so a benchmark runs without a person.
class SilentDialogs : public kavro::UserDialogs {
public:
  kavro::MessageButton Message(const kavro::MessageRequest& request) override {
    return request.defaultButton;
  }
  QString OpenFile(const kavro::FileRequest&) override { return {}; }
  QString SaveFile(const kavro::FileRequest&) override { return {}; }
  QString ChooseFolder(const QString&) override { return {}; }
  std::optional<QColor> ChooseColour(const QColor&) override { return std::nullopt; }
  bool PrinterSetup(QPrinter&) override { return false; }
  int ShowModal(QDialog&) override { return 0; }
  void Notice(const QString&) override {}
};
