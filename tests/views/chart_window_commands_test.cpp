/*
 * Tests the chart-saving and export helpers on a standalone KavroChart holding one three-point red
 * line on the left axis. The helpers covered are the print-rectangle arithmetic, picture saving as
 * bitmap, PNG or SVG through a save dialog, and text export. Every test gets a fresh temporary
 * folder, chart and ScriptedDialogs from init. fileAnswers scripts the names the save dialog
 * returns, in order; once they are used up, the dialog acts as cancelled. ScopedFileSizeLimit caps
 * file size within its scope to force write failures, after which the tests check that the earlier
 * file reads back whole and no stray file remains.
 */
#include <QFile>
#include <QImageReader>
#include <QTest>
#include <QXmlStreamReader>

#include "app/app_test_support.h"
#include "app/scripted_dialogs.h"
#include "chart/kavro_chart.h"
#include "support/test_support.h"
#include "views/chart_window_commands.h"
#include "views/file_export.h"

namespace kavro::test {

class ChartWindowCommandsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<KavroChart> chart_;
  std::unique_ptr<ScriptedDialogs> dialogsHolder_;
  ScriptedDialogs& dialogs() { return *dialogsHolder_; }

private slots:
  void init() {
    dir_ = std::make_unique<TempDir>();
    chart_ = std::make_unique<KavroChart>();
    chart_->resize(400, 300);
    const int series = chart_->AddLineSeries(QStringLiteral("line"), Qt::red, ChartAxis::Left);
    chart_->SetSeriesData(series, {{0, 0}, {1, 2}, {2, 1}});
    dialogsHolder_ = std::make_unique<ScriptedDialogs>();
  }
  // dialogsHolder_ is left here; the next init replaces it. The chart is released before the
  // folder.
  void cleanup() {
    chart_.reset();
    dir_.reset();
  }

  void PrintRectangleIsTheLargestWholeScaleCentred() {
    // The chart is scaled by the largest whole factor that fits and then centred. For 700x500 on
    // 4800x6600 the factor is 6, giving 4200x3000, since 7 would need 4900 in width. The
    // leftovers, 600 and 3600, are halved to 300 and 1800.
    QCOMPARE(ChartPrintRect(QSize(4800, 6600), QSize(700, 500)), QRect(300, 1800, 4200, 3000));
    QCOMPARE(ChartPrintRect(QSize(700, 500), QSize(700, 500)), QRect(0, 0, 700, 500));
    // Odd leftovers are split with the half pixel dropped.
    QCOMPARE(ChartPrintRect(QSize(1001, 1300), QSize(500, 400)), QRect(0, 250, 1000, 800));
    // A chart with zero width yields an empty rectangle instead of a scale.
    QVERIFY(ChartPrintRect(QSize(1000, 1000), QSize(0, 400)).isEmpty());
  }

  void SavesTheChartAsBitmapOrPngByTheName() {
    // The format follows the extension regardless of case, so "chart.PNG" is written as PNG.
    for (const char* name : {"chart.bmp", "chart.PNG"}) {
      const QString path = QString::fromStdString(dir_->file(name));
      dialogs().fileAnswers = {path};
      QVERIFY(SaveChartPicture(*chart_, dialogs(), QStringLiteral("KavroGraph")));
      const DialogCall& dialog = dialogs().calls.back();
      QCOMPARE(dialog.kind, DialogCall::SaveFile);
      QCOMPARE(dialog.text, QStringLiteral("Bitmap Files (*.bmp)|*.bmp|PNG Files (*.png)|*.png|"
                                           "SVG Files (*.svg)|*.svg"));
      // The recorded call keeps the default extension in its caption field.
      QCOMPARE(dialog.caption, QStringLiteral(".bmp"));
      QCOMPARE(dialog.initialName, QStringLiteral("KavroGraph"));
      QVERIFY(dialog.overwritePrompt);
      QImageReader reader(path);
      QCOMPARE(reader.format(), QByteArray(path.endsWith("bmp") ? "bmp" : "png"));
      // The picture has the widget's own pixel size.
      QCOMPARE(reader.read().size(), chart_->size());
    }
    // Both files exist, each under the name exactly as given.
    QCOMPARE(ListFolder(dir_->path()), (std::vector<std::string>{"chart.PNG", "chart.bmp"}));
    // Cancelled: nothing asked beyond the name, nothing written.
    QVERIFY(!SaveChartPicture(*chart_, dialogs(), QStringLiteral("KavroGraph")));
    QCOMPARE(dialogs().Messages().size(), size_t{0});
  }

