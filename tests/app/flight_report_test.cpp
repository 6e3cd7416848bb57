// The one-page flight report, read back with poppler's tools as a reader
// of the PDF would see it, and the export for simulation comparison from
// the main window.
#include <algorithm>
#include <fstream>

#include <fmt/format.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTest>

#include "analysis/estimate_texts.h"
#include "analysis/flight_estimate.h"
#include "app/app_test_support.h"
#include "app/flight_report.h"
#include "app/flight_report_charts.h"
#include "app/flight_report_texts.h"
#include "app/main_window.h"
#include "core/flight_file_source.h"
#include "core/kdf_file.h"
#include "core/summary_text.h"
#include "sim/flight_generator.h"
#include "sim/simulation_file.h"
#include "support/child_surroundings.h"
#include "support/test_support.h"
#include "views/flight/chart_form.h"

namespace kavro::test {

namespace {

// The outcome of one child program. exitCode stays -1 unless the program exited normally, and out
// and err hold its decoded standard output and standard error.
struct Run {
  int exitCode = -1;
  QString out;
  QString err;
};

// Runs a program in surroundings of its own, with an empty standard input.
Run Execute(const QString& program, const QStringList& arguments) {
  // The child's environment is built only from the ChildSurroundings variables, so nothing from
  // the test's own environment reaches it. Each entry is split at its first '=', so a value may
  // itself contain '='.
  ChildSurroundings surroundings;
  QProcessEnvironment environment;
  for (const std::string& variable : surroundings.variables()) {
    const size_t equals = variable.find('=');
    environment.insert(QString::fromStdString(variable.substr(0, equals)),
                       QString::fromStdString(variable.substr(equals + 1)));
  }
  QProcess process;
  process.setProcessEnvironment(environment);
  // The child also starts in the surroundings' folder instead of the test's working directory.
  process.setWorkingDirectory(QString::fromStdString(surroundings.folder()));
  process.start(program, arguments);
  // Closing the write channel right after start gives the child end-of-file on standard input, so
  // a tool that reads input cannot wait for any.
  process.closeWriteChannel();
  // No deadline of its own: a hung tool is the test runner's to stop.
  process.waitForFinished(-1);
  // A crash maps to -1 instead of the code QProcess reports, so comparing exit codes cannot
  // mistake a crash for a result.
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

// Returns only pdfinfo's standard output. The tests search it for the "Pages:" line and the paper
// name.
QString PdfInfo(const std::string& pdf) {
  return Execute(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf)}).out;
}

QString PdfText(const std::string& pdf) {
  // The "-" argument makes pdftotext write the text to standard output, which Execute captures.
  return Execute(QStringLiteral("pdftotext"), {QString::fromStdString(pdf), QStringLiteral("-")})
      .out;
}

// The first page as a small PNG image.
std::vector<uint8_t> RenderedPage(const std::string& pdf) {
  // With -singlefile, pdftoppm writes the page to prefix plus ".png" with no page number, which is
  // the name read back. -r 40 renders at 40 dpi, so the bytes compared stay small.
  const std::string prefix = pdf + "-page";
  Execute(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
           QStringLiteral("-singlefile"), QString::fromStdString(pdf),
           QString::fromStdString(prefix)});
  return ReadBytes(prefix + ".png");
}

// Each word of the page with its box, as a reader of the PDF finds it.
QStringList WordBoxes(const std::string& pdf) {
  // With -bbox, pdftotext writes HTML with one <word> element per line. Each element is kept
  // whole, coordinates and text together, so comparing two lists compares both the words and where
  // they stand.
  const QString html =
      Execute(QStringLiteral("pdftotext"),
              {QStringLiteral("-bbox"), QString::fromStdString(pdf), QStringLiteral("-")})
          .out;
  QStringList words;
  for (const QString& line : html.split(QLatin1Char('\n')))
    if (line.trimmed().startsWith(QLatin1String("<word")))
      words << line.trimmed();
  return words;
}

// Loads a flight file with the "auto" format and drops the loader's remarks. A failed load ends
// the whole run with qFatal instead of failing one test.
RocketDB LoadedFlight(const std::string& path) {
  RocketDB db;
  std::vector<std::string> remarks;
  const Status loaded = LoadFlightFile({path, "auto", ""}, db, remarks);
  if (!loaded.ok())
    qFatal("%s", loaded.error.c_str());
  return db;
}

} // namespace

class FlightReportTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TempDir> dir_;

  // Every caller gets the same flight, made from seed 5 with 4000 samples. Without rocket data the
  // flight's rocket weight is set to 0 and saved back into the file, which is the case the
  // no-motor-section test checks.
  std::string Flight(const char* name, bool withRocketData) {
    const std::string path = dir_->file(name);
    WriteGeneratedFlight(path, 5, 4000);
    if (!withRocketData) {
      RocketDB db = LoadedFlight(path);
      db.RocketWeight = 0;
      if (!SaveKdfFile(path, db).ok())
        qFatal("cannot save %s", path.c_str());
    }
    return path;
  }

private slots:
  void init() { dir_ = std::make_unique<TempDir>(); }
  void cleanup() { dir_.reset(); }

  void PaperFollowsTheLocale_data() {
    QTest::addColumn<QString>("locale");
    // The paper size is carried as an int so the table can hold it.
    QTest::addColumn<int>("paper");
    for (const char* letter : {"en_US", "fr_CA", "es_MX", "en_PH"})
      QTest::newRow(letter) << QString::fromLatin1(letter) << int(QPageSize::Letter);
    // Four locales expect Letter and four expect A4, the C locale among the A4 ones.
    for (const char* a4 : {"de_DE", "en_GB", "en_AU", "C"})
      QTest::newRow(a4) << QString::fromLatin1(a4) << int(QPageSize::A4);
  }
  void PaperFollowsTheLocale() {
    QFETCH(QString, locale);
    QFETCH(int, paper);
    QCOMPARE(int(ReportPageSize(QLocale(locale)).id()), paper);
  }

  void TheReportIsOnePageWithTheSummaryTheFiguresAndEmbeddedFonts() {
    RocketDB db = LoadedFlight(Flight("flight.kdf", true));
    const std::string pdf = dir_->file("report.pdf");
    QVERIFY(WriteFlightReport(db, EstimateFlight(db), QStringLiteral("flight.kdf"), pdf,
                              QLocale(QStringLiteral("en_US")))
                .ok());
    const QString info = PdfInfo(pdf);
    // pdfinfo pads the count with spaces. Because the expected text ends in a newline, a count of
    // 1 matches and a count such as 12 does not.
    QVERIFY2(info.contains(QStringLiteral("Pages:           1\n")), qPrintable(info));
    // en_US takes Letter paper, as the locale table above also expects.
    QVERIFY2(info.contains(QStringLiteral("(letter)")), qPrintable(info));

    const QString text = PdfText(pdf);
    QStringList expected = {QStringLiteral("Demo"),
                            QStringLiteral("Best estimate"),
                            QStringLiteral("Ttl Impulse:"),
                            QStringLiteral("Avg Thrust:"),
                            QStringLiteral("Max Thrust:"),
                            QStringLiteral("Burn Time:"),
                            QStringLiteral("Rating:"),
                            QStringLiteral("Motor Thrust Curve"),
                            QStringLiteral("Coefficient of Drag"),
                            QStringLiteral("flight.kdf")};
    // Every summary caption and every formatted summary value must also appear on the page,
    // besides the fixed headings.
    for (const SummaryCaptionRow& row : kSummaryCaptionRows)
      expected << QString::fromLatin1(row.caption);
    for (const std::string& value : FormatSummaryTexts(db))
      expected << QString::fromStdString(value);
    // Spacing is the PDF reader's guess: compared with runs of blanks as one.
    const QString simplified = text.simplified();
    // Both sides are simplified, so one blank in a piece matches any run of spaces or line breaks
    // in the text.
    for (const QString& piece : expected)
      QVERIFY2(simplified.contains(piece.simplified()),
               qPrintable(piece + QStringLiteral(" not in:\n") + text));
    // This text is for a flight with no rocket weight (see the bare-flight test). This flight has
    // one, so the motor section is present instead.
    QVERIFY(!text.contains(QStringLiteral("No motor analysis")));

    // Every font is embedded: no line of the font table says "no" under emb.
    const QString fonts = Execute(QStringLiteral("pdffonts"), {QString::fromStdString(pdf)}).out;
    // pdffonts prints two header lines, the column names and a dashed rule, before one row per
    // font. More than two lines therefore means at least one font row.
    const QStringList lines = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() > 2, qPrintable(fonts));
    for (const QString& line : lines.mid(2))
      QVERIFY2(line.contains(QStringLiteral(" yes ")), qPrintable(fonts));
  }

  // The page has its own type, sizes and colours: under two desktop fonts
  // every word is in the same place and the page has the same pixels, the
  // legend and the axes' labels are whole, and every font in the file is
  // the report's own.
  void TheReportLooksTheSameUnderAnyDesktopFont() {
    RocketDB db = LoadedFlight(Flight("fonts.kdf", true));
    const FlightEstimate estimate = EstimateFlight(db);
    const QFont desktop = QApplication::font();
    // The guard puts the desktop font back even when a QVERIFY returns early from the test.
    const auto restoreFont = qScopeGuard([desktop] { QApplication::setFont(desktop); });
    // The two desktop fonts differ in family, size and weight, so any text that took its type from
    // the application font would move.
    const QFont desktopFonts[] = {QFont(QStringLiteral("DejaVu Sans"), 9),
                                  QFont(QStringLiteral("DejaVu Serif"), 15, QFont::Bold)};
    std::vector<QStringList> boxes;
    std::vector<std::vector<uint8_t>> pages;
    std::string pdf;
    for (const QFont& font : desktopFonts) {
      QApplication::setFont(font);
      // Each PDF is named after its font's family, so the two writes do not overwrite each other.
      pdf = dir_->file(QStringLiteral("%1.pdf").arg(font.family()).toStdString());
      QVERIFY(WriteFlightReport(db, estimate, QStringLiteral("fonts.kdf"), pdf,
                                QLocale(QStringLiteral("en_US")))
                  .ok());
      boxes.push_back(WordBoxes(pdf));
      pages.push_back(RenderedPage(pdf));
    }
    // More than 150 words ensures the comparison below is not between two empty lists left by a
    // tool that failed.
    QVERIFY(boxes.front().size() > 150);
    QCOMPARE(boxes.back(), boxes.front());
    // The rendered PNGs must be equal byte for byte, not just similar.
    QVERIFY(pages.front() == pages.back());

    // pdf now names the last PDF written, the one made under the bold serif font.
    const QString text = PdfText(pdf).simplified();
    for (const char* whole : {"Best estimate altitude", "Best estimate velocity", "Acceleration",
                              "Thrust (N)", "Altitude (ft)"})
      QVERIFY2(text.contains(QLatin1String(whole)), whole);
    // Neither three dots nor the ellipsis character U+2026 may appear, so no legend or axis label
    // was cut short.
    QVERIFY2(!text.contains(QStringLiteral("...")) && !text.contains(QChar(0x2026)),
             qPrintable(text));
    const QString fonts = Execute(QStringLiteral("pdffonts"), {QString::fromStdString(pdf)}).out;
    const QStringList lines = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    QVERIFY(!lines.isEmpty());
    // Every font row names DejaVuSans, so the serif font set on the desktop never reached the
    // file.
    for (const QString& line : lines)
      QVERIFY2(line.contains(QStringLiteral("DejaVuSans")), qPrintable(fonts));
  }

  // Metric when the program is set to metric units: the summary, the
  // estimate, the flight information and the graph's axes.
  void TheReportIsInTheProgramsUnits() {
    RocketDB db = LoadedFlight(Flight("metric.kdf", true));
    const FlightEstimate estimate = EstimateFlight(db);
    // The apogee estimate must exist, because it is dereferenced below.
    QVERIFY(estimate.ApogeeAltitude.value);
    const std::string pdf = dir_->file("metric.pdf");
    QVERIFY(WriteFlightReport(db, estimate, QStringLiteral("metric.kdf"), pdf,
                              QLocale(QStringLiteral("de_DE")), kMetricUnits)
                .ok());
    const QString text = PdfText(pdf).simplified();
    // Value and sigma are both converted from feet by 0.3048. For example, 1000 ft becomes 304.8
    // m.
    const EstimatedFigure apogee = EstimatedFigure::Given(*estimate.ApogeeAltitude.value * 0.3048,
                                                          estimate.ApogeeAltitude.sigma * 0.3048);
    const SummaryTexts summary = ReportSummaryTexts(db, kMetricUnits);
    const QStringList expected = {
        QString::fromStdString("Apogee: " + EstimatedValueText(apogee, "m") + " (best estimate)"),
        QString::fromStdString(fmt::format("{:.2f} m/s", db.MaxVelocity * 0.3048)),
        QString::fromStdString(fmt::format("{:.0f} m", db.MaxBaroAltitude * 0.3048)),
        QString::fromStdString(summary[kMaxAccValue]),
        QString::fromStdString(
            fmt::format("{:.1f} \u00B0C", (db.LaunchTemperature - 32) * (5.0 / 9.0))),
        QStringLiteral("Altitude (m)"),
        QStringLiteral("Acc. (m/s/s) / Vel. (m/s)")};
    for (const QString& piece : expected)
      QVERIFY2(text.contains(piece), qPrintable(piece + QStringLiteral(" not in:\n") + text));
    // " ft" keeps its leading blank so it matches the unit and not a word that ends in "ft".
    for (const char* imperial : {" ft", "ft/s", "\u00B0F", "in. Hg"})
      QVERIFY2(!text.contains(QString::fromUtf8(imperial)), imperial);
  }

  // At 10 per second the memory holds 1,638 s; the flight is a few percent
  // of it, and the graph shows the flight.
  void TheGraphSpansTheFlightNotTheMemory() {
    // The flight is generated straight into memory at 10 samples per second. Interpret has to run
    // before EstimateFlight can use it.
    RocketDB db;
    sim::FlightPlan plan;
    plan.seed = 11;
    plan.sampleRate = 10;
    const sim::FlightTruth truth = sim::GenerateFlight(plan, db);
    db.Interpret();
    const FlightEstimate estimate = EstimateFlight(db);
    QVERIFY(estimate.LandingTime.value);
    const GraphSpan span = ReportGraphSpan(db, estimate);
    // The memory's length in seconds is SampleCount times SamplePeriod, the 1,638 s named above.
    const double memory = db.SampleCount * double(db.SamplePeriod);
    // The span must start at or after 0 but before liftoff, end after the estimated landing, and
    // cover less than a quarter of the memory, about 410 s here.
    QVERIFY2(span.from < truth.liftoffTimeS && span.from >= 0,
             qPrintable(QString::number(span.from)));
    QVERIFY(span.to > *estimate.LandingTime.value);
    QVERIFY2(span.to - span.from < memory / 4, qPrintable(QString::number(span.to)));
    std::unique_ptr<KavroChart> graph = MakeReportFlightGraph(db, estimate, QSize(800, 400));
    // The report's graph uses exactly this span for its bottom axis.
    QCOMPARE(graph->AxisRange(ChartAxis::Bottom), std::make_pair(span.from, span.to));
  }

  // A barometer that gives no altitude: its figures say "unavailable", and
  // the report says why.
  void ABarometerWithoutAltitudeIsSaidUnavailable() {
    RocketDB db = LoadedFlight(Flight("nobaro.kdf", true));
    // Setting a reason is enough: the three barometric figures then read "unavailable", and the
    // report repeats the reason as a sentence ending in a period.
    db.BaroUnavailable = "no barometer reading gives a pressure";
    const SummaryTexts texts = FormatSummaryTexts(db);
    for (SummaryLabel label : {kMaxBaroAltitudeValue, kDrogueDescentRate, kMainDescentRate})
      QCOMPARE(QString::fromStdString(texts[label]), QStringLiteral("unavailable"));
    const std::string pdf = dir_->file("nobaro.pdf");
    // The report is written with the default locale and units.
    QVERIFY(WriteFlightReport(db, EstimateFlight(db), QStringLiteral("nobaro.kdf"), pdf).ok());
    const QString text = PdfText(pdf).simplified();
    QVERIFY2(text.contains(QStringLiteral("The barometric altitudes are unavailable: no "
                                          "barometer reading gives a pressure.")),
             qPrintable(text));
  }

  // The motor block leads with the best estimate, each figure with its
  // sigma, and the motor window's figures follow under their own label;
  // the headline apogee is the best estimate's.
  void TheReportLeadsWithTheBestEstimate() {
    RocketDB db = LoadedFlight(Flight("estimate.kdf", true));
    const FlightEstimate estimate = EstimateFlight(db);
    // Both values must exist, because the headline and the motor block are built from them.
    QVERIFY(estimate.TotalImpulse.value && estimate.ApogeeAltitude.value);
    const std::string pdf = dir_->file("estimate.pdf");
    QVERIFY(WriteFlightReport(db, estimate, QStringLiteral("estimate.kdf"), pdf).ok());
    const QString text = PdfText(pdf).simplified();
    const QString headline = QString::fromStdString(
        "Apogee: " + EstimatedValueText(estimate.ApogeeAltitude, "ft") + " (best estimate)");
    QVERIFY2(text.contains(headline), qPrintable(text));
    // Order is checked by position in the simplified text. The estimate's "Total impulse: " comes
    // first, then the "Motor window figures" label, then the motor window's own "Ttl Impulse:".
    const qsizetype estimated = text.indexOf(QStringLiteral("Total impulse: "));
    const qsizetype method = text.indexOf(QStringLiteral("Motor window figures"));
    // indexOf returns -1 for missing text, so requiring estimated >= 0 and each later index to be
    // greater also proves that each piece is present.
    QVERIFY(estimated >= 0 && method > estimated);
    QVERIFY(text.indexOf(QStringLiteral("Ttl Impulse:")) > method);
    // Each estimated figure must come after "Total impulse: ".
    for (const char* line : {"Motor class: ", "Burn time: ", "Average thrust: ", "Peak thrust: "})
      QVERIFY2(text.indexOf(QLatin1String(line)) > estimated, line);
  }

  void AFlightWithoutRocketDataSaysWhyThereIsNoMotorSection() {
    // This flight's rocket weight is 0, and de_DE picks A4 paper.
    RocketDB db = LoadedFlight(Flight("bare.kdf", false));
    const std::string pdf = dir_->file("bare.pdf");
    QVERIFY(WriteFlightReport(db, EstimateFlight(db), QStringLiteral("bare.kdf"), pdf,
                              QLocale(QStringLiteral("de_DE")))
                .ok());
    QVERIFY(PdfInfo(pdf).contains(QStringLiteral("Pages:           1\n")));
    QVERIFY(PdfInfo(pdf).contains(QStringLiteral("(A4)")));
    const QString text = PdfText(pdf);
    QVERIFY2(text.contains(
                 QStringLiteral("No motor analysis: the flight information has no rocket weight.")),
             qPrintable(text));
    // No part of the motor section may be drawn.
    for (const char* absent : {"Ttl Impulse", "Motor Thrust Curve", "Coefficient of Drag"})
      QVERIFY2(!text.contains(QLatin1String(absent)), absent);
    // The summary is still printed without the motor section.
    QVERIFY(text.contains(QString::fromStdString(FormatSummaryTexts(db)[kMaxVelocityValue])));
  }

  void TheProgramWritesTheReportWithoutAWindow() {
    const std::string flight = Flight("batch.kdf", true);
    const std::string pdf = dir_->file("batch.pdf");
    // No display and no platform named (the surroundings name none): the
    // program picks one that needs none.
    const Run run = Execute(QStringLiteral(DATA_ANALYZER_PATH),
                            {QStringLiteral("--report"), QString::fromStdString(flight),
                             QStringLiteral("-o"), QString::fromStdString(pdf)});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(PdfInfo(pdf).contains(QStringLiteral("Pages:           1\n")));
    const QString text = PdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("Demo")));
    // The value expected on the page is computed by the test itself from the same file.
    QVERIFY(text.contains(
        QString::fromStdString(FormatSummaryTexts(LoadedFlight(flight))[kMaxBaroAltitudeValue])));
  }

  void TheProgramReadsImportsAsKavroDoes() {
    // A Tessik flight whose calibration is not beside it: found only when
    // named.
    const QString dat = QString::fromStdString(dir_->file("tessik.dat"));
    const QString cal = QString::fromStdString(dir_->file("elsewhere.cal"));
    // The Kavro command-line tool writes tessik.dat and its tessik.cal beside it. The rename below
    // needs that file to exist, and moves the calibration away from the data file.
    QCOMPARE(Execute(QStringLiteral(KAVRO_CLI_PATH),
                     {QStringLiteral("simulate"), QStringLiteral("--format"),
                      QStringLiteral("tessik"), QStringLiteral("-o"), dat})
                 .exitCode,
             0);
    QVERIFY(QFile::rename(QString::fromStdString(dir_->file("tessik.cal")), cal));
    const QString pdf = QString::fromStdString(dir_->file("tessik.pdf"));
    const QStringList report = {QStringLiteral("--report"), dat,
                                QStringLiteral("-o"),       pdf,
                                QStringLiteral("--format"), QStringLiteral("tessik")};

    const Run without = Execute(QStringLiteral(DATA_ANALYZER_PATH), report);
    // Without --cal the request fails with exit code 2, a message on standard error, and no PDF
    // left behind.
    QCOMPARE(without.exitCode, 2);
    QVERIFY2(without.err.contains(QStringLiteral("needs its calibration file")),
             qPrintable(without.err));
    QVERIFY(!QFile::exists(pdf));

    const Run with =
        Execute(QStringLiteral(DATA_ANALYZER_PATH), report + QStringList{"--cal", cal});
    QVERIFY2(with.exitCode == 0, qPrintable(with.err));
    QVERIFY(PdfInfo(pdf.toStdString()).contains(QStringLiteral("Pages:           1\n")));
  }

  // Each row holds arguments with @-placeholders that the test fills in, the expected exit code,
  // and text that standard error must contain.
  void TheProgramRefusesBadRequestsOnStderr_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("no output") << QStringList{"--report", "@flight"} << 2
                               << "DataAnalyzer: -o OUT.pdf is required";
    QTest::newRow("unknown format")
        << QStringList{"--report", "@flight", "-o", "@pdf", "--format", "xls"} << 2
        << "DataAnalyzer: --format must be one of";
    // @none names a file that is never written, so the message must contain its name.
    QTest::newRow("missing flight")
        << QStringList{"--report", "@none", "-o", "@pdf"} << 2 << "none.kdf";
    // The folder "nowhere" is never created, so the report cannot be written. That is exit code 1,
    // where the request errors above are exit code 2.
    QTest::newRow("unwritable report")
        << QStringList{"--report", "@flight", "-o", "@nowhere"} << 1 << "nowhere/report.pdf";
  }
  void TheProgramRefusesBadRequestsOnStderr() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QString flight = QString::fromStdString(Flight("flight.kdf", true));
    // Placeholders are replaced inside each argument, so "@flight" and the others take full paths
    // in the temporary folder.
    for (QString& argument : arguments) {
      argument.replace(QStringLiteral("@flight"), flight);
      argument.replace(QStringLiteral("@none"), QString::fromStdString(dir_->file("none.kdf")));
      argument.replace(QStringLiteral("@pdf"), QString::fromStdString(dir_->file("r.pdf")));
      argument.replace(QStringLiteral("@nowhere"),
                       QString::fromStdString(dir_->file("nowhere/report.pdf")));
    }
    const Run run = Execute(QStringLiteral(DATA_ANALYZER_PATH), arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
  }

  void TheMainWindowWritesTheReportAndTheSameSimulationCsvAsKavro() {
    const std::string flight = Flight("window.kdf", true);
    // The batch program below runs in the C locale; the window's report
    // takes the same paper.
    QLocale::setDefault(QLocale::c());
    // The guard puts the system locale back as the default even if the test stops early.
    const auto restoreLocale = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
    RunningWindow run;
    const QString settings = QString::fromStdString(dir_->file("DataAnalyzer.INI"));
    WriteSettingsWithoutPort(settings);
    // The window starts with settings that name no port and with the flight given on its command
    // line.
    QVERIFY(run.Start(settings, QString::fromStdString(flight)));
    TForm1& window = *run.window;
    // Calls made while starting are cleared, so the search below sees only this test's dialogs.
    run.dialogs.calls.clear();

    const std::string pdf = dir_->file("window.pdf");
    run.dialogs.fileAnswers = {QString::fromStdString(pdf)};
    window.FlightReport1->trigger();
    // The save dialog, then the confirmation.
    const auto lastFileDialog = [&run] {
      auto call = std::find_if(run.dialogs.calls.rbegin(), run.dialogs.calls.rend(),
                               [](const DialogCall& c) { return c.kind == DialogCall::SaveFile; });
      return *call;
    };
    QCOMPARE(lastFileDialog().caption, QStringLiteral(".pdf"));
    // The offered name comes from the flight's file name: window.kdf gives window.pdf here and
    // window-sim.csv below.
    QCOMPARE(lastFileDialog().initialName, QStringLiteral("window.pdf"));
    // The notice names only the file, not its folder.
    QCOMPARE(run.dialogs.Notices().back(), QStringLiteral("Flight report written to window.pdf"));
    QVERIFY(PdfInfo(pdf).contains(QStringLiteral("Pages:           1\n")));
    QVERIFY(PdfText(pdf).contains(QStringLiteral("window.kdf")));

    // The program's batch report of the same file is the same drawing: the
    // same words, and the same pixels once rendered.
    const std::string batch = dir_->file("batch/window.pdf");
    // The batch report goes in a subfolder so it can have the same file name as the window's
    // report. mkpath creates that subfolder first.
    QDir().mkpath(QString::fromStdString(dir_->file("batch")));
    const Run batchRun = Execute(QStringLiteral(DATA_ANALYZER_PATH),
                                 {QStringLiteral("--report"), QString::fromStdString(flight),
                                  QStringLiteral("-o"), QString::fromStdString(batch)});
    QVERIFY2(batchRun.exitCode == 0, qPrintable(batchRun.err));
    // Equal text and byte-equal renderings show that the window and the batch program draw the
    // same page.
    QCOMPARE(PdfText(batch), PdfText(pdf));
    QCOMPARE(RenderedPage(batch), RenderedPage(pdf));

    const std::string csv = dir_->file("window-sim.csv");
    run.dialogs.fileAnswers = {QString::fromStdString(csv)};
    window.ExportSimulation1->trigger();
    QCOMPARE(lastFileDialog().initialName, QStringLiteral("window-sim.csv"));
    const std::string cliCsv = dir_->file("cli-sim.csv");
    const Run cli =
        Execute(QStringLiteral(KAVRO_CLI_PATH),
                {QStringLiteral("export"), QStringLiteral("sim"), QString::fromStdString(flight),
                 QStringLiteral("-o"), QString::fromStdString(cliCsv)});
    QVERIFY2(cli.exitCode == 0, qPrintable(cli.err));
    // The window's simulation CSV must equal the command-line export byte for byte.
    QCOMPARE(ReadBytes(csv), ReadBytes(cliCsv));
    // The CSV must also contain a launch event at t=0 directly followed by a row starting at
    // 0.0000.
    QVERIFY(ReadText(csv).find("# Event LAUNCH occurred at t=0 seconds\n0.0000,") !=
            std::string::npos);
    // Neither export may have raised a message box.
    QVERIFY(run.dialogs.Messages().empty());

    // View > Metric Units: the next report is metric.
    QVERIFY(!window.MetricUnits1->isChecked());
    // Checking the menu item is enough for the next report to be metric and for the setting to
    // record it.
    window.MetricUnits1->setChecked(true);
    const std::string metric = dir_->file("metric.pdf");
    run.dialogs.fileAnswers = {QString::fromStdString(metric)};
    window.FlightReport1->trigger();
    QVERIFY(PdfText(metric).contains(QStringLiteral("Altitude (m)")));
    QVERIFY(window.context().settings().MetricUnits);
    // Answers No to any question raised while closing, so the close cannot wait on it.
    run.dialogs.messageAnswers = {kButtonNo};
    run.Close();
  }

  // A simulation shown on the graph gets a block of its own: its name, its
  // figures against the flight's and its drag scale, still on one page.
  void ASimulationOnTheGraphGetsItsBlock() {
    RunningWindow run;
    // The window starts with a generated flight made from seed 7 with 3000 samples.
    QVERIFY(run.StartWithGeneratedFlight(*dir_, 7, 3000));
    const std::string simulation = dir_->file("sim.csv");
    // The simulation is written from the default plan and added to the graph before the report is
    // made.
    std::ofstream(simulation) << sim::FormatSimulationFile(sim::FlightPlan{});
    QVERIFY(run.window->Windows().Graph().AddSimulation(QString::fromStdString(simulation)).ok());
    const std::string pdf = dir_->file("simulated.pdf");
    run.dialogs.fileAnswers = {QString::fromStdString(pdf)};
    run.window->FlightReport1->trigger();
    QVERIFY(PdfInfo(pdf).contains(QStringLiteral("Pages:           1\n")));
    const QString text = PdfText(pdf).simplified();
    // The block's heading joins the file name and the word "simulation" with an em dash, U+2014.
    QVERIFY(text.contains(QStringLiteral("Simulation sim.csv \u2014 simulation")));
    QVERIFY(text.contains(QStringLiteral("Apogee altitude")));
    QVERIFY2(text.contains(QStringLiteral("Drag scale ")), qPrintable(text));
    run.dialogs.messageAnswers = {kButtonNo};
    run.Close();
  }
};

KAVRO_APP_TEST(FlightReportTest);

} // namespace kavro::test

#include "flight_report_test.moc"
