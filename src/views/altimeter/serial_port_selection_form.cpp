/*
 * Builds the port dialog and keeps its OK button and note in step with two sources: the port list
 * filled by SetPorts and the path typed in PortPathEdit. Every change of the typed text runs
 * TypedPathChanged, which checks the path, shows its note and enables OK only while SelectedPort
 * yields a name. SetPorts ends by running TypedPathChanged itself, so after a refill the buttons
 * and note match the cleared path.
 */
#include "views/altimeter/serial_port_selection_form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavro {

TSerialPortSelectionForm::TSerialPortSelectionForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SerialPortSelectionForm"));
  setWindowTitle(QStringLiteral("COM Port Selection"));

  auto* caption = new QLabel(QStringLiteral("&Select COM Port:"), this);
  PortSelectComboBox = new QComboBox(this);
  PortSelectComboBox->setObjectName(QStringLiteral("PortSelectComboBox"));
  PortSelectComboBox->setAccessibleName(QStringLiteral("Select COM Port"));
  PortSelectComboBox->setEditable(false);
  PortSelectComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  PortSelectComboBox->setMinimumContentsLength(24);
  caption->setBuddy(PortSelectComboBox);
  NoPortsLabel = new QLabel(QStringLiteral("No serial ports found"), this);
  NoPortsLabel->setObjectName(QStringLiteral("NoPortsLabel"));
  NoPortsLabel->setVisible(false);

  auto* pathCaption = new QLabel(QStringLiteral("Or &type a device path:"), this);
  PortPathEdit = new QLineEdit(this);
  PortPathEdit->setObjectName(QStringLiteral("PortPathEdit"));
  PortPathEdit->setAccessibleName(QStringLiteral("Device path"));
  PortPathEdit->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
  pathCaption->setBuddy(PortPathEdit);
  PortPathNote = new QLabel(this);
  PortPathNote->setObjectName(QStringLiteral("PortPathNote"));
  PortPathNote->setWordWrap(true);
  PortPathNote->setVisible(false);
  connect(PortPathEdit, &QLineEdit::textChanged, this, &TSerialPortSelectionForm::TypedPathChanged);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setAccessibleName(QStringLiteral("OK"));
  OKButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setAccessibleName(QStringLiteral("Cancel"));
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caption);
  layout->addWidget(PortSelectComboBox);
  layout->addWidget(NoPortsLabel);
  layout->addSpacing(6);
  layout->addWidget(pathCaption);
  layout->addWidget(PortPathEdit);
  layout->addWidget(PortPathNote);
  layout->addSpacing(6);
  layout->addLayout(buttons);
}

void TSerialPortSelectionForm::SetPorts(const std::vector<PortEntry>& ports,
                                        const QString& current) {
  PortSelectComboBox->clear();
  for (const PortEntry& port : ports) {
    const QString name = QString::fromStdString(port.name);
    const QString text =
        port.description.empty()
            ? name
            : QStringLiteral("%1 (%2)").arg(name, QString::fromStdString(port.description));
    // The shown text carries the description, but the item data holds the bare device name, which
    // SelectedPort, PortNames and the lookup of current use.
    PortSelectComboBox->addItem(text, name);
  }
  if (!ports.empty())
    PortSelectComboBox->setCurrentIndex(0);
  // current is matched against device names, not shown text. With ttyUSB0 and ttyUSB1 listed and
  // current ttyUSB1, the second entry is selected; an unlisted current leaves the first.
  const int named = PortSelectComboBox->findData(current);
  if (named >= 0)
    PortSelectComboBox->setCurrentIndex(named);
  const bool empty = ports.empty();
  PortSelectComboBox->setEnabled(!empty);
  NoPortsLabel->setVisible(empty);
  PortPathEdit->clear();
  // clear emits textChanged only when there was text, so this direct call keeps the note and OK
  // right after a refill even when the path was already empty.
  TypedPathChanged();
}

void TSerialPortSelectionForm::TypedPathChanged() {
  const QString path = PortPathEdit->text().trimmed();
  // A typed path is checked as the remembered ports of the list are, so the
  // user sees before OK that it is gone or needs a permission.
  const std::string note =
      path.isEmpty() ? std::string() : CheckedPortEntry(path.toStdString()).description;
  PortPathNote->setText(QString::fromStdString(note));
  PortPathNote->setVisible(!note.empty());
  const bool anything = !SelectedPort().isEmpty();
  OKButton->setEnabled(anything);
  (anything ? OKButton : CancelButton)->setDefault(true);
  // The note appearing or vanishing changes the height the dialog needs, so the dialog is resized
  // to its contents.
  adjustSize();
}

QString TSerialPortSelectionForm::SelectedPort() const {
  const QString typed = PortPathEdit->text().trimmed();
  // Surrounding spaces of a typed path are dropped, so a path of only spaces falls back to the
  // list.
  return typed.isEmpty() ? PortSelectComboBox->currentData().toString() : typed;
}

QStringList TSerialPortSelectionForm::PortNames() const {
  QStringList names;
  for (int i = 0; i < PortSelectComboBox->count(); ++i)
    names << PortSelectComboBox->itemData(i).toString();
  return names;
}

} // namespace kavro
