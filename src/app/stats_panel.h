#pragma once

#include <array>

#include <QWidget>

#include "analysis/flight_estimate.h"
#include "core/rocket_db.h"
#include "core/summary_text.h"

class QFrame;
class QLabel;

namespace kavro {

// The flight summary: one row per event with its value and, for the maxima,
// the mission elapsed time at which it happened.
class StatsPanel : public QWidget {
  Q_OBJECT

public:
  explicit StatsPanel(QWidget* parent = nullptr);

  // Writes every label from the record's summary results.
  void UpdateStatsPanel(const RocketDB& db);
  QString LabelText(SummaryLabel label) const;
  // Why the flight has no derived values; empty when it has them.
  QString ProblemText() const;
  // What an older flight's interpretation cannot give; empty for most.
  QString NoticeText() const;
  // What became of barometer samples without an altitude; empty for most.
  QString BarometerText() const;

  // The fourth column: the best estimate beside the exact figures, per row
  // where the estimate has that figure. Hidden until asked for.
  void SetEstimateShown(bool shown);
  bool EstimateShown() const { return estimateShown_; }
  void ShowEstimate(const FlightEstimate& estimate);
  // The estimate's cell on the row of a value label.
  const QLabel* EstimateLabel(SummaryLabel valueLabel) const { return estimates_[valueLabel]; }
  const QLabel* EstimateHeading() const { return estimateHeading_; }
  // How much larger than the window's own font the summary is drawn.
  double Growth() const { return growth_; }

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void Show(const SummaryTexts& texts);
  // Grows the summary's text with the room the window gives it, so that a
  // large window shows a large summary instead of a small box.
  void FitToRoom();

  std::array<QLabel*, kSummaryLabelCount> labels_{};
  QLabel* problem_ = nullptr;
  QLabel* notice_ = nullptr;
  QLabel* barometer_ = nullptr;
  // Indexed by the row's value label; null for the time labels.
  std::array<QLabel*, kSummaryLabelCount> estimates_{};
  QLabel* estimateHeading_ = nullptr;
  bool estimateShown_ = false;
  QFrame* card_ = nullptr;
  double growth_ = 1.0;
};

} // namespace kavro
