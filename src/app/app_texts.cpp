/*
 * Fills the main window's caption and message templates from the header's constants with file
 * names, reasons and warnings.
 */
#include "app/app_texts.h"

#include <QStringList>

namespace kavro {

QString CaptionFileName(const QString& path) {
  // Names typed the Windows way keep their backslashes on this platform.
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf('/'));
  return path.mid(cut + 1).left(kCaptionNameLimit);
}

QString CaptionForFile(const QString& path) {
  return QLatin1String(kMainCaption) + QLatin1String(kCaptionSeparator) + CaptionFileName(path);
}

QString SaveChangesText(const QString& currentFileName) {
  if (currentFileName.isEmpty())
    return QLatin1String(kSaveUnnamedText);
  return QStringLiteral("Save changes to ") + currentFileName + QLatin1Char('?');
}

QString BadFormatText(const std::string& reason) {
  return QLatin1String(kBadFormatText) + QLatin1Char('\n') + QString::fromStdString(reason);
}

QString LoadWarningsText(const QString& path, const std::vector<std::string>& warnings) {
  QStringList lines;
  for (const std::string& warning : warnings)
    lines << QString::fromStdString(warning);
  // An empty warning list leaves %2 empty.
  return QLatin1String(kLoadWarningsText).arg(path, lines.join(QLatin1Char('\n')));
}

QString LinkOverrunText(const LinkOverrun& overrun) {
  QString sentence = QString::fromStdString(overrun.Message());
  // The first letter is raised and a full stop added unless the message ends in "?", so "waited
  // for data" becomes "Waited for data.".
  if (!sentence.isEmpty())
    sentence[0] = sentence[0].toUpper();
  if (!sentence.endsWith(QLatin1Char('?')))
    sentence += QLatin1Char('.');
  return QLatin1String(kLinkOverrunText).arg(sentence);
}

} // namespace kavro
