/*
 * Wraps a Qt Charts view for flight curves: callers address series by index and the three value
 * axes by ChartAxis, while the class keeps every point itself and gives Qt only a thinned copy.
 * Data changes mark series dirty; DataChanged refits automatic axes and syncs at once, AppendPoint
 * instead batches through a single-shot timer, and nested BeginUpdate/EndUpdate calls hold all of
 * it until the outermost EndUpdate. Painting goes through a cached pixmap redrawn only after
 * Invalidate or a resize, with the cross-hair drawn over it each time; RenderImage and RenderTo
 * flush pending syncs and paint the same scene onto another painter.
 */
#include "chart/kavro_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QApplication>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QRubberBand>
#include <QScatterSeries>
#include <QTimer>
#include <QValueAxis>

#include "chart/axis_ticks.h"

namespace kavro {

namespace {

// About 30 repaints a second while points stream in.
constexpr int kSyncIntervalMs = 33;

// The most ticks an axis with an increment carries before the increment
// widens.
constexpr double kMaxIncrementTicks = 15;

int Index(ChartAxis axis) {
  return static_cast<int>(axis);
}

// The marks of a point series: a cross, the two diagonals of a 9-pixel
// square in the series colour.
QBrush CrossMark(const QColor& colour) {
  // The mark is drawn once into a 9 by 9 image used as the scatter brush; lines from pixel 1 to
  // pixel 7 leave room for the 1.5-pixel pen at the edges.
  QImage mark(9, 9, QImage::Format_ARGB32);
  mark.fill(Qt::transparent);
  QPainter painter(&mark);
  painter.setPen(QPen(colour, 1.5));
  painter.drawLine(1, 1, 7, 7);
  painter.drawLine(1, 7, 7, 1);
  painter.end();
  QBrush brush(mark);
  // What the series reports as its colour.
  brush.setColor(colour);
  return brush;
}

// The smallest of 1, 2 and 5 times a power of ten that is at least value.
double RoundStep(double value) {
  // For example, value 3 gives power 1 and step 5; value 6.2 passes 1, 2 and 5 and gives 10.
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (double step : {1.0, 2.0, 5.0}) {
    if (step * power >= value)
      return step * power;
  }
  return 10.0 * power;
}

// An axis spanning the ticks; with a fixed increment, that increment's
// ticks stand instead.
void SetTicks(QValueAxis& axis, const AxisTicks& ticks) {
  // A QValueAxis tick count counts ticks, one more than the intervals: 0 to 175 in 7 intervals of
  // 25 needs 8.
  axis.setRange(ticks.low, ticks.high);
  axis.setTickCount(ticks.intervals + 1);
}

} // namespace

// A desktop palette whose window lightness is below 0.5 is replaced by a plain light grey one, so
// the curves always sit on a light background; a light palette is kept as it is.
QPalette KavroChart::LightPalette(const QPalette& desktop) {
  if (desktop.color(QPalette::Window).lightnessF() >= 0.5)
    return desktop;
  return QPalette(QColor(0xF0, 0xF0, 0xF0));
}

KavroChart::KavroChart(QWidget* parent) : QChartView(parent) {
  auto* chart = new QChart();
  chart->legend()->setAlignment(Qt::AlignRight);
  chart->setBackgroundRoundness(0);
  setChart(chart);
  setRenderHint(QPainter::Antialiasing, false);
  setRubberBand(QChartView::RectangleRubberBand);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);

