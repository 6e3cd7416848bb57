/*
 * Builds and runs the flight information window: tabbed pages of rocket, launch and motor fields
 * filled from the flight record, with OK, Cancel and Apply buttons. FormShow copies the record
 * into the controls and disables Apply; any edit enables it again, and OK applies only in that
 * case before it hides the window. Weight, diameter and temperature each appear in two boxes, and
 * the weight unit in two combos; Mirror keeps each pair equal on every change. Masses are stored
 * in kilograms and shown in pounds when their unit box is at index 0. The motor column widths the
 * user drags are saved to the settings and restored on each show.
 */
#include "views/analysis/flight_info_form.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/rocket_db.h"
#include "core/units.h"
#include "ui/flight_document.h"
#include "ui/locale_number.h"
#include "ui/settings.h"
#include "views/analysis/motors_grid.h"
#include "views/window_placement.h"

namespace kavro {

namespace {

// Unit box indices: 0 shows pounds and 1 kilograms; FormCreate starts every unit box at kilograms.
constexpr int kPoundsIndex = 0;
constexpr int kKilogramsIndex = 1;

QString LinesText(const StringList& lines) {
  QStringList texts;
  for (const std::string& line : lines)
    texts << QString::fromStdString(line);
  // Joined with single line breaks and no final one, so MemoLines in Apply reads back the same
  // lines.
  return texts.join(QLatin1Char('\n'));
}

// A mass as its unit box shows it: the stored kilograms, or pounds for
// "lbs.". The product is taken in double, where it is exact.
QString MassText(float kilograms, int unitIndex) {
  // For example, 2 kg in a pounds box shows as 2 × kPoundsPerKilogram, with three decimals in the
  // locale's format.
  const double shown = unitIndex == kPoundsIndex
                           ? static_cast<double>(kilograms) * kPoundsPerKilogram
                           : static_cast<double>(kilograms);
  return LocaleFixed(shown, 3);
}

// Copies a box's text to its partner; the partner's own change handler
// then finds nothing to copy back.
void Mirror(const QLineEdit* from, QLineEdit* to) {
  if (to->text() != from->text())
    to->setText(from->text());
}

void Mirror(const QComboBox* from, QComboBox* to) {
  if (to->currentIndex() != from->currentIndex())
    to->setCurrentIndex(from->currentIndex());
}

} // namespace

TFlightInfoForm::TFlightInfoForm(FlightDocument& document, AppSettings& settings,
                                 UserDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent, Qt::Window), document_(document), settings_(settings), dialogs_(dialogs) {
  setObjectName(QStringLiteral("FlightInfoForm"));
  setWindowTitle(QLatin1String(kFlightInfoCaption));
  BuildMenu();

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 6, 0, 0);
  BuildPages();
  layout->addWidget(PageControl1, 1);
  layout->addWidget(BuildButtons());
  setCentralWidget(central);
  resize(640, 420);

  // ConnectChanges needs every control that BuildPages and BuildButtons made; FormCreate then
  // writes the grid header and sets the unit boxes.
  ConnectChanges();
  FormCreate();
  // A flight that arrives while the window is shown is what Apply would
  // store into, so the window shows that flight's information.
  connect(&document_, &FlightDocument::flightReplaced, this, [this] {
    // Reloading replaces any unapplied edits with the new flight's values and disables Apply.
    if (isVisible())
      FormShow();
  });
}

TFlightInfoForm::~TFlightInfoForm() = default;

RocketDB& TFlightInfoForm::db() {
  return document_.record();
}

void TFlightInfoForm::BuildMenu() {
  Close1 = menuBar()->addAction(QStringLiteral("Close"));
  connect(Close1, &QAction::triggered, this, &TFlightInfoForm::Close1Click);
}

