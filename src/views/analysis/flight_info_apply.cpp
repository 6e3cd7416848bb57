// Apply: the window's controls into the flight record, step by step, then
// the motor analysis on the new inputs.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "analysis/motor_analysis.h"
#include "core/rocket_db.h"
#include "core/units.h"
#include "ui/flight_document.h"
#include "ui/locale_number.h"
#include "ui/user_dialogs.h"
#include "views/analysis/flight_info_form.h"
#include "views/analysis/motors_grid.h"

namespace kavro {

namespace {

// A memo's lines; a last line left empty by a final line break is not one.
StringList MemoLines(const QPlainTextEdit* memo) {
  QStringList texts = memo->toPlainText().split(QLatin1Char('\n'));
  if (!texts.isEmpty() && texts.back().isEmpty())
    texts.removeLast();
  StringList lines;
  for (const QString& text : texts)
    lines.push_back(text.toStdString());
  return lines;
}

// A mass typed under its unit box, in kilograms: any index but "lbs." (0)
// reads as kilograms.
float Kilograms(double typed, int unitIndex) {
  return unitIndex != 0 ? static_cast<float>(typed) : PoundsToKilograms(typed);
}

} // namespace

void TFlightInfoForm::ApplyButtonClick() {
  Apply();
}

bool TFlightInfoForm::Apply() {
  if (!StoreIntoRecord())
    return false;
  ApplyButton->setEnabled(false);
  // The windows that show the analysis redraw on the announcement,
  // whatever its outcome; a refusal is theirs and the menus' to tell.
  AnalyzeMotor(db());
  document_.NotifyAnalysisChanged();
  return true;
}

std::optional<double> TFlightInfoForm::ReadNumber(QLineEdit* edit, const char* field) {
  if (const std::optional<double> value = LocaleNumber(edit->text()))
    return value;
  dialogs_.Tell(QLatin1String(kNotANumberText).arg(QLatin1String(field), edit->text()),
                QLatin1String(kNotANumberCaption), MessageIcon::Error);
  for (QWidget* page = edit->parentWidget(); page; page = page->parentWidget())
    if (PageControl1->indexOf(page) >= 0)
      PageControl1->setCurrentWidget(page);
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
  return std::nullopt;
}

// Each step stores at once, so a number that does not convert leaves the
// steps before it stored and the ones after it undone.
bool TFlightInfoForm::StoreIntoRecord() {
  RocketDB& record = db();
  record.RocketName = RocketNameEdit->text().toStdString();

  const std::optional<double> length = ReadNumber(RocketLengthEdit, "Rocket Length");
  if (!length)
    return false;
  record.RocketLength = static_cast<float>(*length);

  const std::optional<double> diameter = ReadNumber(RocketDiameterEdit, "Rocket Diameter");
  if (!diameter)
    return false;
  record.RocketDiameter = static_cast<float>(*diameter);

  record.WeightUnits = RocketWeightUnitsBox->currentIndex();
  const std::optional<double> weight = ReadNumber(RocketWeightEdit, "Rocket Weight");
  if (!weight)
    return false;
  record.RocketWeight = Kilograms(*weight, record.WeightUnits);

  record.RocketDescription = MemoLines(RocketDescMemo);
  record.LaunchLocation = LaunchLocationEdit->text().toStdString();
  record.LaunchDate = LaunchDateEdit->text().toStdString();

  const std::optional<double> temperature = ReadNumber(LaunchTempEdit, "Launch Temperature");
  if (!temperature)
    return false;
  record.LaunchTemperature = static_cast<float>(*temperature);

  MotorsStringGrid->CommitOpenEditor();
  for (int row = 1; row < MotorsGrid::kGridRowCount; ++row) {
    StringList cells;
    for (const QString& cell : MotorsStringGrid->RowCells(row))
      cells.push_back(cell.toStdString());
    record.MotorRows[row] = std::move(cells);
  }

  record.PropellantUnits = PropellantMassUnitsBox->currentIndex();
  const std::optional<double> propellant = ReadNumber(PropellantMassEdit, "Propellant Mass");
  if (!propellant)
    return false;
  record.PropellantMass = Kilograms(*propellant, record.PropellantUnits);

  const std::optional<double> pressure = ReadNumber(LaunchPressureEdit2, "Launch Pressure");
  if (!pressure)
    return false;
  record.LaunchPressure = static_cast<float>(*pressure);

  record.Comments = MemoLines(CommentsMemo);
  return true;
}

} // namespace kavro
