#pragma once

#include <vector>

#include <QDialog>

#include "link/port_description.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace kavro {

// "COM Port Selection": the ports found, each shown as its device name and,
// where the system says it, what it is. The entry's device name is what the
// link connects to.
class TSerialPortSelectionForm : public QDialog {
  Q_OBJECT

public:
  explicit TSerialPortSelectionForm(QWidget* parent = nullptr);

  QComboBox* PortSelectComboBox = nullptr;
  QLabel* NoPortsLabel = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;

  // Fills the list in the order given and selects the first entry, then the
  // entry named current if there is one. With no entry OK is disabled and
  // "No serial ports found" shown.
  void SetPorts(const std::vector<PortEntry>& ports, const QString& current);
  // The device name of the selected entry; empty when there is none.
  QString SelectedPort() const;
  QStringList PortNames() const;
};

} // namespace kavro
