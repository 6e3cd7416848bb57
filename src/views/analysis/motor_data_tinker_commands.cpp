/*
 * The tinker dialog's behaviour. Each showing copies MECO and apogee from the record into
 * candidate fields, clears every adjust flag and reloads the four curves. The mouse and the arrow
 * keys place a vertical cursor line and store its time in CursorMet. A click or Enter while an
 * adjust flag is set copies the cursor's sample into that candidate and clears the flag. After
 * each paint a hook draws markers at the candidates. Closing asks whether the candidates should be
 * written back to the record, and the document is notified only if they are.
 */
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

#include <fmt/printf.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "core/rocket_db.h"
#include "ui/chart_colours.h"
#include "ui/flight_document.h"
#include "ui/settings.h"
#include "ui/user_dialogs.h"
#include "views/analysis/motor_data_tinker_form.h"
#include "views/analysis/tinker_points.h"
#include "views/flight/flight_series.h"
#include "views/value_label.h"

namespace kavro {

namespace {

// 0x00FF00FF: the markers, and the cursor line while a point is chosen.
const QColor kFuchsia(255, 0, 255);
// 0x0000FFFF: the cursor line's colour at every showing.
const QColor kYellow(255, 255, 0);

QString FromStd(const std::string& text) {
  return QString::fromStdString(text);
}

} // namespace

// Runs on each program-initiated show, and whenever a flight is replaced while the dialog is
// visible. Any unfinished adjustment and any unapplied candidate edit is dropped.
void TMotorDataTinkerForm::FormShow() {
  RocketDB& record = db();
  adjustLaunch_ = false;
  adjustMeco_ = false;
  adjustApogee_ = false;
  cursorInside_ = false;
  cursorPlaced_ = false;
  CandidateMeco = record.MecoIndex;
  CandidateApogee = record.ApogeeIndex;
  ShowCandidates();
  // A colour that SetCrossHairColour set lasts only until the next showing, because the colour
  // goes back to yellow here.
  crossHairColour_ = kYellow;
  crossHairStyle_ = Qt::SolidLine;
  Chart1->setCursor(Qt::CrossCursor);
  Chart1->SetBackWallColour(colours_.BackWall(Chart1->palette()));
  HideCursor();

  // Each showing starts on the whole flight.
  Chart1->BeginUpdate();
  Chart1->UndoZoom();
  for (int i = 0; i < kTinkerSeriesCount; ++i)
    Chart1->ClearSeries(i);
  const double period = record.SamplePeriod;
  // The velocity and inertial-altitude curves take the record's apogee index, not the candidate,
  // so moving the apogee candidate does not change them.
  const int apogee = record.ApogeeIndex;
  // The altitudes start hidden although their buttons stay pressed: the
  // first press of such a button releases it, the second shows the curve.
  Chart1->SetSeriesActive(kTinkerSeries1, false);
  Chart1->SetSeriesData(kTinkerSeries1, SeriesPoints(record.BaroAltitude, period));
  Chart1->SetSeriesActive(kTinkerSeries4, true);
  Chart1->SetSeriesData(kTinkerSeries4, SeriesPoints(record.Acceleration, period));
  Chart1->SetSeriesActive(kTinkerSeries3, true);
  Chart1->SetSeriesData(kTinkerSeries3, SeriesPoints(record.Velocity, period, apogee));
  Chart1->SetSeriesActive(kTinkerSeries2, false);
  Chart1->SetSeriesData(kTinkerSeries2, SeriesPoints(record.InertialAltitude, period, apogee));
  // Only velocity and acceleration are synced to their buttons. The altitudes stay inactive
  // whatever their buttons show.
  for (int i : {kTinkerSeries3, kTinkerSeries4})
    Chart1->SetSeriesActive(i, SeriesButtons[i]->isChecked());
  Chart1->EndUpdate();
}

// The labels come from the candidates rather than from the record, so they show edits that have
// not yet been applied.
void TMotorDataTinkerForm::ShowCandidates() {
  const float period = db().SamplePeriod;
  MECOTimeLabel->setText(FromStd(PointTimeText(CandidateMeco, period)));
  MECOSampleLabel->setText(FromStd(PointSampleText(CandidateMeco)));
  ApogeeTimeLabel->setText(FromStd(PointTimeText(CandidateApogee, period)));
  ApogeeSampleLabel->setText(FromStd(PointSampleText(CandidateApogee)));
}

// Connected to toggled, so it runs after the button's checked state has already flipped.
void TMotorDataTinkerForm::SeriesSpeedButtonClick(int series) {
  Chart1->SetSeriesActive(series, SeriesButtons[series]->isChecked());
}

void TMotorDataTinkerForm::ZoomInSpeedButtonClick() {
  Chart1->ZoomBy(1.1);
}

void TMotorDataTinkerForm::ZoomOutSpeedButtonClick() {
  Chart1->ZoomBy(0.9);
}

// Several flags can be set before a click, for example MECO and then Apogee. The next click then
// gives all of them the same sample.
void TMotorDataTinkerForm::StartAdjusting(bool& flag) {
  flag = true;
  // The redraw takes the chosen point's marker away.
  cursorPlaced_ = false;
  Chart1->Repaint();
}

void TMotorDataTinkerForm::AdjLaunchSpeedButtonClick() {
  StartAdjusting(adjustLaunch_);
}

void TMotorDataTinkerForm::AdjMECOSpeedButtonClick() {
  StartAdjusting(adjustMeco_);
}

void TMotorDataTinkerForm::AdjApogeeSpeedButtonClick() {
  StartAdjusting(adjustApogee_);
}

void TMotorDataTinkerForm::HideCursor() {
  Chart1->SetCrossHair(std::nullopt, crossHairColour_, crossHairStyle_, Qt::Vertical);
}

// The mouse path and the keyboard path both end here. The line is fuchsia while any adjustment is
// pending. Marking the cursor as placed lets the next arrow key continue from this position
// instead of from a candidate.
void TMotorDataTinkerForm::PlaceCursor(QPoint position, double seconds) {
  const QColor colour = Adjusting() ? kFuchsia : crossHairColour_;
  Chart1->SetCrossHair(position, colour, crossHairStyle_, Qt::Vertical);
  CursorMet = CursorMetFromTime(seconds);
  ShowValue(*METLabel, FromStd(fmt::sprintf("MET: %.3f s", static_cast<double>(CursorMet))));
  cursorInside_ = true;
  cursorPlaced_ = true;
}

// Leaving the plot clears cursorInside_, so a later click does nothing and the keyboard starts
// again from a candidate. The pixel is turned into seconds through the first series' axes.
void TMotorDataTinkerForm::Chart1MouseMove(QPoint position) {
  if (!Chart1->PlotRect().contains(position)) {
    HideCursor();
    cursorInside_ = false;
    return;
  }
  PlaceCursor(position, Chart1->PixelToValue(kTinkerSeries1, position).x());
}

void TMotorDataTinkerForm::MoveCursorBySamples(int samples) {
  const RocketDB& record = db();
  const double period = record.SamplePeriod;
  const int count = Chart1->PointCount(kTinkerSeries1);
  // The negated test also catches a NaN period. A zero or NaN period would make the divisions
  // below meaningless, and an empty chart has no sample to move to.
  if (!(period > 0) || count == 0)
    return;
  // The samples inside the plotted time range.
  const auto [low, high] = Chart1->AxisRange(ChartAxis::Bottom);
  const int first = std::max(0, static_cast<int>(std::ceil(low / period)));
  // Example: period 0.01, axis -0.5 to 20 s and 1000 points give first = max(0, -50) = 0 and last
  // = min(999, 2000) = 999.
  const int last = std::min(count - 1, static_cast<int>(std::floor(high / period)));
  if (first > last)
    return;
  int index = 0;
  // With no placed cursor the keyboard starts at the apogee candidate only when apogee alone is
  // being adjusted. Otherwise it starts at MECO.
  if (cursorPlaced_ && cursorInside_)
    index = SampleIndexAt(CursorMet, record.SamplePeriod) + samples;
  else
    index = adjustApogee_ && !adjustMeco_ ? CandidateApogee : CandidateMeco;
  // Clamping keeps a step on a sample inside the zoomed range, so Shift+Right near the edge stops
  // at the last visible sample.
  index = std::clamp(index, first, last);
  const QRectF plot = Chart1->PlotRect();
  const QPointF pixel = Chart1->PointPixel(kTinkerSeries1, index);
  // A rounded pixel can fall just outside the plot's edges. Clamping to the inner whole pixels
  // keeps the line inside the plot.
  const int x =
      std::clamp(static_cast<int>(std::lround(pixel.x())), static_cast<int>(std::ceil(plot.left())),
                 static_cast<int>(std::floor(plot.right())));
  // The time passed on is exactly index times period, so CursorMet lands on the sample itself
  // rather than on the pixel's approximate time.
  PlaceCursor(QPoint(x, static_cast<int>(plot.center().y())), index * period);
}

// Installed on Chart1 in the constructor. Only the handled keys are swallowed, so Tab and all
// other keys still reach the chart.
bool TMotorDataTinkerForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Chart1 || event->type() != QEvent::KeyPress)
    return QDialog::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const int step = key->modifiers() & Qt::ShiftModifier ? 10 : 1;
  switch (key->key()) {
  case Qt::Key_Left:
    MoveCursorBySamples(-step);
    return true;
  case Qt::Key_Right:
    MoveCursorBySamples(step);
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Space:
    // Acts as a click at the current line without a mouse move first, so the CursorMet already
    // held is the value used.
    Chart1Click();
    return true;
  default:
    return QDialog::eventFilter(watched, event);
  }
}

