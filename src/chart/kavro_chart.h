#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QChartView>
#include <QColor>
#include <QImage>
#include <QLegend>
#include <QPalette>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>

class QLineSeries;
class QScatterSeries;
class QTimer;
class QValueAxis;
class QXYSeries;

namespace kavro {

enum class ChartAxis { Left, Right, Bottom };

// A chart of line and point series on a bottom axis and two vertical axes.
// The series keep their full data here and hand Qt Charts at most about two
// points per pixel column of the visible range, so a repaint costs the same
// for 1000 or 16384 samples. The rendered chart is cached in a pixmap; the
// cross-hair is painted over the cache, so moving it re-renders nothing.
class KavroChart : public QChartView {
  Q_OBJECT

public:
  explicit KavroChart(QWidget* parent = nullptr);
  ~KavroChart() override;

  // Series are numbered in the order they are added.
  int AddLineSeries(const QString& title, const QColor& colour, ChartAxis vertical);
  // Points drawn as cross marks, for hand-picked analysis points.
  int AddPointSeries(const QString& title, const QColor& colour, ChartAxis vertical);
  int SeriesCount() const { return static_cast<int>(series_.size()); }
  // Takes a series off the chart; the series after it move down by one.
  void RemoveSeries(int series);

  // Replaces the whole series in one go.
  void SetSeriesData(int series, std::vector<QPointF> points);
  void ClearSeries(int series);
  // Appends one point; the drawing catches up at most about 30 times a
  // second, so a fast feed of points does not repaint for each one.
  void AppendPoint(int series, QPointF point);
  int PointCount(int series) const;
  QPointF Point(int series, int index) const;

  void SetSeriesColour(int series, const QColor& colour);
  QColor SeriesColour(int series) const;
  // The pen width of a line series, in pixels.
  void SetSeriesWidth(int series, int width);
  int SeriesWidth(int series) const;
  // The pen style of a line series: solid unless set.
  void SetSeriesStyle(int series, Qt::PenStyle style);
  Qt::PenStyle SeriesStyle(int series) const;
  void SetSeriesActive(int series, bool active);
  bool SeriesActive(int series) const;
  void SetSeriesAxis(int series, ChartAxis vertical);
  ChartAxis SeriesAxis(int series) const;
  void SetSeriesTitle(int series, const QString& title);
  QString SeriesTitle(int series) const;
  // Whether the legend lists the series (while it is drawn); listed unless
  // set otherwise.
  void SetSeriesInLegend(int series, bool listed);
  bool SeriesInLegend(int series) const;
  // The legend draws a stroke of the series' own pen, dashes and all, in
  // place of a filled square.
  void SetLegendShowsLine(int series);
  QLegend::MarkerShape LegendMarkerShape(int series) const;

  void SetAxisTitle(ChartAxis axis, const QString& title);
  QString AxisTitle(ChartAxis axis) const;
  // An automatic axis spans the data of the active series on it.
  void SetAxisAutomatic(ChartAxis axis, bool automatic);
  bool AxisAutomatic(ChartAxis axis) const;
  void SetAxisRange(ChartAxis axis, double minimum, double maximum);
  std::pair<double, double> AxisRange(ChartAxis axis) const;
  // An automatic axis that spans low to high (rounded out to ticks) in
  // place of its series' data; nullopt returns it to the data.
  void SetAxisSpan(ChartAxis axis, std::optional<std::pair<double, double>> span);
  // An automatic axis whose lower end stays at minimum while the upper end
  // follows the data; nullopt lets both ends follow again.
  void SetAxisMinimum(ChartAxis axis, std::optional<double> minimum);
  // Ticks at whole multiples of step; where the range would carry more than
  // about fifteen of them, at multiples of 2, 5, 10, 20 ... times step, so
  // the labels never run into each other. 0 returns to the default ticks.
  void SetAxisIncrement(ChartAxis axis, double step);
  // The tick spacing in use.
  double AxisTickInterval(ChartAxis axis) const;
  void SetAxisGrid(ChartAxis axis, bool visible);
  // A dotted grid line halfway between the ticks.
  void SetAxisMinorGrid(ChartAxis axis, bool visible);
  void SetAxisLineVisible(ChartAxis axis, bool visible);
  void SetAxisTitleBold(ChartAxis axis, bool bold);

  void SetTitle(const QString& title);
  QString Title() const;
  void SetFootText(const QString& text);
  QString FootText() const { return footText_; }
  void SetLegendVisible(bool visible);
  void SetBackWallColour(const QColor& colour);
  QColor BackWallColour() const { return backWall_; }

  // The plot area in pixels of the widget.
  QRectF PlotRect() const;
  // The pixel of point number index of a series, through its own axes.
  QPointF PointPixel(int series, int index) const;
  // A pixel converted to x and y on the axes of the given series.
  QPointF PixelToValue(int series, QPointF pixel) const;

