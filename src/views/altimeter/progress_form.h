#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace kavro {

class QtAltimeterListener;

// The download's progress: the bar follows the record index the altimeter
// engine reports; "Processing..." while the flight is interpreted.
class TV2_ProgressForm : public QDialog {
  Q_OBJECT

public:
  explicit TV2_ProgressForm(QtAltimeterListener& listener, QWidget* parent = nullptr);

  QLabel* ProgressLabel = nullptr;
  QProgressBar* ProgressBar = nullptr;

  // Shown with "Downloading Data..." and the bar from 0 to 16384.
  void StartDownload();
  // The bar hidden and "Processing...", painted at once: the interpretation
  // that follows keeps the event loop busy.
  void ShowProcessing();
  void SetProgress(int position, int maximum);
};

} // namespace kavro
