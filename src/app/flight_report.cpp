/*
 * Lays out and paints a one-page flight report into a PDF held in memory, and writes it to a file.
 * Page turns millimetre positions into the 300-dpi device units the PDF writer is set to.
 * FieldList, SummaryTable and SimulationBlock each paint a block at a given top and return its
 * height in millimetres. PaintReport stacks the blocks from the top margin down with a running y,
 * then gives what is left to the flight graph and, when the motor analysis produced curves, to the
 * thrust and drag charts. FlightReportPdf sets up the writer and painter for PaintReport, and
 * WriteFlightReport saves the bytes.
 */
#include "app/flight_report.h"

#include <algorithm>
#include <memory>

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

#include "analysis/motor_analysis.h"
#include "analysis/simulation_compare_rows.h"
#include "app/flight_report_charts.h"
#include "app/flight_report_texts.h"
#include "app/report_style.h"
#include "core/file_io.h"

namespace kavro {
namespace {

// Must match the writer's resolution set in FlightReportPdf, since Page::Dots converts with it.
constexpr int kResolution = 300; // dots per inch of the page's coordinates
constexpr double kMarginMm = 14;
constexpr double kLineMm = 4.3;           // one line of the tables
constexpr double kGapMm = 4;              // between sections
// A chart is laid out at this many pixels per millimetre and then drawn scaled into its box on the
// page.
constexpr double kChartPixelsPerMm = 4.2; // a chart's layout pixels per millimetre of paper
// Over the motor window's figures, which count from the first sample to
// burn-out, the time on the pad included.
constexpr const char* kMethodFiguresLabel =
    "Motor window figures (from the first sample to burn-out, pad time included):";

// The page in millimetres, painted in device units.
class Page {
public:
  explicit Page(QPainter& painter) : painter_(painter) {}

  // Millimetres to dots at 300 per inch: 25.4 mm gives 300 dots, and the 14 mm margin about 165.4.
  static double Dots(double mm) { return mm * kResolution / 25.4; }

  static QFont Font(double points, bool bold = false) { return ReportFont(points, bold); }

  // Text in a box given in millimetres.
  void Text(double x, double y, double width, double height, const QString& text, const QFont& font,
            int flags = Qt::AlignLeft | Qt::AlignVCenter, const QColor& colour = kReportInk) {
    painter_.setFont(font);
    painter_.setPen(colour);
    // Each box is converted from millimetres, so callers work in paper units throughout.
    painter_.drawText(QRectF(Dots(x), Dots(y), Dots(width), Dots(height)), flags, text);
  }

  void Rule(double x, double y, double width) {
    // A 0.2 mm line in the rule colour.
    painter_.setPen(QPen(kReportRule, Dots(0.2)));
    painter_.drawLine(QPointF(Dots(x), Dots(y)), QPointF(Dots(x + width), Dots(y)));
  }

