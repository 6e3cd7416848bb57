#pragma once

#include <QMainWindow>

#include "views/altimeter/altimeter_access.h"

class QAction;
class QLabel;
class QPushButton;
class QStatusBar;

namespace kavro {

class ReadyLight;
class TV2_PeekForm;
class TV2_PokeForm;

// "Altimeter Diagnostics": a button per altimeter command, the ready
// light, and three status panels (connection text, link text, link state)
// fed by the altimeter engine. Non-modal; disabled while a download runs.
class TV2_AltimeterDiagsForm : public QMainWindow {
  Q_OBJECT

public:
  TV2_AltimeterDiagsForm(AltimeterAccess access, QWidget* parent = nullptr);

  QPushButton* Chirp = nullptr;
  QPushButton* RadioTest = nullptr;
  QPushButton* Boomers = nullptr;
  QPushButton* SensorTest = nullptr;
  QPushButton* FWVersion = nullptr;
  QPushButton* DownloadData = nullptr;
  QPushButton* FireApogee = nullptr;
  QPushButton* FireMain = nullptr;
  QPushButton* PeekButton = nullptr;
  QPushButton* PokeButton = nullptr;
  QPushButton* CloseButton = nullptr;
  ReadyLight* AltimeterReadyLight = nullptr;
  QStatusBar* DiagStatusBar = nullptr;
  QAction* Profiles1 = nullptr;
  QAction* CalibrateAltimeter1 = nullptr;
  QAction* UploadFirmware1 = nullptr;
  QAction* FillRAMs1 = nullptr;

  TV2_PeekForm& PeekForm() { return *peekForm_; }
  TV2_PokeForm& PokeForm() { return *pokeForm_; }
  QString StatusPanelText(int panel) const;

  // The settings key "PeekPoke": the Peek and Poke buttons are enabled, then
  // shown, and the Advanced menu's Calibrate and Upload items enabled, only
  // when it is set.
  void ApplyPeekPoke(bool enabled);

public slots:
  void ChirpClick();
  void RadioTestClick();
  void BoomersClick();
  void SensorTestClick();
  void FWVersionClick();
  void DownloadDataClick();
  void FireApogeeClick();
  void FireMainClick();
  void PeekButtonClick();
  void PokeButtonClick();
  void Profiles1Click();
  void CalibrateAltimeter1Click();
  void UploadFirmware1Click();
  void FillRAMs1Click();

signals:
  // Edit > "Configure Altimeter": the configuration window is the main
  // window's to show.
  void configureRequested();
  // Download Data: the main window's, which first asks about a held flight
  // not saved.
  void downloadRequested();
  void calibrateRequested();
  void uploadFirmwareRequested();

private:
  void BuildMenu();
  void BuildStatusBar();
  void FitConnectionPanel();
  // A status text of the altimeter engine, in its panel.
  void ShowStatus(int index, const QString& text);
  // Asks "Are you sure??" under caption; on Yes sends the fire command.
  void Fire(const char* caption, char command);

  AltimeterAccess access_;
  QLabel* statusPanels_[3] = {nullptr, nullptr, nullptr};
  TV2_PeekForm* peekForm_ = nullptr;
  TV2_PokeForm* pokeForm_ = nullptr;
};

} // namespace kavro
