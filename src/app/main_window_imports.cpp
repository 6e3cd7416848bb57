// The Import menu: older flight files and the Tessik altimeter's files.
#include <string_view>
#include <vector>

#include "app/app_texts.h"
#include "app/main_window.h"
#include "core/file_io.h"
#include "core/flight_loader.h"
#include "core/legacy_import_messages.h"
#include "core/tessik_import.h"
#include "ui/user_dialogs.h"

namespace kavro {

namespace {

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

// The older formats show no message when they load cleanly (a file's bad
// lines are told once it arrived). A file they refuse leaves the held
// flight as it was, and the reason is shown: a silent refusal leaves the
// user guessing.
void TForm1::ImportLegacyFlight(FlightFormat format) {
  const QString path = dialogs_.OpenFile(FileRequestFor(FlightFormatEntryFor(format).dialog));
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
  context_.document().Arrive(std::move(load.record), {FlightOrigin::Import, path, format, bytes,
                                                      true, std::move(load.warnings)});
}

void TForm1::OldStyleDataFile1Click() {
  ImportLegacyFlight(FlightFormat::OldCsv);
}

void TForm1::DataOnly1Click() {
  ImportLegacyFlight(FlightFormat::Pre098);
}

void TForm1::TessikcalFile1Click() {
  const QString path = dialogs_.OpenFile(FileRequestFor(kTessikCalDialog));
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
  const QString path =
      dialogs_.OpenFile(FileRequestFor(FlightFormatEntryFor(FlightFormat::Tessik).dialog));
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
  context_.document().Arrive(
      std::move(load.record),
      {FlightOrigin::Import, path, FlightFormat::Tessik, bytes, true, std::move(load.warnings)});
}

} // namespace kavro
