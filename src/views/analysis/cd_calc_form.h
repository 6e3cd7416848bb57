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

namespace kavro {

struct AppSettings;
class ChartColours;
class FlightDocument;
class RocketDB;
class UserDialogs;

// The drag chart's two series, in the order the chart numbers them.
enum DragSeriesIndex { kRawValuesSeries, kMovingAverageSeries };

// The CD calculator: the rocket's drag coefficient against Mach number over
// the coast, as raw crosses and a three-sample average, with cross-hair
// read-outs, zoom, the chart saved or printed, and the pairs exported as CSV.
// It needs only the coast: a burn the analysis refuses leaves it its curve.
// It is rebuilt when shown and after the tinker; when the coast gives no
// curve, the line under the chart says why and no points are drawn.
class TCD_CalcForm : public QMainWindow {
  Q_OBJECT

public:
  TCD_CalcForm(FlightDocument& document, AppSettings& settings, ChartColours& colours,
               UserDialogs& dialogs, QPrinter& printer, QWidget* parent = nullptr);
  ~TCD_CalcForm() override;

  KavroChart* Chart1 = nullptr;
  QLabel* MachLabel = nullptr;
  QLabel* CDLabel = nullptr;
  // Why there is no curve; hidden while there is one.
  QLabel* AnalysisProblemLabel = nullptr;
  QToolButton* SaveSpeedButton = nullptr;
  // Kept where the window has always had it, but disabled: it has never had
  // an action, and a button that silently does nothing misleads.
  QToolButton* PrintSpeedButton = nullptr;
  QToolButton* ZoomOutSpeedButton = nullptr;
  QAction* SaveAs1 = nullptr;
  QAction* ascsv1 = nullptr;
  QAction* asXML1 = nullptr;
  QAction* PrintSetup1 = nullptr;
  QAction* LowRes1 = nullptr;
  QAction* HighRes1 = nullptr;
  QAction* Close1 = nullptr;
  QAction* FlightInformatin1 = nullptr;
  QAction* Tinker1 = nullptr;
  QAction* ChartBackground1 = nullptr;
  QAction* CrossHairs1 = nullptr;
  QAction* ShowRawValues1 = nullptr;
  QAction* ShowMovingAverage1 = nullptr;

  QColor CrossHairColour() const { return crossHair_.Colour(); }
  std::optional<QPoint> CrossHairPosition() const { return crossHair_.Position(); }
  // The analysis the window shows: the drag half done or why not.
  const MotorAnalysisResult& Analysis() const { return analysis_; }
  RocketDB& db();

public slots:
  // As the main window's command shows it: rebuilt when it becomes
  // visible, only brought to the front when it is open already.
  void ShowAnalysisWindow();
  // The tinker has closed: the analysis runs again and the curve follows.
  void AfterTinker();
  void ShowDragCurve();
  void FormShow();
  void Chart1MouseMove(QPoint position);
  void ShowRawValues1Click(bool checked);
  void ShowMovingAverage1Click(bool checked);
  void SaveAs1Click();
  void ascsv1Click();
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
  void SetUpChart();
  void BuildMenu();
  void BuildToolBar();
  // A different flight, or the same one interpreted again: the shown curve
  // is not its.
  void FlightChanged();

  FlightDocument& document_;
  AppSettings& settings_;
  ChartColours& colours_;
  UserDialogs& dialogs_;
  QPrinter& printer_;
  ChartCrossHair crossHair_;
  MotorAnalysisResult analysis_;
};

} // namespace kavro