  // Slot i of axes_ is placed left, right, then bottom; Index(ChartAxis) reads those same slots.
  const Qt::Alignment places[3] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignBottom};
  for (int i = 0; i < 3; ++i) {
    axes_[i] = new QValueAxis(this);
    axes_[i]->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(axes_[i], places[i]);
    // A zoom, a fixed range or an automatic fit: the visible points change.
    connect(axes_[i], &QValueAxis::rangeChanged, this, [this, i] {
      // Ticks from a fixed increment depend on the span, so every range change recomputes their
      // interval.
      ApplyIncrement(static_cast<ChartAxis>(i));
      // syncing_ is set while this class moves an axis itself, and those moves are followed by
      // their own sync; only outside changes such as a zoom schedule one here.
      if (!syncing_) {
        ScheduleSync();
        // A zoom leaves odd tick values; round the range out to ones a
        // person would label. A zoom by a percentage keeps its exact range.
        if (IsZoomed() && !exactZoom_)
          QTimer::singleShot(0, this, [this, i] {
            // The zoom may have been undone meanwhile; the data's own range
            // stands then.
            if (!IsZoomed())
              return;
            // Held while rounding, so the range change this causes neither schedules a second
            // rounding nor loops; ZoomBy's dynamic ticks are dropped first so the nice numbers
            // apply to fixed-count ticks.
            syncing_ = true;
            RestoreTicks(i);
            axes_[i]->applyNiceNumbers();
            syncing_ = false;
            ScheduleSync();
          });
      }
      Invalidate();
    });
  }
  // The right axis shares the plot with the left, so only one set of horizontal grid lines is
  // drawn.
  axes_[Index(ChartAxis::Right)]->setGridLineVisible(false);
  setPalette(LightPalette(palette()));
  // The back wall takes the button colour of the chosen palette; paintEvent also mixes it into the
  // cross-hair.
  SetBackWallColour(palette().color(QPalette::Button));

  // Single-shot, so a burst of appends causes one sync per interval; ScheduleSync does not restart
  // a running timer.
  syncTimer_ = new QTimer(this);
  syncTimer_->setSingleShot(true);
  syncTimer_->setInterval(kSyncIntervalMs);
  connect(syncTimer_, &QTimer::timeout, this, &KavroChart::SyncAll);
  // Anything else the scene redraws (legend, titles) invalidates the cache.
  connect(chart->scene(), &QGraphicsScene::changed, this, [this] { Invalidate(); });
  setAttribute(Qt::WA_OpaquePaintEvent);
}

KavroChart::~KavroChart() = default;

QValueAxis* KavroChart::Axis(ChartAxis axis) const {
  return axes_[Index(axis)];
}

int KavroChart::AddSeries(QXYSeries* view, const QString& title, const QColor& colour,
                          ChartAxis vertical) {
  view->setName(title);
  view->setColor(colour);
  chart()->addSeries(view);
  // Hit-testing the stroked outline at every mouse move is what makes a
  // large line series slow under the mouse.
  for (QGraphicsItem* item : scene()->items())
    item->setAcceptHoverEvents(false);
  // Bottom is the shared x axis; vertical picks left or right, and SetSeriesAxis can move it
  // later.
  view->attachAxis(Axis(ChartAxis::Bottom));
  view->attachAxis(Axis(vertical));
  Series series;
  series.view = view;
  series.vertical = vertical;
  series_.push_back(std::move(series));
  return SeriesCount() - 1;
}

int KavroChart::AddLineSeries(const QString& title, const QColor& colour, ChartAxis vertical) {
  auto* view = new QLineSeries(this);
  QPen pen = view->pen();
  pen.setWidth(1);
  pen.setColor(colour);
  view->setPen(pen);
  return AddSeries(view, title, colour, vertical);
}

int KavroChart::AddPointSeries(const QString& title, const QColor& colour, ChartAxis vertical) {
  auto* view = new QScatterSeries(this);
  view->setMarkerSize(9);
  view->setBrush(CrossMark(colour));
  view->setPen(Qt::NoPen);
  const int index = AddSeries(view, title, colour, vertical);
  // Scatter points are all drawn: the per-column thinning would keep only each column's lowest and
  // highest cross.
  series_[index].thinned = false;
  return index;
}

// The removed series no longer counts toward automatic ranges, so the axes refit, unless updates
// are suspended and EndUpdate does it.
void KavroChart::RemoveSeries(int series) {
  QXYSeries* view = series_[series].view;
  series_.erase(series_.begin() + series);
  chart()->removeSeries(view);
  delete view;
  if (suspended_ > 0)
    return;
  FitAutomaticAxes();
  SyncAll();
}

// Replaces the whole point list; DataChanged refits and redraws at once unless updates are
// suspended.
void KavroChart::SetSeriesData(int series, std::vector<QPointF> points) {
  series_[series].points = std::move(points);
  DataChanged(series);
}

void KavroChart::ClearSeries(int series) {
  SetSeriesData(series, {});
}

// Only marks the series dirty: the axes are not refitted here, and the sync waits for the timer or
// a Flush.
void KavroChart::AppendPoint(int series, QPointF point) {
  series_[series].points.push_back(point);
  series_[series].dirty = true;
  ScheduleSync();
}

int KavroChart::PointCount(int series) const {
  return static_cast<int>(series_[series].points.size());
}

QPointF KavroChart::Point(int series, int index) const {
  return series_[series].points[index];
}

