// The flight information window's five pages and its buttons.
#include <algorithm>
#include <utility>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "views/analysis/flight_info_form.h"
#include "views/analysis/motors_grid.h"

namespace kavro {

namespace {

const QString kInches = QStringLiteral("in.");
const QString kFahrenheit = QStringLiteral("\u00B0F");
const QString kOnPadNote = QStringLiteral("(on pad, rocket + motor)");

QLineEdit* TextEdit(const QString& text, const QString& name, QWidget* parent) {
  auto* edit = new QLineEdit(text, parent);
  edit->setAccessibleName(name);
  return edit;
}

// A box wide enough for a value like -12345.678 without scrolling.
QLineEdit* NumberEdit(const QString& text, const QString& name, QWidget* parent) {
  QLineEdit* edit = TextEdit(text, name, parent);
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-000000.000")) + 16);
  return edit;
}

QComboBox* UnitsBox(const QString& name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->addItem(QStringLiteral("lbs."));
  box->addItem(QStringLiteral("kg"));
  box->setAccessibleName(name);
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return box;
}

QPlainTextEdit* Memo(const QString& name, QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setAccessibleName(name);
  // Tab leaves the memo, as it does every other box.
  memo->setTabChangesFocus(true);
  return memo;
}

// The words before a field, leading to it.
QLabel* Caption(const QString& text, QWidget* field, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(field);
  return label;
}

QLabel* Note(const QString& text, QWidget* parent) {
  return new QLabel(text, parent);
}

QGridLayout* PageGrid(QWidget* page) {
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(14, 12, 14, 12);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(8);
  return grid;
}

// The analysis page's groups line their captions up in one column.
int AnalysisCaptionWidth(const QWidget* page) {
  int widest = 0;
  for (const char* caption : {"Mass", "Diameter", "Temp", "Pressure"})
    widest = std::max(widest, page->fontMetrics().horizontalAdvance(QLatin1String(caption)));
  return widest + 8;
}

} // namespace

void TFlightInfoForm::BuildPages() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setAccessibleName(QStringLiteral("Flight information pages"));
  RocketPage = BuildRocketPage();
  LaunchSitePage = BuildLaunchSitePage();
  MotorsPage = BuildMotorsPage();
  MotorAnalysisPage = BuildMotorAnalysisPage();
  CommentsPage = BuildCommentsPage();
  PageControl1->addTab(RocketPage, QStringLiteral("Rocket"));
  PageControl1->addTab(LaunchSitePage, QStringLiteral("Launch Site"));
  PageControl1->addTab(MotorsPage, QStringLiteral("Motors"));
  PageControl1->addTab(MotorAnalysisPage, QStringLiteral("Motor Analysis"));
  PageControl1->addTab(CommentsPage, QStringLiteral("Comments"));
}

QWidget* TFlightInfoForm::BuildRocketPage() {
  auto* page = new QWidget(this);
  QGridLayout* grid = PageGrid(page);
  RocketNameEdit = TextEdit(QStringLiteral("Rocket Name"), QStringLiteral("Rocket name"), page);
  RocketLengthEdit =
      NumberEdit(QStringLiteral("0.0"), QStringLiteral("Rocket length, inches"), page);
  RocketDiameterEdit =
      NumberEdit(QStringLiteral("0.0"), QStringLiteral("Rocket diameter, inches"), page);
  RocketWeightEdit = NumberEdit(QStringLiteral("0.0"),
                                QStringLiteral("Rocket weight on pad, rocket and motor"), page);
  RocketWeightEdit->setToolTip(QStringLiteral("Rocket Weight in lbs."));
  RocketWeightUnitsBox = UnitsBox(QStringLiteral("Rocket weight units"), page);
  RocketDescMemo = Memo(QStringLiteral("Rocket description"), page);

  grid->addWidget(Caption(QStringLiteral("Name:"), RocketNameEdit, page), 0, 0);
  grid->addWidget(RocketNameEdit, 0, 1, 1, 3);
  grid->addWidget(Caption(QStringLiteral("Length:"), RocketLengthEdit, page), 1, 0);
  grid->addWidget(RocketLengthEdit, 1, 1);
  grid->addWidget(Note(kInches, page), 1, 2);
  grid->addWidget(Caption(QStringLiteral("Dia:"), RocketDiameterEdit, page), 2, 0);
  grid->addWidget(RocketDiameterEdit, 2, 1);
  grid->addWidget(Note(kInches, page), 2, 2);
  grid->addWidget(Caption(QStringLiteral("Weight:"), RocketWeightEdit, page), 3, 0);
  grid->addWidget(RocketWeightEdit, 3, 1);
  grid->addWidget(RocketWeightUnitsBox, 3, 2);
  grid->addWidget(Note(kOnPadNote, page), 3, 3);
  grid->addWidget(Caption(QStringLiteral("Desc:"), RocketDescMemo, page), 4, 0,
                  Qt::AlignLeft | Qt::AlignTop);
  grid->addWidget(RocketDescMemo, 4, 1, 1, 3);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(4, 1);
  return page;
}

