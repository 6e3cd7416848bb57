/*
 * Builds the Simulation Comparison window. It has one tab per simulation of a SimulationOverlay,
 * each holding a read-only four-column table made from that simulation's comparison.
 * ShowComparisons rebuilds every tab from the overlay in order, so tab index i is overlay
 * simulation i. The save button sends that index through saveDragRequested and stays disabled
 * while no simulation is shown.
 */
#include "views/flight/simulation_compare_form.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "analysis/simulation_compare_rows.h"
#include "views/flight/simulation_overlay.h"

namespace kavro {
namespace {

// Rows and headings both come from the comparison helpers with four cells each. The table gets one
// row per comparison row, is filled cell by cell, and cannot be edited.
QTableWidget* ComparisonTable(const ShownSimulation& simulation, QWidget* parent) {
  const std::vector<ComparisonRow> rows = SimulationComparisonRows(simulation.comparison, kPlusMinus);
  const ComparisonRow headings = SimulationComparisonHeadings();
  auto* table = new QTableWidget(static_cast<int>(rows.size()), 4, parent);
  table->setAccessibleName(simulation.Label() + QStringLiteral(" against the flight"));
  QStringList labels;
  for (const std::string& heading : headings)
    labels << QString::fromStdString(heading);
  table->setHorizontalHeaderLabels(labels);
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int row = 0; row < static_cast<int>(rows.size()); ++row)
    for (int column = 0; column < 4; ++column)
      table->setItem(row, column, new QTableWidgetItem(QString::fromStdString(rows[row][column])));
  table->resizeColumnsToContents();
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

} // namespace

TSimulationCompareForm::TSimulationCompareForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("SimulationCompareForm"));
  setWindowTitle(QStringLiteral("Simulation Comparison"));
  auto* layout = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  Pages->setAccessibleName(QStringLiteral("Simulations"));
  layout->addWidget(Pages);
  SaveDragButton = new QPushButton(QStringLiteral("Save Measured Drag..."), this);
  SaveDragButton->setObjectName(QStringLiteral("SaveDragButton"));
  SaveDragButton->setToolTip(
      QStringLiteral("Save the flight's drag coefficient against Mach as a simulator's drag "
                     "curve input, for the next simulation to fly the real drag"));
  // With no simulation, the only page is the None label at index 0, which is not a simulation
  // number, so the flag keeps the click from emitting.
  connect(SaveDragButton, &QPushButton::clicked, this, [this] {
    if (simulationsShown_)
      emit saveDragRequested(Pages->currentIndex());
  });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(SaveDragButton);
  layout->addLayout(buttons);
  resize(940, 400);
}

void TSimulationCompareForm::ShowComparisons(const SimulationOverlay& overlay) {
  // removeTab only takes the page out of the tab widget, so each page is deleted here rather than
  // left behind as a hidden child.
  while (Pages->count() > 0) {
    QWidget* page = Pages->widget(0);
    Pages->removeTab(0);
    delete page;
  }
  for (int i = 0; i < overlay.Count(); ++i) {
    const ShownSimulation& simulation = overlay.Simulation(i);
    Pages->addTab(ComparisonTable(simulation, Pages), QFileInfo(simulation.path).fileName());
  }
  // The flag is set before the None page is added, so that page never counts as a simulation.
  simulationsShown_ = overlay.Count() > 0;
  SaveDragButton->setEnabled(simulationsShown_);
  if (overlay.Count() == 0) {
    auto* none = new QLabel(QStringLiteral("No simulation is shown. Add one with File > Add "
                                           "Simulation... on the graph."),
                            Pages);
    none->setWordWrap(true);
    Pages->addTab(none, QStringLiteral("None"));
  }
}

} // namespace kavro