void KavroChart::SetSeriesColour(int series, const QColor& colour) {
  QXYSeries* view = series_[series].view;
  if (view->color() == colour)
    return;
  // The cross marks are an image: they are drawn again in the new colour.
  if (auto* points = qobject_cast<QScatterSeries*>(view))
    points->setBrush(CrossMark(colour));
  else
    view->setColor(colour);
  Invalidate();
}

QColor KavroChart::SeriesColour(int series) const {
  return series_[series].view->color();
}

void KavroChart::SetSeriesWidth(int series, int width) {
  QXYSeries* view = series_[series].view;
  QPen pen = view->pen();
  if (pen.width() == width)
    return;
  pen.setWidth(width);
  view->setPen(pen);
  Invalidate();
}

int KavroChart::SeriesWidth(int series) const {
  return series_[series].view->pen().width();
}

void KavroChart::SetSeriesStyle(int series, Qt::PenStyle style) {
  QXYSeries* view = series_[series].view;
  QPen pen = view->pen();
  if (pen.style() == style)
    return;
  pen.setStyle(style);
  view->setPen(pen);
  Invalidate();
}

Qt::PenStyle KavroChart::SeriesStyle(int series) const {
  return series_[series].view->pen().style();
}

void KavroChart::SetSeriesActive(int series, bool active) {
  // Hidden series are left out of automatic ranges, so a change of visibility refits the axes
  // through DataChanged.
  if (series_[series].view->isVisible() == active)
    return;
  series_[series].view->setVisible(active);
  // The legend shows the marker of a series made visible again.
  ShowLegendMarker(series_[series]);
  DataChanged(series);
}

bool KavroChart::SeriesActive(int series) const {
  return series_[series].view->isVisible();
}

void KavroChart::SetSeriesAxis(int series, ChartAxis vertical) {
  Series& entry = series_[series];
  if (entry.vertical == vertical)
    return;
  // Each axis's automatic range counts only its own series, so moving one refits both.
  entry.view->detachAxis(Axis(entry.vertical));
  entry.view->attachAxis(Axis(vertical));
  entry.vertical = vertical;
  DataChanged(series);
}

ChartAxis KavroChart::SeriesAxis(int series) const {
  return series_[series].vertical;
}

void KavroChart::SetSeriesTitle(int series, const QString& title) {
  series_[series].view->setName(title);
  // A new name makes a new marker, which must keep the series' listing.
  ShowLegendMarker(series_[series]);
  Invalidate();
}

QString KavroChart::SeriesTitle(int series) const {
  return series_[series].view->name();
}

void KavroChart::SetSeriesInLegend(int series, bool listed) {
  series_[series].inLegend = listed;
  ShowLegendMarker(series_[series]);
  Invalidate();
}

bool KavroChart::SeriesInLegend(int series) const {
  return series_[series].inLegend;
}

void KavroChart::SetLegendShowsLine(int series) {
  series_[series].lineInLegend = true;
  ShowLegendMarker(series_[series]);
  Invalidate();
}

QLegend::MarkerShape KavroChart::LegendMarkerShape(int series) const {
  // The first marker's shape is reported; a series without a marker reports the default shape.
  for (QLegendMarker* marker : chart()->legend()->markers(series_[series].view))
    return marker->shape();
  return QLegend::MarkerShapeDefault;
}

void KavroChart::ShowLegendMarker(const Series& series) {
  for (QLegendMarker* marker : chart()->legend()->markers(series.view)) {
    // A marker shows only when the series is both listed and visible, so hiding a series hides its
    // legend entry too.
    marker->setVisible(series.inLegend && series.view->isVisible());
    if (series.lineInLegend)
      marker->setShape(QLegend::MarkerShapeFromSeries);
  }
}

void KavroChart::SetAxisTitle(ChartAxis axis, const QString& title) {
  Axis(axis)->setTitleText(title);
  Invalidate();
}

QString KavroChart::AxisTitle(ChartAxis axis) const {
  return Axis(axis)->titleText();
}

void KavroChart::SetAxisAutomatic(ChartAxis axis, bool automatic) {
  // Switching off keeps the current range; switching on refits at once.
  automatic_[Index(axis)] = automatic;
  if (automatic)
    FitAutomaticAxes();
}

bool KavroChart::AxisAutomatic(ChartAxis axis) const {
  return automatic_[Index(axis)];
}

void KavroChart::SetAxisRange(ChartAxis axis, double minimum, double maximum) {
  // An explicit range also drops any fixed minimum; the rangeChanged handler then reapplies the
  // increment and schedules a sync.
  automatic_[Index(axis)] = false;
  minimum_[Index(axis)].reset();
  Axis(axis)->setRange(minimum, maximum);
}

