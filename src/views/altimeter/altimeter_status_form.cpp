/*
 * Shows four bold values, the two pyro channels and the two switches, in a dialogue where each
 * reads "N/A" until ShowPyroStatus fills them from the given texts and brings the window forward.
 * Close only hides the dialogue, so the same window and labels are reused by the next request.
 */
#include "views/altimeter/altimeter_status_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/altimeter_texts.h"
#include "views/value_label.h"

namespace kavro {

TV2_AltimeterStatusForm::TV2_AltimeterStatusForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("V2_AltimeterStatusForm"));
  setWindowTitle(QStringLiteral("Altimeter Status"));

  auto* rows = new QFormLayout;
  rows->setHorizontalSpacing(18);
  rows->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Each call makes a bold, selectable "N/A" value with an object name for lookup and adds it
  // under its caption; the row order follows the call order below.
  auto addRow = [&](const char* caption, const char* name) {
    auto* value = new QLabel(QStringLiteral("N/A"), this);
    value->setObjectName(QLatin1String(name));
    // The caption without its colon: a screen reader says "Apogee Pyro: GOOD".
    SetValueCaption(*value, QLatin1String(caption).chopped(1));
    value->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    QFont bold = value->font();
    bold.setBold(true);
    value->setFont(bold);
    rows->addRow(QLatin1String(caption), value);
    return value;
  };
  ApogeePyroLabel = addRow("Apogee Pyro:", "ApogeePyroLabel");
  MainPyroLabel = addRow("Main Pyro:", "MainPyroLabel");
  SW2Label = addRow("Switch 2:", "SW2Label");
  SW1Label = addRow("Switch 1:", "SW1Label");

  CloseButton = new QPushButton(QStringLiteral("&Close"), this);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  CloseButton->setAccessibleName(QStringLiteral("Close"));
  CloseButton->setDefault(true);
  // Hides rather than closes, so the dialogue and its values remain for the next ShowPyroStatus.
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::hide);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(CloseButton);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(rows);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  // At least 16 widths of 'M' in the dialogue's font; 160 pixels when 'M' is 10 pixels wide.
  setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 16);
}

void TV2_AltimeterStatusForm::ShowPyroStatus(const PyroStatusTexts& texts) {
  ShowValue(*ApogeePyroLabel, QString::fromStdString(texts.apogeePyro));
  ShowValue(*MainPyroLabel, QString::fromStdString(texts.mainPyro));
  ShowValue(*SW2Label, QString::fromStdString(texts.switch2));
  ShowValue(*SW1Label, QString::fromStdString(texts.switch1));
  // Showing, raising and activating brings the window forward even if it is already open behind
  // others.
  show();
  raise();
  activateWindow();
}

} // namespace kavro
