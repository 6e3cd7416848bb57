/*
 * Builds the modal "Calibration Results" window: a bold heading, a fixed-width label for the
 * results text, the store question, and Yes and No buttons tied to accept and reject. SetResults
 * fills the label and resizes the window to fit. Each time the window is shown, focus moves to No,
 * so a stray Enter declines storing.
 */
#include "views/altimeter/calibration_results_form.h"
#include "views/value_label.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavro {

TV2_CalibrationResultsForm::TV2_CalibrationResultsForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("V2_CalibrationResultsForm"));
  setWindowTitle(QStringLiteral("Calibration Results"));
  setModal(true);

  HeadingLabel = new QLabel(QStringLiteral("Calibration Results"), this);
  HeadingLabel->setObjectName(QStringLiteral("HeadingLabel"));
  QFont heading = HeadingLabel->font();
  heading.setBold(true);
  // The heading is a quarter larger than the dialog's font, so a 10 pt font gives a 12.5 pt
  // heading.
  heading.setPointSizeF(heading.pointSizeF() * 1.25);
  HeadingLabel->setFont(heading);

  // The results line their numbers up with spaces, so they need a font
  // whose characters are all one width.
  CalResultsLabel = new QLabel(this);
  CalResultsLabel->setObjectName(QStringLiteral("CalResultsLabel"));
  CalResultsLabel->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  CalResultsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  SetValueCaption(*CalResultsLabel, QStringLiteral("Calibration results"));

  QuestionLabel = new QLabel(QStringLiteral("Store these values?"), this);
  QuestionLabel->setObjectName(QStringLiteral("QuestionLabel"));

  YesButton = new QPushButton(QStringLiteral("&Yes"), this);
  YesButton->setObjectName(QStringLiteral("YesButton"));
  // Without auto-default, tabbing to Yes does not make it the default button, so Enter keeps
  // answering No while No stays the default.
  YesButton->setAutoDefault(false);
  NoButton = new QPushButton(QStringLiteral("&No"), this);
  NoButton->setObjectName(QStringLiteral("NoButton"));
  NoButton->setDefault(true);
  connect(YesButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(NoButton, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(YesButton);
  buttons->addWidget(NoButton);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 20);
  layout->setSpacing(12);
  layout->addWidget(HeadingLabel);
  layout->addWidget(CalResultsLabel);
  layout->addSpacing(4);
  layout->addWidget(QuestionLabel);
  layout->addLayout(buttons);
  setMinimumWidth(360);
}

void TV2_CalibrationResultsForm::SetResults(const QString& text) {
  ShowValue(*CalResultsLabel, text);
  // The results text can differ in length from one calibration to the next, so the window is
  // resized to the new label each time.
  adjustSize();
}

void TV2_CalibrationResultsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Focus is set after the base class has shown the window, so whatever focus the window would
  // have got otherwise is replaced by No.
  NoButton->setFocus(Qt::OtherFocusReason);
}

} // namespace kavro
