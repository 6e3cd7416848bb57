/*
 * Lays out the calibration dialog in code: an enlarged instruction line, a progress bar counting
 * readings, and a centred GO button under a frame that has only a title. GO does nothing itself
 * except emit Button1Click. The calibration procedure drives the label, the bar and the button
 * through the public pointers and AskForPosition, and only that procedure can take the window
 * away.
 */
#include "views/altimeter/altimeter_calibration_form.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/calibration.h"

namespace kavro {

TV2_AltimeterCalibrationForm::TV2_AltimeterCalibrationForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("V2_AltimeterCalibrationForm"));
  setWindowTitle(QLatin1String(kCalibrationCaption));
  // A title and nothing else: no close, minimise or maximise button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  InstructionLabel = new QLabel(QLatin1String(kCalibrationPositionTexts[0]), this);
  InstructionLabel->setObjectName(QStringLiteral("InstructionLabel"));
  InstructionLabel->setAlignment(Qt::AlignCenter);
  QFont larger = InstructionLabel->font();
  // The instruction is set 15% larger than the dialog's font, so 9 pt becomes about 10.35 pt.
  larger.setPointSizeF(larger.pointSizeF() * 1.15);
  InstructionLabel->setFont(larger);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  // The bar counts from 0 to 64 readings, and its text reads, for example, "12 of 64 readings".
  ProgressBar1->setRange(0, 64);
  ProgressBar1->setValue(0);
  ProgressBar1->setFormat(QStringLiteral("%v of %m readings"));
  ProgressBar1->setAccessibleName(QStringLiteral("Readings taken in this position"));

  Button1 = new QPushButton(QStringLiteral("GO"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  // As the default button, GO is pressed by Enter anywhere in the dialog.
  Button1->setDefault(true);
  Button1->setMinimumWidth(96);
  Button1->setAccessibleDescription(
      QStringLiteral("Start reading the accelerometer in this position"));
  connect(Button1, &QPushButton::clicked, this, &TV2_AltimeterCalibrationForm::Button1Click);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 20);
  layout->setSpacing(16);
  layout->addWidget(InstructionLabel);
  layout->addWidget(ProgressBar1);
  layout->addLayout(buttons);
  setMinimumWidth(380);
}

void TV2_AltimeterCalibrationForm::AskForPosition(const QString& instruction) {
  InstructionLabel->setText(instruction);
  // GO is enabled for each new position, whatever its state was before.
  Button1->setEnabled(true);
  // Keyboard users find GO at once: Enter or Space presses it.
  Button1->setFocus(Qt::OtherFocusReason);
}

void TV2_AltimeterCalibrationForm::reject() {}

void TV2_AltimeterCalibrationForm::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the dialog open on every close request. hide() from code sends no
  // close event, so the procedure can still remove the window.
  event->ignore();
}

} // namespace kavro