std::pair<double, double> KavroChart::AxisRange(ChartAxis axis) const {
  return {Axis(axis)->min(), Axis(axis)->max()};
}

void KavroChart::SetAxisSpan(ChartAxis axis, std::optional<std::pair<double, double>> span) {
  // A span makes the axis automatic but fitted to the given values instead of the data; nullopt
  // returns it to the data.
  automatic_[Index(axis)] = true;
  span_[Index(axis)] = span;
  if (suspended_ > 0)
    return;
  FitAutomaticAxes();
  SyncAll();
}

void KavroChart::SetAxisMinimum(ChartAxis axis, std::optional<double> minimum) {
  // The lower end stays fixed and only the upper end follows the data; a span set on the same axis
  // still takes precedence.
  automatic_[Index(axis)] = true;
  minimum_[Index(axis)] = minimum;
  FitAutomaticAxes();
  SyncAll();
}

void KavroChart::SetAxisIncrement(ChartAxis axis, double step) {
  // Zero, negative, NaN and infinite steps all mean no increment, which returns the axis to fixed
  // tick counts.
  increment_[Index(axis)] = step > 0 && std::isfinite(step) ? step : 0;
  ApplyIncrement(axis);
  Invalidate();
}

double KavroChart::AxisTickInterval(ChartAxis axis) const {
  QValueAxis* target = Axis(axis);
  // With fixed ticks the interval is the span over the gaps between ticks: 0 to 175 with 8 ticks
  // gives 25.
  if (target->tickType() == QValueAxis::TicksDynamic)
    return target->tickInterval();
  return (target->max() - target->min()) / std::max(1, target->tickCount() - 1);
}

void KavroChart::ApplyIncrement(ChartAxis axis) {
  QValueAxis* target = Axis(axis);
  const double step = increment_[Index(axis)];
  if (step <= 0) {
    target->setTickType(QValueAxis::TicksFixed);
    return;
  }
  const double span = target->max() - target->min();
  // 1, 2, 5, 10, 20, 50 ... times the step.
  double interval = step;
  // For example, a step of 10 over a span of 1000 tries 10, 20 and 50 and stops at 100, the first
  // giving at most 15 ticks; k caps the loop at 300 widenings.
  for (int k = 0; span / interval > kMaxIncrementTicks + 1e-6 && k < 300; ++k)
    interval *= k % 3 == 1 ? 2.5 : 2.0;
  // Anchored at zero, so ticks fall on whole multiples of the interval, not on the range's odd
  // lower end.
  target->setTickAnchor(0);
  target->setTickInterval(interval);
  target->setTickType(QValueAxis::TicksDynamic);
}

void KavroChart::SetAxisGrid(ChartAxis axis, bool visible) {
  Axis(axis)->setGridLineVisible(visible);
}

void KavroChart::SetAxisMinorGrid(ChartAxis axis, bool visible) {
  QValueAxis* target = Axis(axis);
  // One minor tick halves each interval; the dotted pen is set whether the lines show or not.
  target->setMinorTickCount(visible ? 1 : 0);
  QPen pen = target->minorGridLinePen();
  pen.setStyle(Qt::DotLine);
  target->setMinorGridLinePen(pen);
  target->setMinorGridLineVisible(visible);
  Invalidate();
}

void KavroChart::SetAxisLineVisible(ChartAxis axis, bool visible) {
  Axis(axis)->setLineVisible(visible);
  Invalidate();
}

void KavroChart::SetAxisTitleBold(ChartAxis axis, bool bold) {
  QFont font = Axis(axis)->titleFont();
  font.setBold(bold);
  Axis(axis)->setTitleFont(font);
  Invalidate();
}

void KavroChart::SetTitle(const QString& title) {
  chart()->setTitle(title);
  Invalidate();
}

QString KavroChart::Title() const {
  return chart()->title();
}

void KavroChart::SetFootText(const QString& text) {
  footText_ = text;
  // Room below the bottom axis for one line of text.
  QMargins margins = chart()->margins();
  // 20 is the bottom margin without foot text; with it, one line of the view's font is added, and
  // PaintChart draws the text into that strip.
  margins.setBottom(text.isEmpty() ? 20 : 20 + fontMetrics().height());
  chart()->setMargins(margins);
  Invalidate();
}

void KavroChart::SetLegendVisible(bool visible) {
  chart()->legend()->setVisible(visible);
  Invalidate();
}