void TMotorDataTinkerForm::Chart1Click() {
  // Without a pending adjustment, or with the cursor outside the plot, a click changes nothing.
  // The mouse path calls Chart1MouseMove just before, so CursorMet is current.
  if (!Adjusting() || !cursorInside_)
    return;
  const int32_t index = SampleIndexAt(CursorMet, db().SamplePeriod);
  // Every flag that is set gets the same index and is then cleared. Flags that are not set leave
  // their candidates untouched.
  for (auto [flag, candidate] :
       {std::pair{&adjustLaunch_, &CandidateLaunch}, std::pair{&adjustMeco_, &CandidateMeco},
        std::pair{&adjustApogee_, &CandidateApogee}}) {
    if (!*flag)
      continue;
    *candidate = index;
    *flag = false;
  }
  // Clearing cursorPlaced_ sends the keyboard back to a candidate. The repaint redraws the markers
  // now that the flags are off.
  cursorPlaced_ = false;
  Chart1->Repaint();
  ShowCandidates();
}

// Rebuilds markersDrawn_ on every paint, so it lists only the last paint's markers. A marker is
// skipped while its point is being adjusted, when its index lies outside the first series, or when
// it falls outside the plot after a zoom.
void TMotorDataTinkerForm::Chart1AfterDraw(QPainter& painter) {
  markersDrawn_.clear();
  const QRectF plot = Chart1->PlotRect();
  const int count = Chart1->PointCount(kTinkerSeries1);
  const QFontMetrics metrics = painter.fontMetrics();
  // The names share the band under the time axis' numbers with its title,
  // centred under the plot; they step aside from it and from each other.
  QFont titleFont = painter.font();
  titleFont.setBold(true);
  const double titleWidth = QFontMetrics(titleFont).horizontalAdvance(QStringLiteral("MET"));
  // The first occupied box belongs to the bold time-axis title, taken as three text lines tall and
  // centred under the plot.
  std::vector<QRectF> taken = {
      QRectF(plot.center().x() - titleWidth / 2, plot.bottom(), titleWidth, 3 * metrics.height())};
  // Apogee is laid out before MECO, so when the two collide it is the MECO label that moves aside.
  for (auto [index, adjusting, text] : {std::tuple{CandidateApogee, adjustApogee_, "Apogee"},
                                        std::tuple{CandidateMeco, adjustMeco_, "MECO"}}) {
    if (adjusting || index < 0 || index >= count)
      continue;
    const double x = Chart1->PointPixel(kTinkerSeries1, index).x();
    if (!(x > plot.left() && x < plot.right()))
      continue;
    painter.setPen(QPen(kFuchsia, 1, Qt::DashLine));
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    painter.setPen(kFuchsia);
    const QString label = QString::fromLatin1(text);
    // 15 pixels down, or below the axis' numbers where the font is taller.
    const double top = plot.bottom() + std::max(15, metrics.height() + 3);
    // Each label starts 20 pixels left of its line.
    QRectF box(QPointF(x - 20, top), QSizeF(metrics.horizontalAdvance(label), metrics.height()));
    for (const QRectF& other : taken) {
      if (!box.adjusted(-6, 0, 6, 0).intersects(other))
        continue;
      const double toRight = other.right() + 6 - box.left();
      const double toLeft = box.right() - (other.left() - 6);
      // The label moves the shorter way past the obstacle, keeping a 6-pixel gap. Example:
      // obstacle 100 to 140, box 130 to 160 gives toRight 16 and toLeft 66, so the box moves to
      // 146 to 176.
      box.translate(toRight <= toLeft ? toRight : -toLeft, 0);
    }
    taken.push_back(box);
    painter.drawText(QPointF(box.left(), box.top() + metrics.ascent()), label);
    markersDrawn_.append(label);
  }
}

