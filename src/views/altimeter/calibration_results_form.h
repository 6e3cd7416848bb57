#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace kavro {

// "Calibration Results": the sums and gains of a calibration and the
// question whether to store them. "&Yes" accepts the window, "&No" (the
// default button, and Escape) rejects it.
class TV2_CalibrationResultsForm : public QDialog {
  Q_OBJECT

public:
  explicit TV2_CalibrationResultsForm(QWidget* parent = nullptr);

  QLabel* HeadingLabel = nullptr;
  QLabel* CalResultsLabel = nullptr;
  QLabel* QuestionLabel = nullptr;
  QPushButton* YesButton = nullptr;
  QPushButton* NoButton = nullptr;

  void SetResults(const QString& text);

protected:
  void showEvent(QShowEvent* event) override;
};

} // namespace kavro