void KavroChart::SetBackWallColour(const QColor& colour) {
  backWall_ = colour;
  chart()->setPlotAreaBackgroundBrush(colour);
  chart()->setPlotAreaBackgroundVisible(true);
  Invalidate();
}

QRectF KavroChart::PlotRect() const {
  // The plot area is in chart coordinates; it goes through the scene into viewport pixels, the
  // frame of mouse events and SetCrossHair.
  const QRectF area = chart()->plotArea();
  return QRectF(mapFromScene(chart()->mapToScene(area.topLeft())),
                mapFromScene(chart()->mapToScene(area.bottomRight())));
}

QPointF KavroChart::PointPixel(int series, int index) const {
  const Series& entry = series_[series];
  // Mapped through the series' own axes, so a right-axis point lands where its curve is drawn.
  const QPointF inChart = chart()->mapToPosition(entry.points[index], entry.view);
  return mapFromScene(chart()->mapToScene(inChart));
}

QPointF KavroChart::PixelToValue(int series, QPointF pixel) const {
  // The inverse of PointPixel through the series' vertical axis; the pixel is rounded to whole
  // pixels first.
  const QPointF inChart = chart()->mapFromScene(mapToScene(pixel.toPoint()));
  return chart()->mapToValue(inChart, series_[series].view);
}

void KavroChart::ZoomToPixels(const QRectF& pixels) {
  const QRectF inChart(chart()->mapFromScene(mapToScene(pixels.topLeft().toPoint())),
                       chart()->mapFromScene(mapToScene(pixels.bottomRight().toPoint())));
  // Normalised, so a rectangle dragged up or to the left still zooms.
  chart()->zoomIn(inChart.normalized());
}

void KavroChart::ZoomBy(double factor) {
  if (!std::isfinite(factor) || factor <= 0 || factor == 1)
    return;
  // exactZoom_ tells the rangeChanged handler, which runs inside zoom, not to round these ranges
  // out.
  exactZoom_ = true;
  chart()->zoom(factor);
  exactZoom_ = false;
  for (int i = 0; i < 3; ++i) {
    QValueAxis* axis = axes_[i];
    const double span = axis->max() - axis->min();
    if (!std::isfinite(span) || span <= 0)
      continue;
    // The tick layout before the first such zoom is saved once per axis, so after repeated zooms
    // the original comes back.
    if (!savedTicks_[i])
      savedTicks_[i] = TickLayout{axis->tickType(), axis->tickInterval(), axis->tickAnchor()};
    // About five to ten labels at round values inside the exact range.
    axis->setTickAnchor(0);
    // For example, a span of 60 gives 60/6 = 10 and a tick every 10; a span of 70 gives 11.7 and a
    // tick every 20.
    axis->setTickInterval(RoundStep(span / 6));
    axis->setTickType(QValueAxis::TicksDynamic);
  }
  Invalidate();
}

// Puts back the layout saved by ZoomBy and forgets it, so a second call does nothing.
void KavroChart::RestoreTicks(int axis) {
  if (!savedTicks_[axis])
    return;
  const TickLayout saved = *savedTicks_[axis];
  savedTicks_[axis].reset();
  axes_[axis]->setTickType(static_cast<QValueAxis::TickType>(saved.type));
  axes_[axis]->setTickInterval(saved.interval);
  axes_[axis]->setTickAnchor(saved.anchor);
}

void KavroChart::UndoZoom() {
  // Held as one update, so restoring ticks, resetting the zoom and refitting repaint once;
  // EndUpdate fits again and flushes.
  BeginUpdate();
  for (int i = 0; i < 3; ++i)
    RestoreTicks(i);
  chart()->zoomReset();
  FitAutomaticAxes();
  EndUpdate();
}

bool KavroChart::IsZoomed() const {
  return chart()->isZoomed();
}

void KavroChart::SetCrossHair(std::optional<QPoint> position, const QColor& colour,
                              Qt::PenStyle style, Qt::Orientations lines) {
  // An unchanged cross-hair leaves the viewport alone; otherwise only a repaint is asked for, and
  // paintEvent draws the lines over the cached picture without rendering the chart again.
  if (position == crossHair_ && colour == crossHairColour_ && style == crossHairStyle_ &&
      lines == crossHairLines_)
    return;
  crossHair_ = position;
  crossHairColour_ = colour;
  crossHairStyle_ = style;
  crossHairLines_ = lines;
  viewport()->update();
}

