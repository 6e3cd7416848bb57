// The Import menu: older flight files and the Tessik altimeter's files.
#include <vector>

#include "app/app_texts.h"
#include "app/main_window.h"
#include "app/user_dialogs.h"
#include "core/file_io.h"
#include "core/legacy_import.h"
#include "core/legacy_import_messages.h"
#include "core/tessik_import.h"
#include "views/chart_form.h"

namespace kavro {

namespace {

FileRequest ImportRequest(const ImportDialog& dialog) {
  return {QString::fromLatin1(dialog.filter.data(), static_cast<qsizetype>(dialog.filter.size())),
          QString::fromLatin1(dialog.defaultExtension.data(),
                              static_cast<qsizetype>(dialog.defaultExtension.size())),
          QString(), false};
}

void Show(UserDialogs& dialogs, const ImportMessage& message) {
  dialogs.Tell(QString::fromStdString(message.text), QString::fromStdString(message.caption));
}

bool ReadFile(const QString& path, std::vector<uint8_t>& bytes) {
  return ReadWholeFile(path.toStdString(), bytes).ok();
}

} // namespace

// These imports take the graph down first: it would otherwise keep showing
// curves of the flight being replaced.
void TForm1::HideFlightGraph() {
  findChild<TChartForm*>()->hide();
}

void TForm1::ShowImportedTitle(const QString& path) {
  setWindowTitle(CaptionForFile(path));
}

// The older formats show no message when they load. A file they refuse is
// tried on a scratch record first, so the held flight survives it, and the
// reason is shown: a silent refusal leaves the user guessing.
void TForm1::ImportLegacyFlight(const ImportDialog& dialog, LegacyImporter importer) {
  const QString path = dialogs_.OpenFile(ImportRequest(dialog));
  if (path.isEmpty())
    return;
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes))
    return;
  RocketDB scratch;
  const ImportResult tried = importer(bytes, scratch);
  if (!tried.ok()) {
    dialogs_.Tell(path + QStringLiteral(": ") + QString::fromStdString(tried.error),
                  QStringLiteral("Import Error"), MessageIcon::Exclamation);
    return;
  }
  RocketDB& db = context_.db();
  importer(bytes, db);
  ShowImportedTitle(path);
  db.Interpret();
  UpdateStatsPanel();
}

void TForm1::OldStyleDataFile1Click() {
  ImportLegacyFlight(kOldCsvDialog, ImportOldCsv);
}

void TForm1::DataOnly1Click() {
  HideFlightGraph();
  ImportLegacyFlight(kPre098Dialog, ImportPre098);
}

void TForm1::TessikcalFile1Click() {
  const QString path = dialogs_.OpenFile(ImportRequest(kTessikCalDialog));
  if (path.isEmpty())
    return;
  TessikCalTable& table = context_.tessikCal();
  const Status status = ImportTessikCalFile(path.toStdString(), table, context_.db());
  if (!status.ok()) {
    Show(dialogs_, CannotOpenFileMessage(path.toStdString()));
    return;
  }
  Show(dialogs_, TessikCalLoadedMessage(table.Value(kTessikGainPerG)));
}

void TForm1::TessikDataFile1Click() {
  HideFlightGraph();
  const QString path = dialogs_.OpenFile(ImportRequest(kTessikDataDialog));
  if (path.isEmpty())
    return;
  // As with the older formats, the held flight stays until the file is known
  // to be a Tessik image: the core tries it on a scratch record first, and
  // refuses any size but the image's, longer files too.
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes)) {
    Show(dialogs_, CannotOpenFileMessage(path.toStdString()));
    return;
  }
  RocketDB scratch;
  if (!LoadTessikImage(bytes, scratch).ok()) {
    Show(dialogs_, TessikFileSizeMessage(static_cast<long long>(bytes.size())));
    return;
  }
  RocketDB& db = context_.db();
  LoadTessikImage(bytes, db);
  ShowImportedTitle(path);
  if (NeedsTessikCalibration(db)) {
    Show(dialogs_, TessikNeedsCalMessage());
    TessikcalFile1Click();
  }
  CompleteTessikImport(db, context_.tessikCal());
  UpdateStatsPanel();
}

} // namespace kavro