  // An SVG keeps the chart as vectors: the title as text, the curve and axes
  // as paths, in a document any XML reader takes.
  void SavesTheChartAsSvgWithItsTitleAndCurves() {
    chart_->SetTitle(QStringLiteral("Rocket A, Field B, 2026-05-01"));
    // Laid out on screen, as a chart window's chart is when it is saved.
    chart_->show();
    QVERIFY(QTest::qWaitForWindowExposed(chart_.get()));
    const QString path = QString::fromStdString(dir_->file("chart.svg"));
    dialogs().fileAnswers = {path};
    QVERIFY(SaveChartPicture(*chart_, dialogs(), QStringLiteral("KavroGraph")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int paths = 0;
    QString texts;
    QString root;
    // The first start element is taken as the root. path and polyline elements are counted as
    // drawn curves, and the contents of text elements are gathered.
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement)
        continue;
      if (root.isEmpty())
        root = xml.name().toString();
      if (xml.name() == QLatin1String("path") || xml.name() == QLatin1String("polyline"))
        ++paths;
      // Drawn text only: the document's own <title> would not show the chart.
      else if (xml.name() == QLatin1String("text"))
        texts += xml.readElementText(QXmlStreamReader::IncludeChildElements) + QLatin1Char('\n');
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(root, QStringLiteral("svg"));
    QVERIFY2(texts.contains(QStringLiteral("Rocket A, Field B, 2026-05-01")), qPrintable(texts));
    QVERIFY(paths > 0);
    QCOMPARE(dialogs().Messages().size(), size_t{0});
  }

  // A picture that cannot be written names the file and the reason, and a
  // picture saved before under that name stays whole.
  void APictureThatCannotBeWrittenKeepsTheOldFile() {
    const std::string old = dir_->file("old.bmp");
    WriteText(old, "the picture of yesterday");
    const std::string missing = dir_->file("gone/chart.bmp");
    {
      // Under the 64-byte cap, the first save targets old.bmp and must fail. The second targets a
      // folder that does not exist.
      ScopedFileSizeLimit limit(64);
      dialogs().fileAnswers = {QString::fromStdString(old), QString::fromStdString(missing)};
      QVERIFY(!SaveChartPicture(*chart_, dialogs(), QStringLiteral("KavroGraph")));
      QVERIFY(!SaveChartPicture(*chart_, dialogs(), QStringLiteral("KavroGraph")));
    }
    QCOMPARE(dialogs().MessageLines(),
             (QStringList{QString::fromStdString(
                              "Save: " + old + " was not written.\nCannot write: File too large."),
                          QString::fromStdString(
                              "Save: " + missing +
                              " was not written.\nCannot create: No such file or directory.")}));
    QCOMPARE(dialogs().Messages().front().icon, MessageIcon::Exclamation);
    QCOMPARE(ReadText(old), std::string("the picture of yesterday"));
    // No partial or temporary file is left beside old.bmp, and nothing is created for the missing
    // folder.
    QCOMPARE(ListFolder(dir_->path()), std::vector<std::string>{"old.bmp"});
  }

  void ExportRefusesBeforeAskingAndReportsAFailedWrite() {
    FileRequest request;
    request.filter = QStringLiteral("Comma Separated Values (*.csv)|*.csv");
    request.defaultExtension = QStringLiteral(".csv");
    // Nothing to export: told at once, no name asked for.
    QVERIFY(!ExportTextFile(dialogs(), request, Status::Fail("the coast is too short; move apogee"),
                            ""));
    QCOMPARE(dialogs().calls.size(), size_t{1});
    QCOMPARE(
        dialogs().MessageLines(),
        QStringList{"Export Data: Nothing was exported.\nThe coast is too short; move apogee."});

    dialogs().calls.clear();
    const std::string path = dir_->file("out.csv");
    dialogs().fileAnswers = {QString::fromStdString(path)};
    // With an Ok status, the text is written to the chosen file exactly as given.
    QVERIFY(ExportTextFile(dialogs(), request, Status::Ok(), "a, b\n"));
    QCOMPARE(ReadText(path), std::string("a, b\n"));
    QCOMPARE(dialogs().Messages().size(), size_t{0});

    // A cancelled dialog writes nothing and says nothing.
    QVERIFY(!ExportTextFile(dialogs(), request, Status::Ok(), "x\n"));
    QCOMPARE(ReadText(path), std::string("a, b\n"));

    // The disk runs full half-way: the earlier export stays.
    dialogs().fileAnswers = {QString::fromStdString(path)};
    {
      // The 4-byte cap is shorter than the 17-byte text, so the write fails and the earlier export
      // must stay intact.
      ScopedFileSizeLimit limit(4);
      QVERIFY(!ExportTextFile(dialogs(), request, Status::Ok(), "much longer text\n"));
    }
    QCOMPARE(dialogs().MessageLines(),
             QStringList{QString::fromStdString(
                 "Export Data: " + path + " was not written.\nCannot write: File too large.")});
    QCOMPARE(ReadText(path), std::string("a, b\n"));
    QCOMPARE(ListFolder(dir_->path()), std::vector<std::string>{"out.csv"});
  }
};

KAVRO_APP_TEST(ChartWindowCommandsTest);

} // namespace kavro::test

#include "chart_window_commands_test.moc"