void TFlightInfoForm::ConnectChanges() {
  for (QLineEdit* edit : {RocketNameEdit, RocketLengthEdit, LaunchLocationEdit, LaunchDateEdit,
                          PropellantMassEdit, LaunchPressureEdit2}) {
    // Fields without a partner only enable Apply; the paired boxes get their own handlers below.
    connect(edit, &QLineEdit::textChanged, this, &TFlightInfoForm::RocketNameEditChange);
    // Enter in a box presses the default button.
    connect(edit, &QLineEdit::returnPressed, this, &TFlightInfoForm::OKButtonClick);
  }
  for (QPlainTextEdit* memo : {RocketDescMemo, CommentsMemo})
    connect(memo, &QPlainTextEdit::textChanged, this, &TFlightInfoForm::RocketNameEditChange);
  // A change of propellant unit counts as an edit but does not convert the typed number; Apply
  // reads that number under the newly chosen unit.
  connect(PropellantMassUnitsBox, &QComboBox::currentIndexChanged, this,
          &TFlightInfoForm::RocketNameEditChange);

  // Each of the six paired boxes gets its own handler, which copies its text to the partner and
  // enables Apply.
  const std::pair<QLineEdit*, void (TFlightInfoForm::*)()> mirrored[] = {
      {RocketWeightEdit, &TFlightInfoForm::RocketWeightEditChange},
      {RocketWeightEdit2, &TFlightInfoForm::RocketWeightEdit2Change},
      {RocketDiameterEdit, &TFlightInfoForm::RocketDiameterEditChange},
      {RocketDiameterEdit2, &TFlightInfoForm::RocketDiameterEdit2Change},
      {LaunchTempEdit, &TFlightInfoForm::LaunchTempEditChange},
      {LaunchTempEdit2, &TFlightInfoForm::LaunchTempEdit2Change},
  };
  for (const auto& [edit, handler] : mirrored) {
    connect(edit, &QLineEdit::textChanged, this, handler);
    connect(edit, &QLineEdit::returnPressed, this, &TFlightInfoForm::OKButtonClick);
  }
  connect(RocketWeightUnitsBox, &QComboBox::currentIndexChanged, this,
          &TFlightInfoForm::RocketWeightUnitsBoxChange);
  connect(RocketWeightUnitsBox2, &QComboBox::currentIndexChanged, this,
          &TFlightInfoForm::RocketWeightUnitsBox2Change);

  // Typing into a cell means the table had the focus first; a cell filled
  // any other way (a screen reader) counts as an edit too.
  connect(MotorsStringGrid, &MotorsGrid::entered, this, &TFlightInfoForm::MotorsStringGridEnter);
  connect(MotorsStringGrid, &QTableWidget::itemChanged, this,
          &TFlightInfoForm::RocketNameEditChange);
  connect(MotorsStringGrid, &MotorsGrid::columnResized, this, [this](int column, int width) {
    // Widths for columns outside the settings array are dropped, so MotorsCol is never indexed out
    // of range.
    if (column >= 0 && column < AppSettings::kMotorColumnCount)
      settings_.MotorsCol[column] = width;
  });

  connect(OKButton, &QPushButton::clicked, this, &TFlightInfoForm::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TFlightInfoForm::CancelButtonClick);
  connect(ApplyButton, &QPushButton::clicked, this, &TFlightInfoForm::ApplyButtonClick);
}

void TFlightInfoForm::FormCreate() {
  // Runs once, from the constructor; FormShow later sets the unit boxes again from the record.
  MotorsStringGrid->WriteHeaderRow();
  PageControl1->setCurrentWidget(RocketPage);
  for (QComboBox* box : {RocketWeightUnitsBox, RocketWeightUnitsBox2, PropellantMassUnitsBox})
    box->setCurrentIndex(kKilogramsIndex);
}

void TFlightInfoForm::ShowFlightInformation() {
  ShowOnScreen(*this);
}

void TFlightInfoForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!event->spontaneous())
    FormShow();
}

