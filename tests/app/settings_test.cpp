/*
 * Checks the settings file, from single values to whole files. ParseSettingsInteger and the colour
 * conversions are tested directly. Whole files are written either by a RunningWindow, which reads
 * the file on Start and writes it on Close, or by ReadSettings and WriteSettings called directly.
 * The tests then compare the exact text written, so both key order and line endings count.
 */
#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include "app/app_settings.h"
#include "app/app_test_support.h"
#include "support/test_support.h"
#include "views/altimeter/altimeter_diags_form.h"

namespace kavro::test {

// The motor grid's widths that a settings file without them gives.
constexpr auto kWidths = AppSettings::kInitialMotorColumnWidths;

class SettingsTest : public QObject {
  Q_OBJECT

private slots:
  // Every row that is not one whole number fitting in 32 bits must give the fallback, 7.
  void IntegersFollowTheFileRules_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << "46" << 46;
    QTest::newRow("negative decimal") << "-16777201" << -16777201;
    QTest::newRow("0x hexadecimal") << "0x0000FFFF" << 65535;
    QTest::newRow("dollar hexadecimal") << "$1F" << 31;
    // 0xFF00000F is 4278190095 as an unsigned number. Read as a 32-bit signed value it is
    // 4278190095 − 4294967296 = −16777201, the same as the negative decimal row.
    QTest::newRow("hexadecimal with the top bit") << "0xFF00000F" << -16777201;
    QTest::newRow("spaces around") << " 12 " << 12;
    QTest::newRow("words") << "wide" << 7;
    QTest::newRow("number then words") << "12px" << 7;
    QTest::newRow("empty") << "" << 7;
    QTest::newRow("bare prefix") << "0x" << 7;
    // 4294967296 is 2^32, one past the largest 32-bit value, so it gets the fallback. 0xFF00000F
    // still fits in 32 bits, so it does not.
    QTest::newRow("beyond 32 bits") << "4294967296" << 7;
    QTest::newRow("hexadecimal beyond 32 bits") << "0x100000000" << 7;
  }
  void IntegersFollowTheFileRules() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(ParseSettingsInteger(text, 7), expected);
  }

  // The low byte is red: 0x0000FFFF gives red 255, green 255, blue 0, and 0x00FF0000 gives blue
  // 255. kButtonFaceColour stands for the palette's Button colour.
  void ColoursUseTheRedLowByteAndThePaletteButtonFace() {
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    QCOMPARE(ColourFromSetting(AppSettings::kButtonFaceColour, palette), QColor(1, 2, 3));
    QCOMPARE(ColourFromSetting(0x0000FFFF, palette), QColor(255, 255, 0));
    QCOMPARE(ColourFromSetting(0x00FF0000, palette), QColor(0, 0, 255));
    QCOMPARE(SettingFromColour(QColor(255, 255, 0)), 0x0000FFFF);
  }

  void FirstRunUsesDefaultsAndWritesEveryKeyButPeekPoke() {
    TempDir dir;
    const QString path = QString::fromStdString(dir.file("DataAnalyzer.INI"));
    RunningWindow run;
    QVERIFY(run.Start(path));
    const AppSettings& settings = run.window->context().settings();
    QCOMPARE(settings.ComPort, QStringLiteral("COM2"));
    // A first run keeps the motor grid's starting widths.
    QCOMPARE(settings.MotorsCol, AppSettings::kInitialMotorColumnWidths);
    // −16777201 is the same value that a garbage ChartBackgroundColor falls back to in the garbage
    // tests.
    QCOMPARE(settings.ChartBackgroundColor, -16777201);
    // 65535 is 0x0000FFFF, which the colour test maps to (255, 255, 0).
    QCOMPARE(settings.ChartCrossHairColor, 65535);
    QCOMPARE(run.window->context().db().OnPadIsZeroG, uint8_t{1});
    QVERIFY(!settings.PeekPoke);
    // The default port is not on this system: nothing is opened and no box
    // greets the new user; the port is simply not set yet.
    QCOMPARE(run.dialogs.MessageLines(), QStringList());
    QCOMPARE(run.window->StatusPanelText(0), QStringLiteral("COM Port not set"));
    // The diagnostics window's first panel says the same; Peek, Poke and the
    // Advanced items are for those who set PeekPoke.
    const TV2_AltimeterDiagsForm& diags = run.window->Windows().Diagnostics();
    QCOMPARE(diags.StatusPanelText(0), QStringLiteral("COM Port not set"));
    // Without PeekPoke, the Peek and Poke buttons are both hidden and disabled.
    for (const QPushButton* button : {diags.PeekButton, diags.PokeButton}) {
      QVERIFY(button->isHidden());
      QVERIFY(!button->isEnabled());
    }
    QVERIFY(!diags.CalibrateAltimeter1->isEnabled());
    QVERIFY(!diags.UploadFirmware1->isEnabled());
    // FillRAMs1 stays invisible even with PeekPoke (see the next test).
    QVERIFY(!diags.FillRAMs1->isVisible());

    // Close is what writes the settings file that is read back below.
    QVERIFY(run.Close());
    // Every key but "PeekPoke", in the order the program writes them, the
    // best estimate column (off) and the report's units (imperial) last.
    QString expected = QStringLiteral("[Settings]\nCOMPort=COM2\n");
    for (int column = 0; column < 10; ++column)
      expected += QStringLiteral("MotorsCol%1=%2\n").arg(column).arg(kWidths[column]);
    expected +=
        QStringLiteral("ChartBackgroundColor=-16777201\nChartCrossHairColor=65535\nOnPadIsZeroG=1\n"
                       "BestEstimate=0\nMetricUnits=0\n");
    QCOMPARE(QString::fromStdString(ReadText(path.toStdString())), expected);
  }

  void PeekPokeIsReadAndKeptAndOtherKeysApplied() {
    TempDir dir;
    const QString path = QString::fromStdString(dir.file("DataAnalyzer.INI"));
    // The expected text shows this helper's file starting with COMPort=/nonexistent/kavro-port,
    // followed by these four keys.
    WriteSettingsWithoutPort(path, QStringLiteral("PeekPoke=1\nOnPadIsZeroG=0\nMotorsCol3=$40\n"
                                                  "ChartCrossHairColor=0xFF\n"));
    RunningWindow run;
    QVERIFY(run.Start(path));
    const AppSettings& settings = run.window->context().settings();
    QVERIFY(settings.PeekPoke);
    // "$40" reads as 64 and "0xFF" as 255, and both are written back as decimals.
    QCOMPARE(settings.MotorsCol[3], 64);
    QCOMPARE(settings.ChartCrossHairColor, 255);
    QCOMPARE(run.window->context().db().OnPadIsZeroG, uint8_t{0});
    const TV2_AltimeterDiagsForm& diags = run.window->Windows().Diagnostics();
    for (const QPushButton* button : {diags.PeekButton, diags.PokeButton}) {
      QVERIFY(!button->isHidden());
      QVERIFY(button->isEnabled());
    }
    QVERIFY(diags.CalibrateAltimeter1->isEnabled());
    QVERIFY(diags.UploadFirmware1->isEnabled());
    QVERIFY(!diags.FillRAMs1->isVisible());
    QVERIFY(run.Close());
    // Keys already there keep their places; the others follow in order.
    QString expected = QStringLiteral("[Settings]\nCOMPort=/nonexistent/kavro-port\nPeekPoke=1\n"
                                      "OnPadIsZeroG=0\nMotorsCol3=64\nChartCrossHairColor=255\n");
    // All columns except 3, which was already in the file; they follow the existing keys in column
    // order.
    for (int column : {0, 1, 2, 4, 5, 6, 7, 8, 9})
      expected += QStringLiteral("MotorsCol%1=%2\n").arg(column).arg(kWidths[column]);
    expected += QStringLiteral("ChartBackgroundColor=-16777201\nBestEstimate=0\nMetricUnits=0\n");
    QCOMPARE(QString::fromStdString(ReadText(path.toStdString())), expected);
  }

  void WritingKeepsCommentsOtherSectionsAndLineEnds() {
    TempDir dir;
    const QString path = QString::fromStdString(dir.file("DataAnalyzer.INI"));
    // A lower-case section name and key, spaces around "=", a quoted value and CRLF line endings.
    WriteText(path.toStdString(), "; flying field laptop\r\n[Other]\r\nA=1\r\n\r\n"
                                  "[settings]\r\n  comport = \"COM7\"\r\n\r\n[Last]\r\nB=2\r\n");
    AppSettings settings = ReadSettings(path);
    // The section and key match regardless of case, and the quotes are removed from the value.
    QCOMPARE(settings.ComPort, QStringLiteral("COM7"));
    settings.OnPadIsZeroG = false;
    QCOMPARE(WriteSettings(path, settings), QString());
    // The comment, [Other], [Last] and the blank lines stay as they were. The "[settings]" header
    // keeps its case, but the key is rewritten as COMPort, and every line ends in CRLF.
    QString expected = QStringLiteral(
        "; flying field laptop\r\n[Other]\r\nA=1\r\n\r\n[settings]\r\nCOMPort=COM7\r\n");
    for (int column = 0; column < 10; ++column)
      expected += QStringLiteral("MotorsCol%1=%2\r\n").arg(column).arg(kWidths[column]);
    expected += QStringLiteral(
        "ChartBackgroundColor=-16777201\r\nChartCrossHairColor=65535\r\n"
        "OnPadIsZeroG=0\r\nBestEstimate=0\r\nMetricUnits=0\r\n\r\n[Last]\r\nB=2\r\n");
    QCOMPARE(QString::fromStdString(ReadText(path.toStdString())), expected);
  }

  void AFileBesideAReadOnlyProgramIsReadUnderTheUsersOwn() {
    TempDir dir;
    const QString shared = QString::fromStdString(dir.file("program/DataAnalyzer.INI"));
    const QString own = QString::fromStdString(dir.file("config/DataAnalyzer.INI"));
    QVERIFY(QDir().mkpath(QString::fromStdString(dir.file("program"))));
    WriteText(shared.toStdString(), "[Settings]\nPeekPoke=1\nCOMPort=/dev/ttyS3\nMotorsCol2=40\n");
    // The user's own file does not exist yet; the shared file sits in "program".
    const SettingsLocation installed{own, false, shared};
    // No file of the user's yet: the administrator's values hold.
    AppSettings settings = ReadSettings(installed);
    QVERIFY(settings.PeekPoke);
    QCOMPARE(settings.ComPort, QStringLiteral("/dev/ttyS3"));
    QCOMPARE(settings.MotorsCol[2], 40);
    // Written back, the values go to the user's file only; read again, the
    // user's keys win and PeekPoke, which only a person writes, still holds.
    settings.ComPort = QStringLiteral("/dev/ttyUSB0");
    // Keeps the shared file's text, so the check can show that writing left it unchanged.
    const std::string before = ReadText(shared.toStdString());
    QVERIFY(QDir().mkpath(QString::fromStdString(dir.file("config"))));
    QCOMPARE(WriteSettings(own, settings), QString());
    QCOMPARE(ReadText(shared.toStdString()), before);
    // ComPort now comes from the user's file. PeekPoke is never written (see the first-run test),
    // so it still comes from the shared file.
    settings = ReadSettings(installed);
    QVERIFY(settings.PeekPoke);
    QCOMPARE(settings.ComPort, QStringLiteral("/dev/ttyUSB0"));
  }

  void GarbageValuesGiveDefaults() {
    TempDir dir;
    const QString path = QString::fromStdString(dir.file("DataAnalyzer.INI"));
    // Each value is malformed: "wide", "1,2", "yes", an empty value, and a line of control bytes.
    WriteText(path.toStdString(), "[Settings]\nCOMPort=/nonexistent/kavro-port\nMotorsCol0=wide\n"
                                  "ChartBackgroundColor=1,2\nOnPadIsZeroG=yes\nPeekPoke=\n"
                                  "\x01\x02 not an ini line\n");
    const AppSettings settings = ReadSettings(path);
    QCOMPARE(settings.MotorsCol[0], kWidths[0]);
    QCOMPARE(settings.ChartBackgroundColor, AppSettings::kButtonFaceColour);
    // "yes" is not accepted, so the default (true) is kept.
    QVERIFY(settings.OnPadIsZeroG);
    QVERIFY(!settings.PeekPoke);
  }

  void GarbageAndAMissingFolderLeaveARunningWindowItsDefaults() {
    TempDir dir;
    // Garbage values: the window runs on defaults and writes them back over
    // the garbage, in place.
    const QString garbage = QString::fromStdString(dir.file("DataAnalyzer.INI"));
    WriteText(garbage.toStdString(), "[Settings]\nCOMPort=/nonexistent/kavro-port\n"
                                     "MotorsCol0=wide\nChartBackgroundColor=1,2\n");
    {
      RunningWindow run;
      QVERIFY(run.Start(garbage));
      QCOMPARE(run.window->context().settings().MotorsCol[0], kWidths[0]);
      QVERIFY(run.Close());
    }
    const QString written = QString::fromStdString(ReadText(garbage.toStdString()));
    // The garbage is overwritten in the same places: MotorsCol0 with the default width, here 18,
    // and the background with −16777201.
    QVERIFY(written.startsWith(QStringLiteral("[Settings]\nCOMPort=/nonexistent/kavro-port\n"
                                              "MotorsCol0=18\nChartBackgroundColor=-16777201\n")));
    // A settings folder that does not exist yet is made at close.
    const QString nested = QString::fromStdString(dir.file("config/kavro/DataAnalyzer.INI"));
    RunningWindow run;
    QVERIFY(run.Start(nested));
    QVERIFY(run.Close());
    // rfind with position 0 is a starts-with check.
    QVERIFY(ReadText(nested.toStdString()).rfind("[Settings]\nCOMPort=", 0) == 0);
  }

  void UnwritableFolderIsReportedOnceAtClose() {
    TempDir dir;
    // A folder that is a file cannot be created or written, even by root.
    WriteText(dir.file("blocked"), "a file, not a folder\n");
    const QString path = QString::fromStdString(dir.file("blocked/DataAnalyzer.INI"));
    RunningWindow run;
    QVERIFY(run.Start(path));
    QCOMPARE(run.window->context().settings().ComPort, QStringLiteral("COM2"));
    // Clears the calls made during start-up, so only the messages from closing are counted.
    run.dialogs.calls.clear();
    QVERIFY(run.Close());
    QCOMPARE(run.dialogs.Messages().size(), size_t{1});
    QCOMPARE(run.dialogs.Messages()[0].caption, QStringLiteral("Settings"));
    // The one message names the path that could not be written.
    QVERIFY(run.dialogs.Messages()[0].text.contains(path));
  }
};

KAVRO_APP_TEST(SettingsTest);

} // namespace kavro::test

#include "settings_test.moc"