QWidget* TFlightInfoForm::BuildLaunchSitePage() {
  auto* page = new QWidget(this);
  QGridLayout* grid = PageGrid(page);
  LaunchLocationEdit =
      TextEdit(QStringLiteral("Location"), QStringLiteral("Launch location"), page);
  LaunchDateEdit = TextEdit(QStringLiteral("Date"), QStringLiteral("Launch date"), page);
  LaunchTempEdit = NumberEdit(QStringLiteral("75.0"),
                              QStringLiteral("Launch temperature, degrees Fahrenheit"), page);

  grid->addWidget(Caption(QStringLiteral("Location:"), LaunchLocationEdit, page), 0, 0);
  grid->addWidget(LaunchLocationEdit, 0, 1, 1, 3);
  grid->addWidget(Caption(QStringLiteral("Date:"), LaunchDateEdit, page), 1, 0);
  grid->addWidget(LaunchDateEdit, 1, 1, 1, 3);
  grid->addWidget(Caption(QStringLiteral("Temp:"), LaunchTempEdit, page), 2, 0);
  grid->addWidget(LaunchTempEdit, 2, 1);
  grid->addWidget(Note(kFahrenheit, page), 2, 2);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(3, 1);
  return page;
}

QWidget* TFlightInfoForm::BuildMotorsPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(6, 6, 6, 6);
  MotorsStringGrid = new MotorsGrid(page);
  MotorsStringGrid->setObjectName(QStringLiteral("MotorsStringGrid"));
  MotorsStringGrid->setAccessibleName(QStringLiteral("Motors"));
  layout->addWidget(MotorsStringGrid);
  return page;
}

QWidget* TFlightInfoForm::BuildMotorAnalysisPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->setSpacing(10);
  auto* heading = new QLabel(QLatin1String(kMotorAnalysisHeading), page);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  heading->setWordWrap(true);
  layout->addWidget(heading);

  const int captionWidth = AnalysisCaptionWidth(page);
  auto group = [&](const QString& title) {
    auto* box = new QGroupBox(title, page);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(8);
    grid->setColumnMinimumWidth(0, captionWidth);
    grid->setColumnStretch(3, 1);
    layout->addWidget(box);
    return std::pair{box, grid};
  };

  auto [rocket, rocketGrid] = group(QStringLiteral("Rocket"));
  RocketWeightEdit2 = NumberEdit(QStringLiteral("0.0"),
                                 QStringLiteral("Rocket mass on pad, rocket and motor"), rocket);
  RocketWeightUnitsBox2 = UnitsBox(QStringLiteral("Rocket mass units"), rocket);
  RocketDiameterEdit2 =
      NumberEdit(QStringLiteral("0.0"), QStringLiteral("Rocket diameter, inches"), rocket);
  rocketGrid->addWidget(Caption(QStringLiteral("Mass"), RocketWeightEdit2, rocket), 0, 0);
  rocketGrid->addWidget(RocketWeightEdit2, 0, 1);
  rocketGrid->addWidget(RocketWeightUnitsBox2, 0, 2);
  rocketGrid->addWidget(Note(kOnPadNote, rocket), 0, 3);
  rocketGrid->addWidget(Caption(QStringLiteral("Diameter"), RocketDiameterEdit2, rocket), 1, 0);
  rocketGrid->addWidget(RocketDiameterEdit2, 1, 1);
  rocketGrid->addWidget(Note(kInches, rocket), 1, 2);

  auto [propellant, propellantGrid] = group(QStringLiteral("Propellant"));
  PropellantMassEdit =
      NumberEdit(QStringLiteral("0.0"), QStringLiteral("Propellant mass"), propellant);
  PropellantMassUnitsBox = UnitsBox(QStringLiteral("Propellant mass units"), propellant);
  propellantGrid->addWidget(Caption(QStringLiteral("Mass"), PropellantMassEdit, propellant), 0, 0);
  propellantGrid->addWidget(PropellantMassEdit, 0, 1);
  propellantGrid->addWidget(PropellantMassUnitsBox, 0, 2);

  auto [site, siteGrid] = group(QStringLiteral("Launch Site"));
  LaunchTempEdit2 = NumberEdit(QStringLiteral("75.0"),
                               QStringLiteral("Launch temperature, degrees Fahrenheit"), site);
  LaunchPressureEdit2 = NumberEdit(QStringLiteral("30.22"),
                                   QStringLiteral("Launch pressure, inches of mercury"), site);
  siteGrid->addWidget(Caption(QStringLiteral("Temp"), LaunchTempEdit2, site), 0, 0);
  siteGrid->addWidget(LaunchTempEdit2, 0, 1);
  siteGrid->addWidget(Note(kFahrenheit, site), 0, 2);
  siteGrid->addWidget(Caption(QStringLiteral("Pressure"), LaunchPressureEdit2, site), 1, 0);
  siteGrid->addWidget(LaunchPressureEdit2, 1, 1);
  siteGrid->addWidget(Note(QStringLiteral("in. Hg"), site), 1, 2);

  layout->addStretch(1);
  return page;
}

QWidget* TFlightInfoForm::BuildCommentsPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(6, 6, 6, 6);
  CommentsMemo = Memo(QStringLiteral("Comments"), page);
  layout->addWidget(CommentsMemo);
  return page;
}

QWidget* TFlightInfoForm::BuildButtons() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(8, 0, 8, 8);
  layout->addStretch(1);
  OKButton = new QPushButton(QStringLiteral("OK"), row);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), row);
  ApplyButton = new QPushButton(QStringLiteral("Apply"), row);
  for (QPushButton* button : {OKButton, CancelButton, ApplyButton}) {
    button->setAccessibleName(button->text());
    // Enter in a box presses OK, not the button that last had the focus.
    button->setAutoDefault(false);
    layout->addWidget(button);
  }
  OKButton->setDefault(true);
  return row;
}

} // namespace kavro
