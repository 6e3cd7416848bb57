/*
 * Shows the flight summary as a grid of labels in a framed card, with three wrapping notes below
 * it: why the flight could not be interpreted, what an older flight cannot give, and barometer
 * gaps. The constructor builds every label once from kSummaryCaptionRows; UpdateStatsPanel and
 * ShowEstimate only change texts and visibility. Every change that can alter the needed size ends
 * in FitToRoom, which grows the card's font with the room and sets the panel's minimum size.
 */
#include "app/stats_panel.h"

#include <algorithm>

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "analysis/summary_estimate_text.h"
#include "core/interpretation.h"
#include "ui/alert_text.h"
#include "views/value_label.h"

namespace kavro {

namespace {

// Starts from the label's own font, so a heading keeps the window's family and size and only adds
// bold and underline.
QLabel* Heading(const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  QFont font = label->font();
  font.setBold(true);
  font.setUnderline(true);
  label->setFont(font);
  return label;
}

} // namespace

StatsPanel::StatsPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("StatsPanel"));
  // The card holds the grid; its font is what FitToRoom grows, while the notes below keep the
  // panel's font.
  auto* card = card_ = new QFrame(this);
  card->setFrameShape(QFrame::StyledPanel);
  card->setAutoFillBackground(true);
  card->setBackgroundRole(QPalette::Base);

  auto* grid = new QGridLayout(card);
  grid->setHorizontalSpacing(32);
  grid->setVerticalSpacing(10);
  grid->setContentsMargins(28, 20, 28, 24);
  grid->addWidget(Heading("Event", card), 0, 0);
  grid->addWidget(Heading("Value", card), 0, 1, Qt::AlignRight);
  grid->addWidget(Heading("MET", card), 0, 2, Qt::AlignRight);
  estimateHeading_ = Heading("Best estimate", card);
  estimateHeading_->setObjectName(QStringLiteral("BestEstimateHeading"));
  grid->addWidget(estimateHeading_, 0, 3, Qt::AlignRight);

  int row = 1;
  for (const SummaryCaptionRow& entry : kSummaryCaptionRows) {
    grid->addWidget(new QLabel(QString::fromLatin1(entry.caption), card), row, 0);
    labels_[entry.value] = new QLabel(card);
    grid->addWidget(labels_[entry.value], row, 1, Qt::AlignRight);
    // A row whose time index is negative gets no time label and leaves column 2 empty.
    if (entry.time >= 0) {
      labels_[entry.time] = new QLabel(card);
      grid->addWidget(labels_[entry.time], row, 2, Qt::AlignRight);
    }
    QLabel* estimate = new QLabel(card);
    estimate->setObjectName(QStringLiteral("BestEstimate%1").arg(row));
    // The accessible caption is the row's caption with extra spaces and colons removed, so a
    // caption ending in ':' reads cleanly after 'Best estimate: '.
    SetValueCaption(*estimate, QStringLiteral("Best estimate: ") +
                                   QString::fromLatin1(entry.caption).simplified().remove(u':'));
    estimate->setTextInteractionFlags(Qt::TextSelectableByMouse);
    estimate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    estimates_[entry.value] = estimate;
    grid->addWidget(estimate, row, 3, Qt::AlignRight);
    ++row;
  }
  // This loop dereferences every slot of labels_, so the caption table must create a label for
  // each SummaryLabel; Show and LabelText rely on the same.
  for (QLabel* label : labels_) {
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(24, 24, 24, 24);
  outer->addStretch(1);
  outer->addWidget(card, 0, Qt::AlignHCenter);
  // A flight that cannot be interpreted shows zeros above; this says why.
  problem_ = new QLabel(this);
  problem_->setObjectName(QStringLiteral("InterpretProblem"));
  problem_->setWordWrap(true);
  problem_->setAlignment(Qt::AlignHCenter);
  problem_->hide();
  outer->addWidget(problem_);
  // What the interpretation of an older or converted flight cannot give.
  notice_ = new QLabel(this);
  notice_->setObjectName(QStringLiteral("InterpretNotice"));
  notice_->setWordWrap(true);
  notice_->setAlignment(Qt::AlignHCenter);
  notice_->setContentsMargins(48, 0, 48, 0);
  notice_->hide();
  outer->addWidget(notice_);
  // A barometer that gave no altitude for some or all samples.
  barometer_ = new QLabel(this);
  barometer_->setObjectName(QStringLiteral("BarometerNote"));
  barometer_->setWordWrap(true);
  barometer_->setAlignment(Qt::AlignHCenter);
  barometer_->setContentsMargins(48, 0, 48, 0);
  barometer_->hide();
  outer->addWidget(barometer_);
  outer->addStretch(1);
  // Fills placeholders and hides the estimate column; while the panel is still hidden FitToRoom
  // returns at once, and the first showEvent fits it.
  Show(PlaceholderSummaryTexts());
  SetEstimateShown(false);
}

void StatsPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitToRoom();
}

void StatsPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FitToRoom();
}

