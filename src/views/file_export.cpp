#include "views/file_export.h"

#include <QFile>

#include "core/file_io.h"
#include "ui/notice_texts.h"
#include "ui/user_dialogs.h"

namespace kavro {
namespace {

// "path: cannot create: No such file or directory" reads as "Cannot
// create: No such file or directory." once the path is named before it.
QString Reason(const QString& path, const Status& status) {
  QString reason = QString::fromStdString(status.error);
  const QString prefix = path + QStringLiteral(": ");
  if (reason.startsWith(prefix))
    reason.remove(0, prefix.size());
  if (!reason.isEmpty())
    reason[0] = reason[0].toUpper();
  if (!reason.endsWith(QLatin1Char('.')))
    reason += QLatin1Char('.');
  return reason;
}

} // namespace

void TellNotWritten(UserDialogs& dialogs, const QString& path, const Status& status,
                    const QString& caption) {
  dialogs.Tell(QStringLiteral("%1 was not written.\n%2").arg(path, Reason(path, status)), caption,
               MessageIcon::Exclamation);
}

bool ExportTextFile(UserDialogs& dialogs, const FileRequest& request, const Status& formatted,
                    std::string_view text) {
  const QString caption = QLatin1String(kExportCaption);
  if (!formatted.ok()) {
    dialogs.Tell(QStringLiteral("Nothing was exported.\n%1").arg(Reason(QString(), formatted)),
                 caption, MessageIcon::Exclamation);
    return false;
  }
  const QString path = dialogs.SaveFile(request);
  if (path.isEmpty())
    return false;
  const Status written = WriteFileAtomically(QFile::encodeName(path).toStdString(), text);
  if (!written.ok()) {
    TellNotWritten(dialogs, path, written, caption);
    return false;
  }
  // A table is told by its rows, below its one header line.
  if (request.defaultExtension == QLatin1String(".csv"))
    dialogs.Notice(ExportedRowsText(DataRows(text), path));
  else
    dialogs.Notice(ExportedFileText(path));
  return true;
}

} // namespace kavro