// Only MECO and apogee are compared with the record. If the user declines, the dialog still closes
// and the edits are lost.
void TMotorDataTinkerForm::Close1Click() {
  RocketDB& record = db();
  if (CandidateMeco != record.MecoIndex || CandidateApogee != record.ApogeeIndex) {
    const MessageRequest request{QStringLiteral("Apply Changes?"),
                                 QStringLiteral("Changes were made"), MessageIcon::Question,
                                 kButtonYes | kButtonNo, kButtonYes};
    if (dialogs_.Message(request) == kButtonYes) {
      record.MecoIndex = CandidateMeco;
      record.ApogeeIndex = CandidateApogee;
      // Called only once both indices have been written, so anything listening sees the new
      // values.
      document_.NotifyAnalysisChanged();
    }
  }
  // The result is Accepted whatever the answer, so it is RunTinker's index comparison that tells
  // the caller whether anything changed.
  QDialog::done(QDialog::Accepted);
}

// Sends the close box and Escape through the same question, so unapplied edits are never dropped
// without asking.
void TMotorDataTinkerForm::reject() {
  Close1Click();
}

void TMotorDataTinkerForm::SetBackWallColour(const QColor& colour) {
  Chart1->SetBackWallColour(colour);
}

void TMotorDataTinkerForm::SetCrossHairColour(const QColor& colour) {
  // Takes effect at the next PlaceCursor. FormShow resets it to yellow.
  crossHairColour_ = colour;
}

void TMotorDataTinkerForm::Background1Click() {
  if (const auto colour = dialogs_.ChooseColour(Chart1->BackWallColour())) {
    // Writes to the shared colours instead of the chart. The BackWallChanged connection then
    // brings the colour back here through SetBackWallColour.
    colours_.SetBackWall(*colour);
  }
}

void TMotorDataTinkerForm::CrossHairs1Click() {
  if (const auto colour = dialogs_.ChooseColour(crossHairColour_)) {
    // As with the background, the colour returns here through the CrossHairChanged connection.
    colours_.SetCrossHair(*colour);
  }
}

} // namespace kavro