void KavroChart::BeginUpdate() {
  // Nesting is counted; only the outermost call stops viewport updates, and while the count is
  // above zero DataChanged, RemoveSeries, SetAxisSpan, ScheduleSync and Invalidate's repaint hold
  // off.
  if (suspended_++ == 0)
    viewport()->setUpdatesEnabled(false);
}

void KavroChart::EndUpdate() {
  // Inner calls only count down; the outermost re-enables updates, refits the automatic axes and
  // syncs every dirty series.
  if (--suspended_ > 0)
    return;
  suspended_ = 0;
  viewport()->setUpdatesEnabled(true);
  FitAutomaticAxes();
  Flush();
}

void KavroChart::Flush() {
  syncTimer_->stop();
  SyncAll();
}

void KavroChart::DataChanged(int series) {
  series_[series].dirty = true;
  if (suspended_ > 0)
    return;
  FitAutomaticAxes();
  SyncAll();
}

void KavroChart::ScheduleSync() {
  if (suspended_ == 0 && !syncTimer_->isActive())
    syncTimer_->start();
}

void KavroChart::FitAutomaticAxes() {
  // A zoomed chart keeps the user's ranges until the zoom is undone.
  if (IsZoomed())
    return;
  // Every range change makes Qt Charts rebuild the path of every series;
  // with the series empty meanwhile that costs nothing, and they are filled
  // once afterwards.
  for (Series& entry : series_) {
    if (!entry.view->points().isEmpty())
      entry.view->clear();
  }
  for (ChartAxis axis : {ChartAxis::Left, ChartAxis::Right, ChartAxis::Bottom}) {
    if (!automatic_[Index(axis)])
      continue;
    // A given span overrides both the data and any fixed minimum.
    if (const auto& span = span_[Index(axis)]) {
      syncing_ = true;
      SetTicks(*Axis(axis), NiceAxisTicks(span->first, span->second));
      syncing_ = false;
      continue;
    }
    // Starts empty, with low above high; only finite values of visible series on this axis widen
    // it, and every series counts for the bottom axis.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const Series& entry : series_) {
      const bool onAxis = axis == ChartAxis::Bottom || entry.vertical == axis;
      if (!onAxis || !entry.view->isVisible())
        continue;
      for (const QPointF& point : entry.points) {
        const double value = axis == ChartAxis::Bottom ? point.x() : point.y();
        if (std::isfinite(value)) {
          low = std::min(low, value);
          high = std::max(high, value);
        }
      }
    }
    QValueAxis* target = Axis(axis);
    if (const std::optional<double> minimum = minimum_[Index(axis)]) {
      // The lower end stays; the upper one is rounded out to a tick.
      low = *minimum;
      // Data at or below the fixed minimum, or none at all, still gets a one-unit axis.
      if (!(high > low))
        high = low + 1;
      const double step = increment_[Index(axis)];
      syncing_ = true;
      if (step > 0) {
        // For example, minimum 0, data up to 163.7 and step 25 give ceil(6.548) = 7 intervals, an
        // axis from 0 to 175.
        target->setRange(low, low + std::ceil((high - low) / step - 1e-9) * step);
      } else {
        SetTicks(*target, NiceAxisTicksFrom(low, high));
      }
      syncing_ = false;
      continue;
    }
    // No finite visible data leaves the range as it was.
    if (low > high)
      continue;
    // A flat curve at 5 is widened to 4 to 6 before the ends are rounded.
    if (low == high) {
      low -= 1;
      high += 1;
    }
    syncing_ = true;
    SetTicks(*target, NiceAxisTicks(low, high));
    syncing_ = false;
  }
  // The views were emptied above, so every series is marked for refilling by the next sync.
  for (Series& entry : series_)
    entry.dirty = true;
}

void KavroChart::SyncAll() {
  for (Series& entry : series_) {
    if (entry.dirty)
      SyncSeries(entry);
  }
  Invalidate();
}