void StatsPanel::FitToRoom() {
  // Up to this much larger: beyond it the rows are easier read than taken in.
  constexpr double kMostGrowth = 1.6;
  // A hidden panel is fitted when shown: start-up changes it several times
  // before the first frame.
  if (!isVisible())
    return;
  // The card first takes the panel's own font, so its size hint is the summary's natural size
  // whatever growth was applied before.
  QFont font = this->font();
  card_->setFont(font);
  const QSize natural = card_->sizeHint();
  // Each visible note's height is measured at the card's natural width and taken from the room the
  // card may grow into.
  int notes = 0;
  for (const QLabel* note : {problem_, notice_, barometer_})
    notes += note->isVisibleTo(this) ? note->heightForWidth(natural.width()) : 0;
  const QMargins margins = layout()->contentsMargins();
  // The window may shrink back to the summary at its own size, not only to
  // the grown one.
  const QSize least(natural.width() + margins.left() + margins.right(),
                    natural.height() + margins.top() + margins.bottom() + notes);
  if (minimumSize() != least)
    setMinimumSize(least);
  // For example, a natural card of 400 by 300 pixels with 800 by 450 of room gives min(2.0, 1.5) =
  // 1.5, inside 1 to 1.6, so a 10-point font is drawn at 15 points; less room than natural clamps
  // to 1 and leaves the font alone.
  const double roomWidth = width() - margins.left() - margins.right();
  const double roomHeight = height() - margins.top() - margins.bottom() - notes;
  // The margins and spacing inside the card do not grow, so the text that
  // does grow fits within this factor.
  growth_ = std::clamp(std::min(roomWidth / natural.width(), roomHeight / natural.height()), 1.0,
                       kMostGrowth);
  if (growth_ > 1.0) {
    font.setPointSizeF(font.pointSizeF() * growth_);
    card_->setFont(font);
  }
  // Room for the widest value, so that a column does not jump from flight to
  // flight.
  for (QLabel* label : labels_)
    label->setMinimumWidth(
        label->fontMetrics().horizontalAdvance(QStringLiteral("00000.00 ft/s/s")));
}

// The notes are set before FitToRoom, whose room and minimum size count the height of each visible
// note.
void StatsPanel::UpdateStatsPanel(const RocketDB& db) {
  Show(FormatSummaryTexts(db));
  problem_->setText(db.InterpretProblem.empty()
                        ? QString()
                        : QStringLiteral("This flight could not be interpreted: %1.")
                              .arg(QString::fromStdString(db.InterpretProblem)));
  // Alert styling is applied even to an empty text; the text alone decides whether the note shows.
  ShowAsAlert(*problem_);
  problem_->setVisible(!problem_->text().isEmpty());
  notice_->setText(db.InterpretNotice.empty()
                       ? QString()
                       : QStringLiteral("Note: this flight was %1.")
                             .arg(QString::fromStdString(db.InterpretNotice)));
  notice_->setVisible(!notice_->text().isEmpty());
  const std::string barometer = BarometricNote(db);
  barometer_->setText(barometer.empty() ? QString() : QString::fromStdString(barometer + "."));
  barometer_->setVisible(!barometer.empty());
  FitToRoom();
}

// Showing or hiding the column changes the card's natural width, so the panel is fitted again.
void StatsPanel::SetEstimateShown(bool shown) {
  estimateShown_ = shown;
  estimateHeading_->setVisible(shown);
  for (QLabel* label : estimates_)
    if (label)
      label->setVisible(shown);
  FitToRoom();
}

void StatsPanel::ShowEstimate(const FlightEstimate& estimate) {
  // Only value labels have an estimate cell; EstimateCellFor may give nothing for one, which
  // empties that cell and its tool tip.
  for (int i = 0; i < kSummaryLabelCount; ++i) {
    QLabel* label = estimates_[i];
    if (!label)
      continue;
    const std::optional<EstimateCell> cell = EstimateCellFor(SummaryLabel(i), estimate);
    const QString note = cell ? QString::fromStdString(cell->note) : QString();
    // The time is shown, not left to the tool tip, for keyboard and
    // screen-reader users too.
    const std::string shown = !cell                ? std::string()
                              : cell->time.empty() ? cell->text
                                                   : cell->text + " " + cell->time;
    // A cell with a time shows text and time joined by one space; the note goes to the tool tip
    // and accessible description.
    ShowValue(*label, QString::fromStdString(shown));
    label->setToolTip(note);
    label->setAccessibleDescription(note);
  }
}

QString StatsPanel::NoticeText() const {
  return notice_->text();
}

QString StatsPanel::BarometerText() const {
  return barometer_->text();
}

QString StatsPanel::ProblemText() const {
  return problem_->text();
}

QString StatsPanel::LabelText(SummaryLabel label) const {
  return labels_[label]->text();
}

void StatsPanel::Show(const SummaryTexts& texts) {
  for (int i = 0; i < kSummaryLabelCount; ++i)
    labels_[i]->setText(QString::fromStdString(texts[i]));
}

} // namespace kavro
