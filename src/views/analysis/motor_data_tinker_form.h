#pragma once

#include <cstdint>

#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QStringList>

#include "chart/kavro_chart.h"

class QAction;
class QLabel;
class QMenuBar;
class QToolBar;
class QToolButton;

namespace kavro {

struct AppSettings;
class ChartColours;
class FlightDocument;
class RocketDB;
class UserDialogs;

// The tinker's four curves, in the order the chart numbers them.
enum TinkerSeriesIndex {
  kTinkerSeries1,
  kTinkerSeries2,
  kTinkerSeries3,
  kTinkerSeries4,
  kTinkerSeriesCount
};

// The motor data tinker: the flight on a chart where a click moves burn-out
// (MECO) or apogee, the two events the motor and drag analyses rest on. It
// works on copies of the two indices and writes them into the flight only
// when the user confirms on closing.
class TMotorDataTinkerForm : public QDialog {
  Q_OBJECT

public:
  TMotorDataTinkerForm(FlightDocument& document, AppSettings& settings, ChartColours& colours,
                       UserDialogs& dialogs, QWidget* parent = nullptr);
  ~TMotorDataTinkerForm() override;

  // Shows the tinker modally; returns whether MECO or apogee changed. The
  // caller re-runs the analysis afterwards.
  bool RunTinker();

  KavroChart* Chart1 = nullptr;
  QToolButton* ZoomInSpeedButton = nullptr;
  QToolButton* ZoomOutSpeedButton = nullptr;
  QToolButton* AdjLaunchSpeedButton = nullptr;
  QToolButton* AdjMECOSpeedButton = nullptr;
  QToolButton* AdjApogeeSpeedButton = nullptr;
  QToolButton* SeriesButtons[kTinkerSeriesCount] = {};
  QLabel* METLabel = nullptr;
  QLabel* MECOTimeLabel = nullptr;
  QLabel* MECOSampleLabel = nullptr;
  QLabel* ApogeeTimeLabel = nullptr;
  QLabel* ApogeeSampleLabel = nullptr;
  QAction* Launch1 = nullptr;
  QAction* MECO1 = nullptr;
  QAction* Apogee1 = nullptr;
  QAction* ZoomIn1 = nullptr;
  QAction* ZoomOut1 = nullptr;

  int32_t CandidateMeco = 0;
  int32_t CandidateApogee = 0;
  // Set by the launch command, which stays disabled; nothing reads it.
  int32_t CandidateLaunch = 0;
  float CursorMet = 0.0F;

  bool AdjustingLaunch() const { return adjustLaunch_; }
  bool AdjustingMeco() const { return adjustMeco_; }
  bool AdjustingApogee() const { return adjustApogee_; }
  bool CursorInside() const { return cursorInside_; }
  QColor CrossHairColour() const { return crossHairColour_; }
  // "MECO" and "Apogee" for each marker the last paint drew, for tests.
  const QStringList& MarkersDrawn() const { return markersDrawn_; }
  RocketDB& db();

public slots:
  void FormShow();
  void Chart1MouseMove(QPoint position);
  void Chart1Click();
  void ZoomInSpeedButtonClick();
  void ZoomOutSpeedButtonClick();
  void AdjLaunchSpeedButtonClick();
  void AdjMECOSpeedButtonClick();
  void AdjApogeeSpeedButtonClick();
  void SeriesSpeedButtonClick(int series);
  void Close1Click();
  void Background1Click();
  void CrossHairs1Click();
  // Applies a colour to this window's chart (the shared colours call it).
  void SetBackWallColour(const QColor& colour);
  void SetCrossHairColour(const QColor& colour);
  // The keyboard's cursor: moves the cursor line by whole samples, starting
  // at the point being adjusted.
  void MoveCursorBySamples(int samples);

protected:
  void showEvent(QShowEvent* event) override;
  // The close box and Escape close as File > Close does.
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildMenu(QMenuBar* bar);
  void BuildToolBar(QToolBar* bar);
  QWidget* BuildSidePanel();
  void FormCreate();
  void ShowCandidates();
  void StartAdjusting(bool& flag);
  void Chart1AfterDraw(QPainter& painter);
  bool Adjusting() const { return adjustLaunch_ || adjustMeco_ || adjustApogee_; }
  void PlaceCursor(QPoint position, double seconds);
  void HideCursor();

  FlightDocument& document_;
  AppSettings& settings_;
  ChartColours& colours_;
  UserDialogs& dialogs_;
  bool adjustLaunch_ = false;
  bool adjustMeco_ = false;
  bool adjustApogee_ = false;
  bool cursorInside_ = false;
  // The keyboard's cursor starts at the point being adjusted until it has
  // been placed since the last command.
  bool cursorPlaced_ = false;
  QColor crossHairColour_;
  Qt::PenStyle crossHairStyle_ = Qt::SolidLine;
  QStringList markersDrawn_;
};

} // namespace kavro