void KavroChart::SyncSeries(Series& entry) {
  entry.dirty = false;
  const std::vector<QPointF>& points = entry.points;
  // One pixel column per unit of plot width, at least one even before layout.
  const int columns = std::max(1, static_cast<int>(chart()->plotArea().width()));
  const double low = Axis(ChartAxis::Bottom)->min();
  const double high = Axis(ChartAxis::Bottom)->max();
  QList<QPointF> shown;
  // Thinning walks the points by pixel column, so it needs x rising; a curve
  // against a falling x (drag against Mach through the coast) is drawn whole.
  const bool risingX =
      std::is_sorted(points.begin(), points.end(),
                     [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
  // Drawn whole when thinning is off, x ever falls, there are at most four points per column (2000
  // for a 500-pixel plot), or the x axis has no width.
  if (!entry.thinned || !risingX || points.size() <= static_cast<size_t>(4 * columns) ||
      high <= low) {
    shown = QList<QPointF>(points.begin(), points.end());
  } else {
    // The points of one pixel column are drawn as their lowest and highest,
    // in the order they come; one point beyond each edge keeps the line
    // running out of the plot area.
    auto first = std::lower_bound(points.begin(), points.end(), low,
                                  [](const QPointF& p, double x) { return p.x() < x; });
    auto last = std::upper_bound(points.begin(), points.end(), high,
                                 [](double x, const QPointF& p) { return x < p.x(); });
    if (first != points.begin())
      --first;
    if (last != points.end())
      ++last;
    shown.reserve(2 * columns + 4);
    // For example, x from 0 to 100 over 200 columns gives 0.5 per column, so x 10.3 falls in
    // column 20; the outside points get columns below 0 or from 200.
    const double perColumn = (high - low) / columns;
    auto it = first;
    while (it != last) {
      const long column = std::lround(std::floor((it->x() - low) / perColumn));
      auto lowest = it;
      auto highest = it;
      auto next = it;
      while (next != last && std::lround(std::floor((next->x() - low) / perColumn)) == column) {
        if (next->y() < lowest->y())
          lowest = next;
        if (next->y() > highest->y())
          highest = next;
        ++next;
      }
      // One point for a flat column; otherwise lowest and highest in index order, so the zig-zag
      // follows the data with at most two points per column.
      if (lowest == highest) {
        shown.append(*lowest);
      } else if (lowest < highest) {
        shown.append(*lowest);
        shown.append(*highest);
      } else {
        shown.append(*highest);
        shown.append(*lowest);
      }
      it = next;
    }
  }
  // One replace swaps in the whole list instead of point by point.
  entry.view->replace(shown);
}

void KavroChart::Invalidate() {
  cacheValid_ = false;
  // The cache is marked stale even while suspended; the repaint itself waits for EndUpdate.
  if (suspended_ == 0)
    viewport()->update();
}

void KavroChart::PaintChart(QPainter& painter, const QRectF& target, QSizeF layoutSize) {
  const QSizeF screenSize = chart()->size();
  // Image export and printing may lay the chart out at a size other than the screen's; it is then
  // resized, laid out and thinned again for that width, and put back afterwards.
  const bool relayout = layoutSize != screenSize;
  if (relayout) {
    chart()->resize(layoutSize);
    chart()->layout()->activate();
    SyncAll();
  }
  const QRectF source(chart()->pos(), layoutSize);
  // The layout rectangle is stretched onto the target whatever its aspect, so the painter is
  // scaled the same way for the extra drawing.
  scene()->render(&painter, target, source, Qt::IgnoreAspectRatio);
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(target.width() / layoutSize.width(), target.height() / layoutSize.height());
  if (!footText_.isEmpty()) {
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRectF(0, layoutSize.height() - fontMetrics().height() - 6, layoutSize.width(),
                            fontMetrics().height()),
                     Qt::AlignCenter, footText_);
  }
  // afterDraw_ draws in layout coordinates, scaled like the chart, after the foot text.
  if (afterDraw_)
    afterDraw_(painter);
  painter.restore();
  if (relayout) {
    chart()->resize(screenSize);
    chart()->layout()->activate();
    SyncAll();
  }
}

void KavroChart::paintEvent(QPaintEvent* /*event*/) {
  const QSize size = viewport()->size();
  const qreal ratio = devicePixelRatioF();
  // The cache is kept in device pixels, so a 400 by 300 view at ratio 2 renders 800 by 600; it is
  // redrawn only when stale or resized.
  if (!cacheValid_ || cache_.size() != size * ratio) {
    cache_ = QPixmap(size * ratio);
    cache_.setDevicePixelRatio(ratio);
    cache_.fill(palette().color(QPalette::Window));
    {
      QPainter painter(&cache_);
      // Forget the cross-hair: the fresh picture has none.
      crossHair_.reset();
      PaintChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), chart()->size());
    }
    cacheValid_ = true;
    ++renderCount_;
  }
  QPainter painter(viewport());
  painter.drawPixmap(0, 0, cache_);
  if (crossHair_) {
    const QRectF plot = PlotRect();
    // Exclusive-or needs raster-op support; other paint engines draw the plain colour.
    if (painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes)) {
      // Exclusive-or with the back wall mixed in: the back wall turns the
      // cross-hair colour, a curve under the lines turns a colour of its
      // own.
      const QRgb mixed = (backWall_.rgb() ^ crossHairColour_.rgb()) & 0x00FFFFFF;
      // Since back wall XOR mixed gives the cross-hair colour, the lines show in the asked colour
      // over the back wall.
      painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      painter.setPen(QPen(QColor::fromRgb(mixed), 1, crossHairStyle_));
    } else {
      painter.setPen(QPen(crossHairColour_, 1, crossHairStyle_));
    }
    if (crossHairLines_ & Qt::Vertical)
      painter.drawLine(QPointF(crossHair_->x(), plot.top()),
                       QPointF(crossHair_->x(), plot.bottom()));
    if (crossHairLines_ & Qt::Horizontal)
      painter.drawLine(QPointF(plot.left(), crossHair_->y()),
                       QPointF(plot.right(), crossHair_->y()));
  }
}

