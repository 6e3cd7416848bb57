#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QColor>
#include <QMainWindow>
#include <QPoint>

#include "chart/kavro_chart.h"
#include "core/status.h"
#include "views/chart_cross_hair.h"
#include "views/flight/chart_series.h"
#include "views/flight/compared_curves.h"
#include "views/flight/replayed_graph.h"
#include "views/flight/simulation_overlay.h"

class QAction;
class QGridLayout;
class QLabel;
class QMenu;
class QPrinter;
class QToolButton;
class QWidget;

namespace kavro {

struct AppSettings;
class TSimulationCompareForm;
class BestEstimate;
class ChartColours;
class FlightDocument;
class RocketDB;
class TRealTimeChartForm;
class UserDialogs;

// The flight graph: the interpreted flight against mission elapsed time,
// with event lines, a cross-hair read-out, zoom, axis swap, the on-pad
// reading choice, colours, bitmap save, printing and the calibration panel.
class TChartForm : public QMainWindow, public ReplayedGraph {
  Q_OBJECT

public:
  // The graph follows the document: a new flight or a nudged calibration
  // redraws it while it is shown. Its colours are the chart windows' shared
  // ones.
  TChartForm(FlightDocument& document, const BestEstimate& estimate, AppSettings& settings,
             ChartColours& colours, UserDialogs& dialogs, QPrinter& printer,
             QWidget* parent = nullptr);
  ~TChartForm() override;

  KavroChart* Chart1 = nullptr;
  QToolButton* SeriesButtons[kSeriesCount] = {};
  QToolButton* EventLinesButton = nullptr;
  QToolButton* ChartSaveSpeedButton = nullptr;
  QToolButton* ChartPrintSpeedButton = nullptr;
  QToolButton* ZoomOutButton = nullptr;
  QLabel* METLabel = nullptr;
  QLabel* AltLabel = nullptr;
  QLabel* VALabel = nullptr;
  QWidget* Panel2 = nullptr;
  QLabel* CalValLabel = nullptr;
  QLabel* GainLabel = nullptr;
  QAction* N1G1 = nullptr;
  QAction* ZeroG1 = nullptr;
  QAction* CalibrationOverride1 = nullptr;
  // View > the best estimate's two curves, each shown while checked.
  QAction* EstimateAltitude1 = nullptr;
  QAction* EstimateVelocity1 = nullptr;
  // File > "Add Flight..." and the "Remove Flight" list of the flights
  // compared with the held one.
  QAction* AddFlight1 = nullptr;
  QMenu* RemoveFlight1 = nullptr;
  // File > "Add Simulation..." and "Remove Simulation"; View > "Simulation
  // Comparison" shows the table of each simulation against the flight.
  QAction* AddSimulation1 = nullptr;
  QMenu* RemoveSimulation1 = nullptr;
  QAction* SimulationComparison1 = nullptr;
  // Under the chart, shown while flights are compared: per flight its name
  // and its values at the cross-hair's time.
  QWidget* ComparedPanel = nullptr;
  TRealTimeChartForm& RealTimeForm() { return *realTime_; }

  // Puts the flight in the file on the graph beside the held one, aligned
  // at launch. A file that cannot be loaded is named in a message box with
  // the reason, adds nothing, and its failure is returned.
  Status AddComparedFlight(const QString& path);
  void RemoveComparedFlight(int flight);
  const ComparedCurveSet& ComparedFlights() const { return *compared_; }
  // Puts a simulation file on the graph, aligned at lift-off, and compares
  // it with the held flight; a file that cannot be read or compared is named
  // in a message box with the reason and adds nothing.
  Status AddSimulation(const QString& path);
  void RemoveSimulation(int simulation);
  // Asks for a file and saves there the flight's drag coefficient against
  // Mach, measured over the reference area of shown simulation number
  // `simulation`, in the layout a simulator's drag input reads.
  void SaveMeasuredDrag(int simulation);
  const SimulationOverlay& Simulations() const { return *simulations_; }
  TSimulationCompareForm& SimulationCompareForm();
  // A read-out row under the chart while flights are compared: row 0 the
  // held flight, row i compared flight i - 1. Its name, or the value of one
  // of its curves at the cross-hair's time.
  int ReadOutRows() const { return static_cast<int>(readOuts_.size()); }
  QLabel* ReadOutName(int row) const { return readOuts_[row].name; }
  QLabel* ReadOutValue(int row, ComparedCurve curve) const { return readOuts_[row].values[curve]; }

