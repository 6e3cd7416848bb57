#pragma once

#include <vector>

#include <QDialog>

#include "link/port_description.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kavro {

// "COM Port Selection": the ports found, each shown as its device name and,
// where the system says it, what it is. The entry's device name is what the
// link connects to. Under the list any other device path can be typed, so
// that no device is out of reach; it is checked as the remembered ports of
// the list are, and a typed path wins over the list's selection.
class TSerialPortSelectionForm : public QDialog {
  Q_OBJECT

public:
  explicit TSerialPortSelectionForm(QWidget* parent = nullptr);

  QComboBox* PortSelectComboBox = nullptr;
  QLabel* NoPortsLabel = nullptr;
  QLineEdit* PortPathEdit = nullptr;
  QLabel* PortPathNote = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;

  // Fills the list in the order given and selects the first entry, then the
  // entry named current if there is one; empties the typed path. With no
  // entry "No serial ports found" is shown and OK is disabled until a path
  // is typed.
  void SetPorts(const std::vector<PortEntry>& ports, const QString& current);
  // The typed path when there is one, else the device name of the selected
  // entry; empty when there is neither.
  QString SelectedPort() const;
  QStringList PortNames() const;

private:
  // Shows what the typed path is and whether OK can connect to anything.
  void TypedPathChanged();
};

} // namespace kavro