void KavroChart::resizeEvent(QResizeEvent* event) {
  // Qt Charts lays every series out again at the new size, and each is
  // thinned for the new width afterwards anyway: emptied meanwhile, they
  // are laid out once instead of twice.
  for (Series& entry : series_) {
    if (!entry.view->points().isEmpty())
      entry.view->clear();
    entry.dirty = true;
  }
  QChartView::resizeEvent(event);
  if (suspended_ == 0)
    SyncAll();
  Invalidate();
}

void KavroChart::mouseMoveEvent(QMouseEvent* event) {
  // During a rubber-band drag the base class keeps the move to itself.
  emit MouseMoved(event->position().toPoint());
  QChartView::mouseMoveEvent(event);
}

void KavroChart::mousePressEvent(QMouseEvent* event) {
  // Only a left press is remembered, for the click test on release.
  if (event->button() == Qt::LeftButton)
    pressedAt_ = event->position().toPoint();
  QChartView::mousePressEvent(event);
}

void KavroChart::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // A click is a left release less than the platform's drag distance from its press, measured as
  // Manhattan length.
  const bool click = event->button() == Qt::LeftButton && pressedAt_ &&
                     (at - *pressedAt_).manhattanLength() < QApplication::startDragDistance();
  if (event->button() == Qt::LeftButton)
    pressedAt_.reset();
  // A hand that shakes a pixel or two while clicking would otherwise zoom
  // into that tiny band.
  if (click) {
    if (auto* band = findChild<QRubberBand*>())
      band->hide();
  }
  QChartView::mouseReleaseEvent(event);
  if (click)
    emit Clicked(at);
}

QImage KavroChart::RenderImage(QSize size) {
  Flush();
  // Filled with the window colour, so areas the scene leaves unpainted match the screen.
  QImage image(size, QImage::Format_RGB32);
  image.fill(palette().color(QPalette::Window));
  QPainter painter(&image);
  PaintChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), chart()->size());
  return image;
}

void KavroChart::RenderTo(QPainter& painter, const QRectF& target) {
  Flush();
  // A negative printResolution_ lays the chart out larger before scaling it to the target: -50
  // gives 1.5 times the screen size, so text and lines come out finer; zero or positive keeps the
  // screen layout.
  const double finer = 1.0 + std::max(0, -printResolution_) / 100.0;
  PaintChart(painter, target, chart()->size() * finer);
}

// Three decimals with trailing zeros and a bare point dropped, then commas every three digits:
// 1234567.5 becomes '1,234,567.5'; a negative that rounds to zero, such as -0.0001, loses its sign
// and gives '0'.
QString KavroChart::FormatValue(double value) {
  // NaN and infinities keep Qt's own spelling.
  if (!std::isfinite(value))
    return QString::number(value);
  QString text = QString::number(value, 'f', 3);
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0')))
      text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
      text.chop(1);
  }
  const bool negative = text.startsWith(QLatin1Char('-'));
  if (negative)
    text.remove(0, 1);
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  QString whole = point < 0 ? text : text.left(point);
  const QString fraction = point < 0 ? QString() : text.mid(point);
  for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
    whole.insert(at, QLatin1Char(','));
  if (whole == QLatin1String("0") && fraction.isEmpty())
    return whole;
  return (negative ? QStringLiteral("-") : QString()) + whole + fraction;
}

} // namespace kavro
