#pragma once

#include <array>

#include <QWidget>

#include "app/summary_text.h"
#include "core/rocket_db.h"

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

private:
  void Show(const SummaryTexts& texts);

  std::array<QLabel*, kSummaryLabelCount> labels_{};
  QLabel* problem_ = nullptr;
  QLabel* notice_ = nullptr;
  QLabel* barometer_ = nullptr;
};

} // namespace kavro
