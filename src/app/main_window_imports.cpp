// The Import menu: older flight files and the Tessik altimeter's files.
#include <string_view>
#include <vector>

#include "app/app_texts.h"
#include "app/main_window.h"
#include "core/file_io.h"
#include "core/flight_loader.h"
#include "core/legacy_import.h"
#include "core/legacy_import_messages.h"
#include "core/tessik_import.h"
#include "ui/user_dialogs.h"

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

void TForm1::TellImportRefused(const QString& path, const std::string& reason) {
  dialogs_.Tell(path + QStringLiteral(": ") + QString::fromStdString(reason),
                QStringLiteral("Import Error"), MessageIcon::Exclamation);
}

void TForm1::HoldImportedFlight(std::unique_ptr<RocketDB> record) {
  // Save must never write an imported flight over the file held before it.
  setWindowTitle(QLatin1String(kMainCaption));
  context_.document().Replace(std::move(record), FlightOrigin::Import, QString());
}

// The older formats show no message when they load. A file they refuse
// leaves the held flight as it was, and the reason is shown: a silent
// refusal leaves the user guessing.
void TForm1::ImportLegacyFlight(const ImportDialog& dialog, FlightFormat format) {
  const QString path = dialogs_.OpenFile(ImportRequest(dialog));
  if (path.isEmpty())
    return;
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes))
    return;
  FlightLoad load = LoadFlight(bytes, format, {nullptr, &context_.db()});
  if (!load.ok()) {
    TellImportRefused(path, load.error);
    return;
  }
  if (!MayReplaceHeldFlight())
    return;
  HoldImportedFlight(std::move(load.record));
  context_.logbook().Record(context_.db(), format, bytes, path, logbook::Arrival::Imported);
}

void TForm1::OldStyleDataFile1Click() {
  ImportLegacyFlight(kOldCsvDialog, FlightFormat::OldCsv);
}

void TForm1::DataOnly1Click() {
  ImportLegacyFlight(kPre098Dialog, FlightFormat::Pre098);
}

void TForm1::TessikcalFile1Click() {
  const QString path = dialogs_.OpenFile(ImportRequest(kTessikCalDialog));
  if (path.isEmpty())
    return;
  // A calibration file that cannot be read changes nothing: the held
  // flight stays.
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes)) {
    Show(dialogs_, CannotOpenFileMessage(path.toStdString()));
    return;
  }
  TessikCalTable& table = context_.tessikCal();
  ImportTessikCal(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                  table, context_.db());
  Show(dialogs_, TessikCalLoadedMessage(table.Value(kTessikGainPerG)));
  if (const std::string problem = TessikCalibrationProblem(table); !problem.empty())
    Show(dialogs_, TessikCalProblemMessage(problem));
}

void TForm1::TessikDataFile1Click() {
  const QString path = dialogs_.OpenFile(ImportRequest(kTessikDataDialog));
  if (path.isEmpty())
    return;
  // The held flight stays until the file is known to be a Tessik image.
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes)) {
    Show(dialogs_, CannotOpenFileMessage(path.toStdString()));
    return;
  }
  if (bytes.size() < kTessikFileSize) {
    Show(dialogs_, TessikFileSizeMessage(static_cast<long long>(bytes.size())));
    return;
  }
  if (!MayReplaceHeldFlight())
    return;
  if (NeedsTessikCalibration(context_.db())) {
    Show(dialogs_, TessikNeedsCalMessage());
    TessikcalFile1Click();
  }
  FlightLoad load =
      LoadFlight(bytes, FlightFormat::Tessik, {&context_.tessikCal(), &context_.db()});
  // A flight that cannot be built keeps the held one and its caption.
  if (!load.ok()) {
    TellImportRefused(path, load.error);
    return;
  }
  HoldImportedFlight(std::move(load.record));
  context_.logbook().Record(context_.db(), FlightFormat::Tessik, bytes, path,
                            logbook::Arrival::Imported);
}

} // namespace kavro
