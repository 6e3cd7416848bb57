#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kavro {

// "Altimeter Calibration": tells the user which way to hold the altimeter,
// shows how many readings of the position have been summed, and has the GO
// button that starts each position. It has no title-bar buttons and cannot
// be closed by the user: the calibration procedure shows and hides it.
class TV2_AltimeterCalibrationForm : public QDialog {
  Q_OBJECT

public:
  explicit TV2_AltimeterCalibrationForm(QWidget* parent = nullptr);

  QLabel* InstructionLabel = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* Button1 = nullptr;

  // Shows the instruction for a position and offers GO for it.
  void AskForPosition(const QString& instruction);

signals:
  // GO was pressed (clicked, or Enter or Space on the focused button).
  void Button1Click();

public slots:
  // Escape and the window system's close request do nothing.
  void reject() override;

protected:
  void closeEvent(QCloseEvent* event) override;
};

} // namespace kavro
