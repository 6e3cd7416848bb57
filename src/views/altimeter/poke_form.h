#pragma once

#include <QDialog>

#include "views/altimeter/altimeter_access.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kavro {

// Writes one byte of the altimeter's settings memory: Location and Data
// typed in decimal or hexadecimal ("$20", "0x20"). The altimeter's echo
// decides whether the byte was stored, and the window says which.
class TV2_PokeForm : public QDialog {
  Q_OBJECT

public:
  TV2_PokeForm(AltimeterAccess access, QWidget* parent = nullptr);

  QLineEdit* LocationEdit = nullptr;
  QLineEdit* DataEdit = nullptr;
  QPushButton* PokeButton = nullptr;
  // The verdict of the last poke; empty until one is answered.
  QLabel* PokeResultLabel = nullptr;
  QPushButton* OKButton = nullptr;

  bool Waiting() const { return waiting_; }

public slots:
  void PokeButtonClick();

private:
  void WriteAnswered(int address, bool matched);
  void PortClosed();

  AltimeterAccess access_;
  bool waiting_ = false;
  int address_ = 0;
  int value_ = 0;
};

} // namespace kavro
