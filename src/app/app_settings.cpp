/*
 * Reads and writes the settings held in an INI file's "Settings" section. DefaultSettingsLocation
 * picks the file, ReadSettings layers the user's file over a shared one with each key falling back
 * to the layer below, and WriteSettings updates keys in a loaded IniFile so the file's other keys
 * survive.
 */
#include "app/app_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/ini_file.h"
#include "core/integer_text.h"

namespace kavro {

namespace {

constexpr QLatin1String kSection("Settings");

QString MotorColumnKey(int column) {
  return QStringLiteral("MotorsCol%1").arg(column);
}

int32_t ReadInteger(const IniFile& file, const QString& key, int32_t fallback) {
  const std::optional<QString> value = file.Value(kSection, key);
  return value ? ParseSettingsInteger(*value, fallback) : fallback;
}

} // namespace

SettingsLocation DefaultSettingsLocation() {
  const QString folder = QCoreApplication::applicationDirPath();
  // completeBaseName drops only the last suffix, so an executable "analyzer.exe" gives
  // "analyzer.INI".
  const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                       QStringLiteral(".INI");
  const QString beside = QDir(folder).filePath(name);
  // A writable folder means the file beside the executable is the user's own, with no shared file.
  if (QFileInfo(folder).isWritable())
    return {beside, true, QString()};
  const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  // Otherwise the user's file sits in the configuration folder and the file beside the executable
  // becomes the shared one read beneath it.
  return {QDir(config).filePath(name), false, beside};
}

int32_t ParseSettingsInteger(const QString& text, int32_t fallback) {
  return IntegerFromText(text.toStdString()).value_or(fallback);
}

AppSettings ReadSettings(const SettingsLocation& location) {
  // The shared file is read over the defaults, then the user's over that, so a key missing from
  // the user's file keeps the shared value.
  const AppSettings shared =
      location.sharedPath.isEmpty() ? AppSettings() : ReadSettings(location.sharedPath);
  return ReadSettings(location.path, shared);
}

AppSettings ReadSettings(const QString& path, const AppSettings& base) {
  AppSettings settings = base;
  const IniFile file = IniFile::Load(path);
  // The port is replaced whenever the key is present, even with an empty value.
  if (const auto port = file.Value(kSection, QStringLiteral("COMPort")))
    settings.ComPort = *port;
  // Keys run MotorsCol0 to MotorsCol(kMotorColumnCount - 1), each falling back to the base value.
  for (int column = 0; column < AppSettings::kMotorColumnCount; ++column)
    settings.MotorsCol[column] =
        ReadInteger(file, MotorColumnKey(column), settings.MotorsCol[column]);
  settings.ChartBackgroundColor =
      ReadInteger(file, QStringLiteral("ChartBackgroundColor"), settings.ChartBackgroundColor);
  settings.ChartCrossHairColor =
      ReadInteger(file, QStringLiteral("ChartCrossHairColor"), settings.ChartCrossHairColor);
  // Flags are stored as integers; any non-zero value reads as true, so "2" or "0x1" both turn it
  // on.
  settings.OnPadIsZeroG =
      ReadInteger(file, QStringLiteral("OnPadIsZeroG"), settings.OnPadIsZeroG ? 1 : 0) != 0;
  settings.PeekPoke = ReadInteger(file, QStringLiteral("PeekPoke"), settings.PeekPoke ? 1 : 0) != 0;
  settings.BestEstimate =
      ReadInteger(file, QStringLiteral("BestEstimate"), settings.BestEstimate ? 1 : 0) != 0;
  settings.MetricUnits =
      ReadInteger(file, QStringLiteral("MetricUnits"), settings.MetricUnits ? 1 : 0) != 0;
  return settings;
}

QString WriteSettings(const QString& path, const AppSettings& settings) {
  IniFile file = IniFile::Load(path);
  file.SetValue(kSection, QStringLiteral("COMPort"), settings.ComPort);
  for (int column = 0; column < AppSettings::kMotorColumnCount; ++column)
    file.SetValue(kSection, MotorColumnKey(column), QString::number(settings.MotorsCol[column]));
  file.SetValue(kSection, QStringLiteral("ChartBackgroundColor"),
                QString::number(settings.ChartBackgroundColor));
  file.SetValue(kSection, QStringLiteral("ChartCrossHairColor"),
                QString::number(settings.ChartCrossHairColor));
  file.SetValue(kSection, QStringLiteral("OnPadIsZeroG"), settings.OnPadIsZeroG ? "1" : "0");
  file.SetValue(kSection, QStringLiteral("BestEstimate"), settings.BestEstimate ? "1" : "0");
  file.SetValue(kSection, QStringLiteral("MetricUnits"), settings.MetricUnits ? "1" : "0");
  // Save's result is the function's result: empty on success, otherwise the reason.
  return file.Save(path);
}

} // namespace kavro