  QColor CrossHairColour() const { return crossHair_.Colour(); }
  std::optional<QPoint> CrossHairPosition() const { return crossHair_.Position(); }
  // The number of event lines the last paint drew, for tests.
  int EventLinesDrawn() const { return eventLinesDrawn_; }
  RocketDB& db();

  // What the replay draws on.
  KavroChart& ReplayChart() override { return *Chart1; }
  const RocketDB& ReplayedFlight() override { return db(); }
  bool CurveShown(int series) const override;
  void HideEventLines() override;

public slots:
  void FormShow();
  void Chart1MouseMove(QPoint position);
  void SeriesSpeedButtonClick(int series);
  void EventLinesButtonClick();
  void ZoomOutButtonClick();
  void AddFlight1Click();
  void AddSimulation1Click();
  void SimulationComparison1Click();
  void ChartSaveSpeedButtonClick();
  void LoRes1Click();
  void HighRes1Click();
  void PrintSetup1Click();
  void Close1Click();
  void RealTimeplot1Click();
  void N1G1Click();
  void ZeroG1Click();
  void ChartBackground1Click();
  void CrossHairs1Click();
  void SwapVerticalAxes1Click();
  void CalibrationOverride1Click();
  void ZeroCSpinButton1UpClick();
  void ZeroCSpinButton1DownClick();
  void GainCSpinButtonUpClick();
  void GainCSpinButtonDownClick();
  // Applies a colour to this window's chart (the shared colours call it).
  void SetBackWallColour(const QColor& colour);
  void SetCrossHairColour(const QColor& colour);

protected:
  void showEvent(QShowEvent* event) override;

private:
  void FormCreate();
  void BuildMenu();
  void BuildToolBar();
  void BuildCalibrationPanel(QWidget* parent);
  void Chart1AfterDraw(QPainter& painter);
  void FillAcceleration();
  void FillEstimate();
  void SetOnPadReading(bool zeroG);
  void AfterCalibrationStep(QLabel* label, const QString& text);
  void FlightReplaced();
  void BuildComparedPanel();
  ComparedPlacement CurrentPlacement() const;
  void PlaceComparedFlights();
  void ComparedFlightsChanged();
  void BuildReadOutRows();
  // Fills a "Remove ..." submenu with an item per label, item i calling
  // remove(i); greyed while empty.
  void ListForRemoval(QMenu& menu, const QStringList& labels, void (TChartForm::*remove)(int));
  void ShowComparedValues(std::optional<double> time);
  SimulationPlacement CurrentSimulationPlacement() const;
  void PlaceSimulations();
  void SimulationsChanged();

  FlightDocument& document_;
  const BestEstimate& estimate_;
  AppSettings& settings_;
  ChartColours& colours_;
  UserDialogs& dialogs_;
  QPrinter& printer_;
  TRealTimeChartForm* realTime_ = nullptr;
  ChartCrossHair crossHair_;
  int eventLinesDrawn_ = 0;
  std::unique_ptr<ComparedCurveSet> compared_;
  std::unique_ptr<SimulationOverlay> simulations_;
  TSimulationCompareForm* simulationForm_ = nullptr;
  struct ReadOutRow {
    QLabel* swatch = nullptr;
    QLabel* name = nullptr;
    QLabel* values[kComparedCurves] = {};
  };
  std::vector<ReadOutRow> readOuts_;
  QGridLayout* readOutGrid_ = nullptr;
  // The time under the cross-hair last read out, for rows added later.
  std::optional<double> cursorTime_;
};

} // namespace kavro
