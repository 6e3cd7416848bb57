#pragma once

#include <optional>

#include <QColor>
#include <QMainWindow>
#include <QPoint>

#include "analysis/motor_analysis.h"
#include "chart/kavro_chart.h"
#include "views/chart_cross_hair.h"

class QAction;
class QLabel;
class QPrinter;
class QToolButton;
class QVBoxLayout;

namespace kavro {

struct AppSettings;
class ArrowButtons;
class BestEstimate;
class ChartColours;
class FlightDocument;
class RocketDB;
class UserDialogs;

// The motor analysis window: the thrust curve of the held flight with its
// figures, the Isp and MECO spin buttons, cross-hair read-outs, zoom, the
// chart saved or printed, and the curve exported as CSV and engine files.
// When the analysis refuses the burn (MECO moved too close to apogee, a
// boost that nets nothing) the line under the chart says why and no curve is
// drawn; moving MECO back brings it again.
class TMotorAnalysisForm : public QMainWindow {
  Q_OBJECT

public:
  TMotorAnalysisForm(FlightDocument& document, const BestEstimate& estimate, AppSettings& settings,
                     ChartColours& colours, UserDialogs& dialogs, QPrinter& printer,
                     QWidget* parent = nullptr);
  ~TMotorAnalysisForm() override;

  KavroChart* Chart1 = nullptr;
  QLabel* BurnTimeLabel = nullptr;
  QLabel* MaxThrustLabel = nullptr;
  QLabel* AverageThrustLabel = nullptr;
  QLabel* TotalImpulseLabel = nullptr;
  QLabel* RatingLabel = nullptr;
  QLabel* SpecificImpulseLabel = nullptr;
  QLabel* MECOlabel = nullptr;
  QLabel* METLabel = nullptr;
  QLabel* ThrustLabel = nullptr;
  // Why there is no curve; hidden while there is one.
  QLabel* AnalysisProblemLabel = nullptr;
  // The best estimate's block under the exact figures.
  QLabel* EstimateHeadingLabel = nullptr;
  QLabel* EstimateImpulseLabel = nullptr;
  QLabel* EstimateBurnTimeLabel = nullptr;
  QLabel* EstimateClassLabel = nullptr;
  ArrowButtons* IspCSpinButton1 = nullptr;
  ArrowButtons* MECOCSpinButton1 = nullptr;
  QToolButton* SaveSpeedButton = nullptr;
  QToolButton* PrintSpeedButton = nullptr;
  QToolButton* ZoomOutSpeedButton = nullptr;
  QAction* SaveAs1 = nullptr;
  QAction* ascsv1 = nullptr;
  QAction* asRockSimmotorfile1 = nullptr;
  QAction* asSimulatorReadyEng1 = nullptr;
  QAction* asXML1 = nullptr;
  QAction* PrintSetup1 = nullptr;
  QAction* LowRes1 = nullptr;
  QAction* HighRes1 = nullptr;
  QAction* Close1 = nullptr;
  QAction* FlightInformatin1 = nullptr;
  QAction* Tinker1 = nullptr;
  QAction* lbs1 = nullptr;
  QAction* Newtons1 = nullptr;
  QAction* ChartBackground1 = nullptr;
  QAction* CrossHairs1 = nullptr;

  QColor CrossHairColour() const { return crossHair_.Colour(); }
  std::optional<QPoint> CrossHairPosition() const { return crossHair_.Position(); }
  // The analysis the window shows: each half done or why not.
  const MotorAnalysisResult& Analysis() const { return analysis_; }
  RocketDB& db();

public slots:
  // As the main window's command shows it: rebuilt when it becomes
  // visible, only brought to the front when it is open already.
  void ShowAnalysisWindow();
  // The tinker has closed: the analysis runs again and the view follows.
  void AfterTinker();
  // Rebuilds the view from the record and the analysis outcome.
  void ShowAnalysis();
  void FormShow();
  void Chart1MouseMove(QPoint position);
  void IspCSpinButton1UpClick();
  void IspCSpinButton1DownClick();
  void MECOCSpinButton1UpClick();
  void MECOCSpinButton1DownClick();
  void SaveAs1Click();
  void ascsv1Click();
  void asRockSimmotorfile1Click();
  void asSimulatorReadyEng1Click();
  void PrintSetup1Click();
  void LowRes1Click();
  void HighRes1Click();
  void Close1Click();
  void FlightInformatin1Click();
  void Tinker1Click();
  void ChartBackground1Click();
  void CrossHairs1Click();
  void ZoomOutSpeedButtonClick();
  // Colours chosen in any chart window.
  void SetBackWallColour(const QColor& colour);
  void SetCrossHairColour(const QColor& colour);

signals:
  void flightInformationRequested();
  void tinkerRequested();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void BuildMenu();
  void BuildToolBar();
  QWidget* BuildFigurePanel();
  void BuildEstimateBlock(QWidget* panel, QVBoxLayout* layout);
  void ShowEstimate();
  void StepIsp(float step);
  void StepMeco(int step);
  // The record changed underneath: a new flight, a re-interpretation, or
  // an analysis another window ran.
  void RecordChanged();
  void NotifyAnalysisChanged();
  void ExportThrust(const char* filter, const char* extension,
                    Status (*format)(const RocketDB&, std::string&));

  FlightDocument& document_;
  const BestEstimate& estimate_;
  AppSettings& settings_;
  ChartColours& colours_;
  UserDialogs& dialogs_;
  QPrinter& printer_;
  ChartCrossHair crossHair_;
  MotorAnalysisResult analysis_;
  // Set while this window announces its own change, which it has drawn.
  bool notifying_ = false;
};

} // namespace kavro
