#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace kavro {

struct PyroStatusTexts;

// The pyro continuity and switch status of the last "&Boomer/Sw" request.
class TV2_AltimeterStatusForm : public QDialog {
  Q_OBJECT

public:
  explicit TV2_AltimeterStatusForm(QWidget* parent = nullptr);

  QLabel* ApogeePyroLabel = nullptr;
  QLabel* MainPyroLabel = nullptr;
  QLabel* SW2Label = nullptr;
  QLabel* SW1Label = nullptr;
  QPushButton* CloseButton = nullptr;

  // Fills the four values and shows the window (non-modal).
  void ShowPyroStatus(const PyroStatusTexts& texts);
};

} // namespace kavro
