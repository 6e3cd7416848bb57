#pragma once

#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

namespace kavro {

class SimulationOverlay;

// The graph's View > "Simulation Comparison": for each simulation on the
// graph a page with its figures beside the flight's, the differences per
// phase and the drag scale.
class TSimulationCompareForm : public QWidget {
  Q_OBJECT

public:
  explicit TSimulationCompareForm(QWidget* parent = nullptr);

  // Shows the overlay's simulations, or a line saying there is none.
  void ShowComparisons(const SimulationOverlay& overlay);
  QTabWidget* Pages = nullptr;
  // Saves the flight's measured drag for the next run of the simulation on
  // the page shown.
  QPushButton* SaveDragButton = nullptr;

signals:
  // The drag measured against simulation number `simulation` is to be saved.
  void saveDragRequested(int simulation);

private:
  bool simulationsShown_ = false;
};

} // namespace kavro
