#pragma once

#include <QDialog>

#include "views/altimeter/altimeter_access.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kavro {

// Reads one byte of the altimeter's settings memory: the Location typed in
// decimal or hexadecimal ("$20", "0x20"), the byte shown with "%i" when
// its two copies have arrived and agree.
class TV2_PeekForm : public QDialog {
  Q_OBJECT

public:
  TV2_PeekForm(AltimeterAccess access, QWidget* parent = nullptr);

  QLineEdit* Edit1 = nullptr; // the location
  QPushButton* PeekButton = nullptr;
  QLabel* ReturnedPeekDataLabel = nullptr;
  QPushButton* OKButton = nullptr;

  // Whether a peek was sent and its byte has not arrived yet.
  bool Waiting() const { return waiting_; }

public slots:
  void PeekButtonClick();

private:
  void ByteRead(int address, int value);
  void ReadDisagreed(int address, int first, int second);
  void PortClosed();

  AltimeterAccess access_;
  bool waiting_ = false;
  int address_ = 0;
};

} // namespace kavro