  void Chart(KavroChart& chart, double x, double y, double width, double height) {
    chart.RenderTo(painter_, QRectF(Dots(x), Dots(y), Dots(width), Dots(height)));
  }

private:
  QPainter& painter_;
};

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// A 182 × 80 mm box is laid out at 764 × 336 pixels; the fraction is cut off.
QSize ChartLayout(double widthMm, double heightMm) {
  return {static_cast<int>(widthMm * kChartPixelsPerMm),
          static_cast<int>(heightMm * kChartPixelsPerMm)};
}

// A titled list of caption: value lines; returns its height.
double FieldList(Page& page, double x, double y, double width, const char* heading,
                 const std::vector<ReportField>& fields) {
  page.Text(x, y, width, kLineMm, QString::fromLatin1(heading), page.Font(9, true));
  // 0.6 mm extra separates the heading from the first field.
  double line = y + kLineMm + 0.6;
  const double captionWidth = 22;
  for (const auto& [caption, value] : fields) {
    page.Text(x, line, captionWidth, kLineMm, Q(caption), page.Font(8), Qt::AlignLeft,
              kReportMutedInk);
    page.Text(x + captionWidth, line, width - captionWidth, kLineMm, Q(value), page.Font(8),
              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
    line += kLineMm;
  }
  // The heading plus one line per field: three fields give 4.3 + 0.6 + 3 × 4.3 = 17.8 mm.
  return line - y;
}

// The summary panel's three columns and the best estimate; returns its
// height.
double SummaryTable(Page& page, double x, double y, double width,
                    const std::vector<ReportSummaryRow>& rows) {
  // Fractions of the width that sum to one: at 100 mm the columns start 0, 36, 54 and 70 mm from
  // x.
  const double columns[] = {0.36, 0.18, 0.16, 0.30};
  double left[4];
  double at = x;
  for (int c = 0; c < 4; ++c) {
    left[c] = at;
    at += columns[c] * width;
  }
  const char* headings[] = {"Event", "Value", "MET", "Best estimate"};
  for (int c = 0; c < 4; ++c) {
    QFont font = page.Font(8.5, true);
    font.setUnderline(true);
    page.Text(left[c], y, columns[c] * width, kLineMm, QString::fromLatin1(headings[c]), font,
              (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
  }
  double line = y + kLineMm + 0.6;
  for (const ReportSummaryRow& row : rows) {
    const std::string* cells[] = {&row.caption, &row.value, &row.met, &row.estimate};
    for (int c = 0; c < 4; ++c)
      page.Text(left[c], line, columns[c] * width, kLineMm, Q(*cells[c]), page.Font(8),
                (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    line += kLineMm;
  }
  return line - y;
}

// "Simulation": per simulation its name, then its figures with the
// difference from the flight's, and the drag scale; returns its height.
double SimulationBlock(Page& page, double x, double y, double width,
                       const std::vector<ReportSimulation>& simulations) {
  page.Text(x, y, width, 5, QStringLiteral("Simulation"), page.Font(9, true));
  double line = y + 5.5;
  for (const ReportSimulation& simulation : simulations) {
    // Only columns 0, 1 and 3 of each row are printed, the third in brackets.
    const std::vector<ComparisonRow> rows = SimulationComparisonRows(simulation.comparison, kPlusMinus);
    QString figures;
    // At most the first four rows share one figures line.
    for (size_t i = 0; i < 4 && i < rows.size(); ++i)
      figures += QStringLiteral("%1 %2 (%3)   ").arg(Q(rows[i][0]), Q(rows[i][1]), Q(rows[i][3]));
    // The last row is printed as the drag scale line.
    const ComparisonRow& drag = rows.back();
    const QString lines[] = {simulation.label, figures.trimmed(), Q(drag[0] + " " + drag[1])};
    for (const QString& text : lines) {
      // Comparing addresses makes only the first line, the simulation's label, bold.
      page.Text(x, line, width, kLineMm, text, page.Font(8, &text == &lines[0]),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
      line += kLineMm;
    }
    // Each simulation takes three lines plus 0.5 mm, 13.4 mm in all.
    line += 0.5;
  }
  return line - y;
}

void PaintReport(QPainter& painter, RocketDB& db, const FlightEstimate& estimate,
                 const QString& fileName, QSizeF pageMm, const DisplayUnits& units,
                 const std::vector<ReportSimulation>& simulations) {
  Page page(painter);
  const double x = kMarginMm;
  const double width = pageMm.width() - 2 * kMarginMm;
  const double bottom = pageMm.height() - kMarginMm;

  const std::string missing = MotorInputsMissingLine(db);
  MotorAnalysisResult analysis;
  // The analysis runs only when no motor input is missing; otherwise it stays default-built, and
  // thrust and drag are both false.
  if (missing.empty())
    analysis = AnalysisOfRecord(db);
  const bool thrust = missing.empty() && analysis.ThrustDone();
  const bool drag = missing.empty() && analysis.DragDone();
  const FlightReportTexts texts = MakeFlightReportTexts(db, estimate, thrust, units);

  double y = kMarginMm;
  page.Text(x, y, width, 8, Q(texts.title), page.Font(16, true));
  y += 8;
  page.Text(x, y, width, 5, QStringLiteral("Flight report of %1").arg(fileName), page.Font(8.5),
            Qt::AlignLeft | Qt::AlignVCenter, kReportMutedInk);
  y += 5.5;
  page.Text(x, y, width, 6, Q(texts.headline), page.Font(12, true));
  y += 6.5;
  page.Rule(x, y, width);
  y += 2.5;

  // The information column takes 34% of the width, and the summary takes the rest after a 6 mm
  // gap.
  const double infoWidth = width * 0.34;
  const double rocketHeight = FieldList(page, x, y, infoWidth, "Rocket", texts.rocket);
  const double launchHeight =
      FieldList(page, x, y + rocketHeight + 2, infoWidth, "Launch", texts.launch);
  const double summaryX = x + infoWidth + 6;
  double summaryHeight = SummaryTable(page, summaryX, y, width - infoWidth - 6, texts.summary);
  // Each note below adds two lines under the summary, in this order, and lengthens it by that
  // much.
  if (!texts.interpretProblem.empty()) {
    page.Text(summaryX, y + summaryHeight, width - infoWidth - 6, kLineMm * 2,
              Q(texts.interpretProblem), page.Font(8), Qt::AlignLeft | Qt::TextWordWrap,
              kReportProblemInk);
    summaryHeight += kLineMm * 2;
  }
  if (!texts.barometerNote.empty()) {
    page.Text(summaryX, y + summaryHeight, width - infoWidth - 6, kLineMm * 2,
              Q(texts.barometerNote), page.Font(8), Qt::AlignLeft | Qt::TextWordWrap,
              kReportMutedInk);
    summaryHeight += kLineMm * 2;
  }
  if (!texts.estimateNote.empty()) {
    page.Text(summaryX, y + summaryHeight, width - infoWidth - 6, kLineMm * 2,
              Q(texts.estimateNote), page.Font(7.5), Qt::AlignLeft | Qt::TextWordWrap,
              kReportMutedInk);
    summaryHeight += kLineMm * 2;
  }
  // y moves below the taller of the two sides, so neither reaches into the block beneath.
  y += std::max(rocketHeight + 2 + launchHeight, summaryHeight) + 1.5;
  page.Rule(x, y, width);
  y += kGapMm / 2;

  if (!simulations.empty()) {
    y += SimulationBlock(page, x, y, width, simulations);
    page.Rule(x, y, width);
    y += kGapMm / 2;
  }

  // What is left below goes to the graph and the motor section.
  const bool motorCharts = thrust || drag;
  // The best estimate's figures (three lines), then the method's beneath
  // under their own label (three lines).
  const double motorTextHeight = motorCharts ? 6 + kLineMm * 6.5 : 8;
  // The motor text height equals what the motor section uses below, 5.5 mm of heading plus 6.5
  // lines plus 0.5 mm, or 33.95 mm, so the charts end at the bottom margin.
  const double chartsHeight = bottom - y - motorTextHeight - kGapMm;
  // With motor charts the graph takes 56% and the motor charts the remaining 44%: 155 mm of space
  // gives an 86.8 mm graph.
  const double graphHeight = motorCharts ? chartsHeight * 0.56 : chartsHeight;
  std::unique_ptr<KavroChart> graph =
      MakeReportFlightGraph(db, estimate, ChartLayout(width, graphHeight), units);
  page.Chart(*graph, x, y, width, graphHeight);
  y += graphHeight + kGapMm;

  // Without either curve, one line gives the missing input or the analysis message, and painting
  // ends there.
  if (!motorCharts) {
    const std::string reason =
        !missing.empty() ? missing : "No motor analysis: " + analysis.message;
    page.Rule(x, y - kGapMm / 2, width);
    page.Text(x, y, width, 8, Q(reason), page.Font(9), Qt::AlignLeft | Qt::AlignVCenter);
    return;
  }
  page.Rule(x, y - kGapMm / 2, width);
  page.Text(x, y, width, 5, QStringLiteral("Motor analysis (best estimate)"), page.Font(9, true));
  y += 5.5;
  if (thrust) {
    // Figure i goes to column i % columns and line i / columns: five figures in two columns fill
    // three lines.
    const auto figureGrid = [&](const std::vector<std::string>& figures, size_t columns, double top,
                                const QFont& font) {
      const double column = width / static_cast<double>(columns);
      for (size_t i = 0; i < figures.size(); ++i)
        page.Text(x + column * static_cast<double>(i % columns),
                  top + kLineMm * static_cast<double>(i / columns), column, kLineMm, Q(figures[i]),
                  font, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
    };
    // The estimate's lines are long (value, sigma, span): two to a line.
    figureGrid(texts.estimateMotorFigures, 2, y, page.Font(8.5, true));
    // Three lines are kept for the estimate's figures, then 0.5 mm, before the method's label.
    const double below = y + kLineMm * 3 + 0.5;
    page.Text(x, below, width, kLineMm, QString::fromLatin1(kMethodFiguresLabel), page.Font(7.5),
              Qt::AlignLeft | Qt::AlignVCenter, kReportMutedInk);
    figureGrid(texts.motorFigures, 3, below + kLineMm, page.Font(8));
  } else {
    page.Text(x, y, width, kLineMm * 2, Q("No thrust curve: " + analysis.thrust.error),
              page.Font(8.5), Qt::AlignLeft | Qt::TextWordWrap);
  }
  // The same 6.5 lines are advanced whether the thrust figures or the no-thrust text were drawn,
  // so the charts' top stays the same.
  y += kLineMm * 6.5 + 0.5;
  // Two charts side by side with a 4 mm gap: on A4 the 182 mm width gives 89 mm each.
  const double half = (width - 4) / 2;
  const double height = bottom - y;
  if (thrust) {
    std::unique_ptr<KavroChart> chart = MakeReportThrustChart(db, ChartLayout(half, height));
    page.Chart(*chart, x, y, half, height);
  }
  // The drag half shows its chart or its error text whether or not the thrust half has a chart.
  if (drag) {
    std::unique_ptr<KavroChart> chart = MakeReportDragChart(db, ChartLayout(half, height));
    page.Chart(*chart, x + half + 4, y, half, height);
  } else {
    page.Text(x + half + 4, y, half, height, Q("No drag curve: " + analysis.drag.error),
              page.Font(8.5), Qt::AlignCenter | Qt::TextWordWrap);
  }
}

} // namespace

QPageSize ReportPageSize(const QLocale& locale) {
  // The measurement system is checked first, then the listed territories, which use metric units
  // but Letter paper.
  if (locale.measurementSystem() == QLocale::ImperialUSSystem)
    return QPageSize(QPageSize::Letter);
  switch (locale.territory()) {
  case QLocale::UnitedStates:
  case QLocale::Canada:
  case QLocale::Mexico:
  case QLocale::Chile:
  case QLocale::Colombia:
  case QLocale::Venezuela:
  case QLocale::Philippines:
  case QLocale::Guatemala:
  case QLocale::CostaRica:
  case QLocale::Panama:
  case QLocale::PuertoRico:
  case QLocale::DominicanRepublic:
  case QLocale::ElSalvador:
  case QLocale::Nicaragua:
    return QPageSize(QPageSize::Letter);
  default:
    return QPageSize(QPageSize::A4);
  }
}

QByteArray FlightReportPdf(RocketDB& db, const FlightEstimate& estimate, const QString& fileName,
                           const QPageSize& pageSize, const DisplayUnits& units,
                           const std::vector<ReportSimulation>& simulations) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // The PDF is written into bytes in memory; nothing reaches the disk here.
  buffer.open(QIODevice::WriteOnly);
  {
    // The writer and the painter live in this scope, so leaving it ends painting and finishes the
    // PDF into the buffer before bytes is returned.
    QPdfWriter writer(&buffer);
    writer.setResolution(kResolution);
    writer.setPageSize(pageSize);
    // No printer margins: the layout keeps its own kMarginMm, measured from the paper's edge.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(
        QString::fromStdString(db.RocketName.empty() ? "Flight report" : db.RocketName));
    writer.setCreator(QStringLiteral("Kavro Data Analyzer"));
    QPainter painter(&writer);
    // The page size in millimetres sets the layout's width and its bottom.
    PaintReport(painter, db, estimate, fileName, pageSize.size(QPageSize::Millimeter), units,
                simulations);
  }
  return bytes;
}

Status WriteFlightReport(RocketDB& db, const FlightEstimate& estimate, const QString& fileName,
                         const std::string& path, const QLocale& locale, const DisplayUnits& units,
                         const std::vector<ReportSimulation>& simulations) {
  const QByteArray pdf =
      FlightReportPdf(db, estimate, fileName, ReportPageSize(locale), units, simulations);
  // An empty buffer means nothing was drawn, and that is reported instead of writing an empty
  // file.
  if (pdf.isEmpty())
    return Status::Fail(path + ": the report could not be drawn");
  // Passed as a view over the bytes with an explicit size, so zero bytes inside the PDF are kept.
  return WriteFileAtomically(path,
                             std::string_view(pdf.constData(), static_cast<size_t>(pdf.size())));
}

} // namespace kavro
