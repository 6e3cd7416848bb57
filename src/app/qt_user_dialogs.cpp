/*
 * Implements the UserDialogs interface with Qt's modal dialogs, none of them owned by a window.
 * Message translates MessageIcon and MessageButton values into their QMessageBox counterparts and
 * maps the pressed button back. The open and save dialogs share PrepareFileDialog, which turns a
 * pipe-separated filter string into Qt name filters through QtNameFilters. A cancelled dialog
 * gives an empty string, std::nullopt or false, and Notice shows nothing until SetNoticeShower has
 * been called.
 */
#include "app/qt_user_dialogs.h"
#include "views/window_placement.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStringList>

namespace kavro {

namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
  case MessageIcon::Information:
    return QMessageBox::Information;
  case MessageIcon::Exclamation:
    return QMessageBox::Warning;
  case MessageIcon::Error:
    return QMessageBox::Critical;
  case MessageIcon::Question:
    return QMessageBox::Question;
  case MessageIcon::None:
    break;
  }
  return QMessageBox::NoIcon;
}

// A value that is not one of the four single buttons, such as a combination of flags, falls back
// to Ok.
QMessageBox::StandardButton BoxButton(MessageButton button) {
  switch (button) {
  case kButtonOk:
    return QMessageBox::Ok;
  case kButtonCancel:
    return QMessageBox::Cancel;
  case kButtonYes:
    return QMessageBox::Yes;
  case kButtonNo:
    return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

void PrepareFileDialog(QFileDialog& dialog, const FileRequest& request) {
  // QtNameFilters joins its filters with ";;", so splitting on the same separator gives one dialog
  // entry per filter.
  dialog.setNameFilters(QtNameFilters(request.filter).split(QStringLiteral(";;")));
  QString suffix = request.defaultExtension;
  // QFileDialog takes the suffix without its dot, so ".kdf" is passed on as "kdf".
  if (suffix.startsWith(QLatin1Char('.')))
    suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  dialog.selectFile(request.initialName);
}

} // namespace

QString QtNameFilters(const QString& pairs) {
  const QStringList parts = pairs.split(QLatin1Char('|'));
  QStringList filters;
  // Strips a parenthesised pattern list at the end of a description, so "All Files (*.*)" keeps
  // only "All Files" and the patterns are not named twice.
  static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^)]*\\)\\s*$"));
  // Walks the parts as description and pattern pairs. A last part that has no pattern after it is
  // dropped. For example, "Kavro Data File (*.kdf)|*.kdf|All Files (*.*)|*.*" gives "Kavro Data
  // File (*.kdf);;All Files (*)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    description.remove(trailingPatterns);
    QString patterns = parts[i + 1];
    // On this platform "*.*" would miss files without a dot.
    patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
    // Qt separates patterns with spaces, so "*.csv;*.txt" becomes "*.csv *.txt".
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << QStringLiteral("%1 (%2)").arg(description, patterns);
  }
  return filters.join(QStringLiteral(";;"));
}

MessageButton QtUserDialogs::Message(const MessageRequest& request) {
  QMessageBox box(BoxIcon(request.icon), request.caption, request.text);
  // Buttons are added in this fixed order, whatever order their flags were combined in.
  for (MessageButton button : {kButtonYes, kButtonNo, kButtonOk, kButtonCancel}) {
    if (request.buttons & button)
      box.addButton(BoxButton(button));
  }
  box.setDefaultButton(BoxButton(request.defaultButton));
  switch (box.exec()) {
  case QMessageBox::Yes:
    return kButtonYes;
  case QMessageBox::No:
    return kButtonNo;
  case QMessageBox::Cancel:
    return kButtonCancel;
  // Any other result, Ok included, is reported as kButtonOk.
  default:
    return kButtonOk;
  }
}

QString QtUserDialogs::OpenFile(const FileRequest& request) {
  QFileDialog dialog;
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  PrepareFileDialog(dialog, request);
  // Only the first selected file is returned. A rejected dialog or an empty selection gives an
  // empty string.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  return dialog.selectedFiles().constFirst();
}

QString QtUserDialogs::ChooseFolder(const QString& caption) {
  return QFileDialog::getExistingDirectory(nullptr, caption);
}

QString QtUserDialogs::SaveFile(const FileRequest& request) {
  QFileDialog dialog;
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The overwrite question is switched off only when the request does not ask for it.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
  PrepareFileDialog(dialog, request);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  return dialog.selectedFiles().constFirst();
}

std::optional<QColor> QtUserDialogs::ChooseColour(const QColor& initial) {
  const QColor chosen = QColorDialog::getColor(initial);
  // A cancelled colour dialog returns an invalid colour, which is reported as no choice.
  if (!chosen.isValid())
    return std::nullopt;
  return chosen;
}

bool QtUserDialogs::PrinterSetup(QPrinter& printer) {
  // The print dialog only configures the printer; printing starts elsewhere.
  QPrintDialog dialog(&printer);
  return dialog.exec() == QDialog::Accepted;
}

void QtUserDialogs::Notice(const QString& text) {
  // Until a shower is set, the notice is dropped without being shown.
  if (noticeShower_)
    noticeShower_(text);
}

int QtUserDialogs::ShowModal(QDialog& dialog) {
  // The dialog is moved onto the screen before it runs modally, and its exec result is returned
  // unchanged.
  FitOnScreen(dialog);
  return dialog.exec();
}

} // namespace kavro