void TFlightInfoForm::FormShow() {
  const RocketDB& record = db();
  // The widths the user dragged last, kept in the settings.
  MotorsStringGrid->SetColumnWidths(settings_.MotorsCol);

  RocketNameEdit->setText(QString::fromStdString(record.RocketName));
  RocketLengthEdit->setText(LocaleFixed(record.RocketLength, 3));
  RocketDiameterEdit->setText(LocaleFixed(record.RocketDiameter, 3));
  // Both weight unit boxes are set before the weight is formatted, so MassText converts with the
  // index the boxes now show.
  RocketWeightUnitsBox->setCurrentIndex(record.WeightUnits);
  RocketWeightUnitsBox2->setCurrentIndex(record.WeightUnits);
  // The same text goes to both weight boxes, so their mirror handlers find them equal.
  const QString weight = MassText(record.RocketWeight, RocketWeightUnitsBox->currentIndex());
  RocketWeightEdit->setText(weight);
  RocketWeightEdit2->setText(weight);
  RocketDescMemo->setPlainText(LinesText(record.RocketDescription));
  LaunchLocationEdit->setText(QString::fromStdString(record.LaunchLocation));
  LaunchDateEdit->setText(QString::fromStdString(record.LaunchDate));
  LaunchTempEdit->setText(LocaleFixed(record.LaunchTemperature, 2));
  // Rows 1 to kGridRowCount - 1 come from the record's MotorRows; StoreIntoRecord writes back the
  // same range.
  for (int row = 1; row < MotorsGrid::kGridRowCount; ++row)
    MotorsStringGrid->SetRowCells(row, record.MotorRows[row]);
  PropellantMassUnitsBox->setCurrentIndex(record.PropellantUnits);
  PropellantMassEdit->setText(
      MassText(record.PropellantMass, PropellantMassUnitsBox->currentIndex()));
  LaunchPressureEdit2->setText(LocaleFixed(record.LaunchPressure, 3));
  CommentsMemo->setPlainText(LinesText(record.Comments));
  // This comes last because filling the controls fires their change handlers, which enable Apply;
  // a freshly loaded window starts with nothing to apply.
  ApplyButton->setEnabled(false);
}

void TFlightInfoForm::RocketNameEditChange() {
  // The shared handler for every field without a partner box: any edit makes Apply available.
  ApplyButton->setEnabled(true);
}

void TFlightInfoForm::RocketWeightEditChange() {
  Mirror(RocketWeightEdit, RocketWeightEdit2);
  ApplyButton->setEnabled(true);
}

void TFlightInfoForm::RocketWeightEdit2Change() {
  Mirror(RocketWeightEdit2, RocketWeightEdit);
  ApplyButton->setEnabled(true);
}

void TFlightInfoForm::RocketDiameterEditChange() {
  Mirror(RocketDiameterEdit, RocketDiameterEdit2);
  ApplyButton->setEnabled(true);
}

void TFlightInfoForm::RocketDiameterEdit2Change() {
  Mirror(RocketDiameterEdit2, RocketDiameterEdit);
  ApplyButton->setEnabled(true);
}

void TFlightInfoForm::LaunchTempEditChange() {
  Mirror(LaunchTempEdit, LaunchTempEdit2);
  ApplyButton->setEnabled(true);
}

void TFlightInfoForm::LaunchTempEdit2Change() {
  Mirror(LaunchTempEdit2, LaunchTempEdit);
  ApplyButton->setEnabled(true);
}

void TFlightInfoForm::RocketWeightUnitsBoxChange() {
  Mirror(RocketWeightUnitsBox, RocketWeightUnitsBox2);
  ApplyButton->setEnabled(true);
}

void TFlightInfoForm::RocketWeightUnitsBox2Change() {
  Mirror(RocketWeightUnitsBox2, RocketWeightUnitsBox);
  ApplyButton->setEnabled(true);
}

// Entering the grid counts as an edit before any cell changes.
void TFlightInfoForm::MotorsStringGridEnter() {
  ApplyButton->setEnabled(true);
}

void TFlightInfoForm::OKButtonClick() {
  // A number that does not convert keeps the window open on it.
  if (ApplyButton->isEnabled() && !Apply())
    return;
  hide();
}

void TFlightInfoForm::CancelButtonClick() {
  // Cancel stores nothing; the unapplied edits stay in the controls until the next show reloads
  // them from the record.
  hide();
}

void TFlightInfoForm::Close1Click() {
  hide();
}

void TFlightInfoForm::keyPressEvent(QKeyEvent* event) {
  // Enter in a unit box presses the default button, as it does in a text
  // box; the memos and the table keep Enter for themselves.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The test is on the focused widget's type, so it covers all three unit boxes; other keys, and
  // Enter anywhere else, go to the base class.
  if (enter && qobject_cast<QComboBox*>(focusWidget())) {
    OKButtonClick();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

} // namespace kavro