  // Zooms to a rectangle of pixels, as the rubber band does.
  void ZoomToPixels(const QRectF& pixels);
  // Zooms every axis about the middle of the plot: 1.1 shows 1/1.1 of each
  // range, 0.9 shows more. The ranges are kept exactly, with ticks at round
  // steps, so that small steps add up instead of being rounded away.
  void ZoomBy(double factor);
  // Undoes all zooming: automatic axes span their data again.
  void UndoZoom();
  bool IsZoomed() const;

  // Called after each paint of the chart, with a painter in widget pixels.
  void SetAfterDraw(std::function<void(QPainter&)> hook) { afterDraw_ = std::move(hook); }
  // The cross-hair over the cached chart; nullopt removes it. Its lines run
  // across the plot: a vertical one, a horizontal one, or both. They are
  // drawn exclusive-or with the back wall's colour mixed in, so they show in
  // the given colour over the back wall and stand out over every curve.
  void SetCrossHair(std::optional<QPoint> position, const QColor& colour, Qt::PenStyle style,
                    Qt::Orientations lines = Qt::Horizontal | Qt::Vertical);
  std::optional<QPoint> CrossHair() const { return crossHair_; }
  QColor CrossHairColour() const { return crossHairColour_; }

  // While suspended, changes are collected and drawn once at the end.
  void BeginUpdate();
  void EndUpdate();
  // Paints the chart again, calling the after-draw hook.
  void Repaint() { Invalidate(); }
  // Draws whatever is pending now instead of at the next paced repaint.
  void Flush();
  // How many times the chart itself was rendered (not counting cross-hair
  // moves), for tests and benchmarks.
  int RenderCount() const { return renderCount_; }

  // The chart drawn into an image of the given size.
  QImage RenderImage(QSize size);
  // The chart drawn into a rectangle of a printer page; resolution 0 draws
  // as on screen, negative values lay the chart out larger before scaling it
  // down, so lines and text come out finer.
  void RenderTo(QPainter& painter, const QRectF& target);
  void SetPrintResolution(int resolution) { printResolution_ = resolution; }
  int PrintResolution() const { return printResolution_; }

  // The chart's curves keep their colours on a light background, whatever
  // the desktop's palette: a light desktop's own, else a light grey one.
  // The chart takes it when it is made; system colours chosen for a chart
  // are read from the chart's palette.
  static QPalette LightPalette(const QPalette& desktop);

  // "#,##0.###": thousands grouped, at most three decimals.
  static QString FormatValue(double value);

signals:
  // The mouse moved to a pixel of the widget (also during a zoom drag).
  void MouseMoved(QPoint position);
  // The left button went down and up again without a drag, at a pixel of the
  // widget; such a click never zooms.
  void Clicked(QPoint position);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  struct Series {
    QXYSeries* view = nullptr;
    std::vector<QPointF> points;
    ChartAxis vertical = ChartAxis::Left;
    bool thinned = true;
    bool dirty = false;
    bool inLegend = true;
    bool lineInLegend = false;
  };
  QValueAxis* Axis(ChartAxis axis) const;
  int AddSeries(QXYSeries* series, const QString& title, const QColor& colour, ChartAxis vertical);
  void ShowLegendMarker(const Series& series);
  void DataChanged(int series);
  void ScheduleSync();
  void SyncSeries(Series& series);
  void SyncAll();
  void FitAutomaticAxes();
  void ApplyIncrement(ChartAxis axis);
  void Invalidate();
  void PaintChart(QPainter& painter, const QRectF& target, QSizeF layoutSize);
  void RestoreTicks(int axis);

  // An axis' tick layout from before ZoomBy gave it steps of its own.
  struct TickLayout {
    int type = 0;
    double interval = 0;
    double anchor = 0;
  };

  std::vector<Series> series_;
  QValueAxis* axes_[3] = {nullptr, nullptr, nullptr};
  bool automatic_[3] = {true, true, true};
  std::optional<double> minimum_[3];
  std::optional<std::pair<double, double>> span_[3];
  double increment_[3] = {0, 0, 0};
  QString footText_;
  QColor backWall_;
  std::function<void(QPainter&)> afterDraw_;
  std::optional<QPoint> crossHair_;
  QColor crossHairColour_;
  Qt::PenStyle crossHairStyle_ = Qt::SolidLine;
  Qt::Orientations crossHairLines_ = Qt::Horizontal | Qt::Vertical;
  std::optional<TickLayout> savedTicks_[3];
  bool exactZoom_ = false;
  std::optional<QPoint> pressedAt_;
  QPixmap cache_;
  bool cacheValid_ = false;
  int suspended_ = 0;
  bool syncing_ = false;
  int renderCount_ = 0;
  int printResolution_ = 0;
  QTimer* syncTimer_ = nullptr;
};

} // namespace kavro
