// The graph's simulations: simulation files laid over the held flight,
// aligned at lift-off, and the window that compares them with it.
#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "analysis/flight_estimate.h"
#include "analysis/simulation_compare.h"
#include "ui/flight_document.h"
#include "ui/user_dialogs.h"
#include "views/estimate/best_estimate.h"
#include "views/file_export.h"
#include "views/flight/chart_form.h"
#include "views/flight/simulation_compare_form.h"
#include "views/window_placement.h"

namespace kavro {

namespace {

const char* const kSimulationFilter =
    "Simulation Files (*.csv;*.txt)|*.csv;*.txt|Comma Separated Values (*.csv)|*.csv|"
    "All Files (*.*)|*.*";
const char* const kDragCurveFilter = "Comma Separated Values (*.csv)|*.csv|All Files (*.*)|*.*";

} // namespace

// An empty path, which is what the dialog gives when no file is chosen, adds nothing.
void TChartForm::AddSimulation1Click() {
  const QString path = dialogs_.OpenFile(
      {QLatin1String(kSimulationFilter), QStringLiteral(".csv"), QString(), false});
  if (!path.isEmpty())
    AddSimulation(path);
}

// The simulation is loaded against the held record and its current best estimate. On failure the
// user is shown the path and the loader's error, the failing status is returned, and nothing is
// added to the set.
Status TChartForm::AddSimulation(const QString& path) {
  ShownSimulation simulation;
  const Status loaded =
      LoadShownSimulation(path, document_.record(), estimate_.Estimate(), simulation);
  if (!loaded.ok()) {
    dialogs_.Tell(QStringLiteral("The simulation in %1 could not be added.\n%2")
                      .arg(path, QString::fromStdString(loaded.error)),
                  QStringLiteral("Add Simulation"), MessageIcon::Exclamation);
    return loaded;
  }
  // The simulation is added with the placement the chart has now, then SimulationsChanged rebuilds
  // the removal list and refreshes the comparison window if it is open.
  simulations_->Add(std::move(simulation), CurrentSimulationPlacement());
  SimulationsChanged();
  return Status::Ok();
}

void TChartForm::RemoveSimulation(int simulation) {
  // An index outside the set is ignored.
  if (simulation < 0 || simulation >= simulations_->Count())
    return;
  simulations_->Remove(simulation);
  SimulationsChanged();
}

TSimulationCompareForm& TChartForm::SimulationCompareForm() {
  // The window is created on first use, with this form as its Qt parent. The drag-save signal is
  // connected only here, so it is connected once for the window's whole life.
  if (!simulationForm_) {
    simulationForm_ = new TSimulationCompareForm(this);
    connect(simulationForm_, &TSimulationCompareForm::saveDragRequested, this,
            &TChartForm::SaveMeasuredDrag);
  }
  return *simulationForm_;
}

// An index outside the set is ignored. The file name offered is the simulation's base name plus
// "-drag.csv", so "run3.csv" suggests "run3-drag.csv". The formatting status goes to
// ExportTextFile together with the text.
void TChartForm::SaveMeasuredDrag(int simulation) {
  if (simulation < 0 || simulation >= simulations_->Count())
    return;
  const ShownSimulation& shown = simulations_->Simulation(simulation);
  std::string text;
  const Status formatted =
      MeasuredDragFile(document_.record(), estimate_.Estimate(), shown.run, shown.comparison, text);
  const QString name = QFileInfo(shown.path).completeBaseName() + QStringLiteral("-drag.csv");
  ExportTextFile(dialogs_, {QLatin1String(kDragCurveFilter), QStringLiteral(".csv"), name, true},
                 formatted, text);
}

void TChartForm::SimulationComparison1Click() {
  SimulationCompareForm().ShowComparisons(*simulations_);
  ShowOnScreen(SimulationCompareForm());
}

SimulationPlacement TChartForm::CurrentSimulationPlacement() const {
  SimulationPlacement placement;
  // With no estimated launch, the held launch falls back to 0. The altitude curves follow the
  // first series' axis and the others follow the third's.
  placement.heldLaunch = estimate_.Estimate().LaunchTime.value.value_or(0.0);
  placement.altitudeAxis = Chart1->SeriesAxis(kSeries1);
  placement.otherAxis = Chart1->SeriesAxis(kSeries3);
  return placement;
}

void TChartForm::PlaceSimulations() {
  simulations_->Place(CurrentSimulationPlacement(), document_.record(), estimate_.Estimate());
  // A hidden comparison window is not refreshed here; SimulationComparison1Click refreshes it when
  // it is next shown.
  if (simulationForm_ && simulationForm_->isVisible())
    simulationForm_->ShowComparisons(*simulations_);
}

// The list to remove from and the comparison window follow the simulations.
void TChartForm::SimulationsChanged() {
  // Labels are collected in index order, from 0 to Count() - 1.
  QStringList labels;
  for (int i = 0; i < simulations_->Count(); ++i)
    labels << simulations_->Simulation(i).Label();
  ListForRemoval(*RemoveSimulation1, labels, &TChartForm::RemoveSimulation);
  if (simulationForm_ && simulationForm_->isVisible())
    simulationForm_->ShowComparisons(*simulations_);
}

} // namespace kavro
