#pragma once

#include <cstdint>

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QPushButton;
class QTimer;

namespace kavro {

class ReplayedGraph;

// The replay: redraws the held flight on the flight graph sample by sample
// at the recording's pace, faster in the later parts of the flight, with
// read-outs of the sample being reached.
class TRealTimeChartForm : public QDialog {
  Q_OBJECT

public:
  explicit TRealTimeChartForm(ReplayedGraph& graph, QWidget* parent = nullptr);

  QPushButton* StartButton = nullptr;
  QPushButton* PauseButton = nullptr;
  QPushButton* StepButton = nullptr;
  QPushButton* ResetButton = nullptr;
  QPushButton* CloseButton = nullptr;
  QLabel* METLabel = nullptr;
  QLabel* AltitudeLabel = nullptr;
  QLabel* AccLabel = nullptr;
  QLabel* VelocityLabel = nullptr;
  QTimer* Timer1 = nullptr;

  int32_t Position() const { return position_; }
  // How many samples a tick that starts at position p draws.
  int BatchSize(int32_t p) const;

public slots:
  void FormShow();
  void ResetButtonClick();
  void StartButtonClick();
  void PauseButtonClick();
  void StepButtonClick();
  void CloseButtonClick();
  void Timer1Timer();
  // One tick: draws a batch of samples and updates the read-outs.
  void Tick();

protected:
  void showEvent(QShowEvent* event) override;
  // Closed by its close box, the replay stops where it is.
  void hideEvent(QHideEvent* event) override;

private:
  void ClearCurves();
  void ShowReadouts();

  ReplayedGraph& graph_;
  int32_t position_ = 0;
  // A sample period under a millisecond still ticks every millisecond, one
  // sample each.
  bool fasterThanTimer_ = false;
  // The ticks are paced against this clock, so that a late tick is caught
  // up instead of slowing the replay down.
  QElapsedTimer clock_;
  int64_t ticksDone_ = 0;
};

} // namespace kavro
