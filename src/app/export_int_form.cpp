/*
 * Builds a dialog that gathers the options for exporting interpreted flight data as CSV, and
 * writes the file when Save is pressed. Each widget's signal writes straight into options_, so
 * options_ holds the latest choice. Save hands options_ and the document's record to
 * FormatInterpretedCsv and writes the result atomically. Each showing, and each flight replaced
 * while the dialog is open, resets the time window to the whole flight and the delimiter to comma,
 * while column and unit choices stay as last set. ReadTime parses the time boxes and tells the
 * user about text that cannot become a number.
 */
#include "app/export_int_form.h"

#include <charconv>

#include <fmt/printf.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/app_texts.h"
#include "core/file_io.h"
#include "ui/flight_document.h"
#include "ui/notice_texts.h"
#include "ui/user_dialogs.h"

namespace kavro {

namespace {

// One column of the export: its caption and its unit names, whose index becomes the radio button's
// id and the value stored in options_.units.
struct ColumnChoice {
  const char* caption;
  std::vector<const char*> units;
};

const ColumnChoice kColumns[InterpretedExportOptions::ColumnCount] = {
    {"MET", {"Seconds", "Index #"}},
    {"Acceleration", {"Gs", "ft/sec^2", "m/sec^2"}},
    {"Velocity", {"ft/sec", "m/sec"}},
    {"Integrated Altitude", {"Feet", "Meters"}},
    {"Barmometric Altitude", {"Feet", "Meters"}},
};

// In the same order as the delimiters in RadioGroup6Click, so an item's index picks its character.
const char* const kDelimiterItems[] = {"Comma", "Space", "Tab"};

// The items of a choice; owner, when given, goes before each item's name
// for screen readers, so that the two "Feet"/"Meters" pairs can be told
// apart ("Inertial Altitude: Feet").
QButtonGroup* AddRadioItems(QWidget* box, QBoxLayout* layout, const std::vector<const char*>& items,
                            const QString& owner = {}) {
  // Parented to box, so the group is deleted with it.
  auto* group = new QButtonGroup(box);
  for (size_t i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(QString::fromLatin1(items[i]), box);
    if (!owner.isEmpty())
      button->setAccessibleName(owner + QLatin1String(": ") + button->text());
    // The id is the item's index, which the idToggled handlers store as it is.
    group->addButton(button, static_cast<int>(i));
    layout->addWidget(button);
  }
  // The first item starts checked; items must not be empty.
  group->button(0)->setChecked(true);
  return group;
}

} // namespace

TExportIntForm::TExportIntForm(FlightDocument& document, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), document_(document), dialogs_(dialogs) {
  setObjectName(QStringLiteral("ExportIntForm"));
  setWindowTitle(QStringLiteral("Export Interpreted Data"));

  auto* heading = new QLabel(QStringLiteral("Export Interpreted Data"), this);
  QFont headingFont = heading->font();
  // 1.4 times the inherited size: a 9 pt font becomes 12.6 pt.
  headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
  headingFont.setBold(true);
  heading->setFont(headingFont);

  auto* columns = new QGroupBox(QStringLiteral("Columns"), this);
  auto* grid = new QGridLayout(columns);
  grid->setHorizontalSpacing(18);
  for (int column = 0; column < InterpretedExportOptions::ColumnCount; ++column) {
    CheckBoxes[column] = new QCheckBox(QString::fromLatin1(kColumns[column].caption), columns);
    // Checked before the toggled connection below is made, so this does not write into options_.
    CheckBoxes[column]->setChecked(true);
    grid->addWidget(CheckBoxes[column], column, 0);
    auto* units = new QWidget(columns);
    auto* row = new QHBoxLayout(units);
    row->setContentsMargins(0, 0, 0, 0);
    const QString caption = QString::fromLatin1(kColumns[column].caption);
    units->setAccessibleName(caption + QLatin1String(" units"));
    RadioGroups[column] = AddRadioItems(units, row, kColumns[column].units, caption);
    row->addStretch();
    grid->addWidget(units, column, 1);
    // column is captured by value, so each handler writes only its own slot of options_.columns.
    connect(CheckBoxes[column], &QCheckBox::toggled, this,
            [this, column](bool checked) { options_.columns[column] = checked; });
    // toggled, not clicked: a screen reader checks a radio button without
    // clicking it.
    connect(RadioGroups[column], &QButtonGroup::idToggled, this,
            [this, column](int id, bool checked) {
              // idToggled also fires for the button being turned off; only the newly checked one
              // is stored.
              if (checked)
                options_.units[column] = id;
            });
  }

  auto* delimiter = new QGroupBox(QStringLiteral("Delimiter"), this);
  auto* delimiterRow = new QHBoxLayout(delimiter);
  // Index 5 is the delimiter group; its items carry no owner prefix.
  RadioGroups[5] = AddRadioItems(delimiter, delimiterRow,
                                 {kDelimiterItems[0], kDelimiterItems[1], kDelimiterItems[2]});
  delimiterRow->addStretch();
  connect(RadioGroups[5], &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    if (checked)
      RadioGroup6Click(id);
  });

  auto* times = new QGroupBox(QStringLiteral("Time window"), this);
  auto* timeRow = new QGridLayout(times);
  Edit1 = new QLineEdit(QStringLiteral("0"), times);
  // Seven characters, room for a value such as 123.456.
  Edit1->setMaxLength(7);
  Edit2 = new QLineEdit(times);
  // Each box is announced by its own label, not by the group's title.
  auto* startLabel = new QLabel(QStringLiteral("Start at time"), times);
  auto* endLabel = new QLabel(QStringLiteral("End at time"), times);
  startLabel->setBuddy(Edit1);
  endLabel->setBuddy(Edit2);
  Edit1->setAccessibleName(startLabel->text());
  Edit2->setAccessibleName(endLabel->text());
  timeRow->addWidget(startLabel, 0, 0);
  timeRow->addWidget(Edit1, 0, 1);
  timeRow->addWidget(endLabel, 1, 0);
  timeRow->addWidget(Edit2, 1, 1);
  timeRow->addWidget(new QLabel(QStringLiteral("s"), times), 0, 2);
  timeRow->addWidget(new QLabel(QStringLiteral("s"), times), 1, 2);
  // Parsed on every keystroke, so options_ follows the boxes as they are typed into.
  connect(Edit1, &QLineEdit::textChanged, this, &TExportIntForm::Edit1Change);
  connect(Edit2, &QLineEdit::textChanged, this, &TExportIntForm::Edit2Change);

  Button1 = new QPushButton(QStringLiteral("Save"), this);
  // As the default button, Save is pressed by Enter anywhere in the dialog.
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &TExportIntForm::Button1Click);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);

  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(12);
  layout->addWidget(heading);
  layout->addWidget(columns);
  layout->addWidget(delimiter);
  layout->addWidget(times);
  layout->addLayout(buttons);

  // An open dialog takes the time span of a flight that arrives meanwhile.
  connect(&document_, &FlightDocument::flightReplaced, this, [this] {
    // A hidden dialog is left alone; showEvent resets it at its next showing.
    if (isVisible())
      FormShow();
  });
}

void TExportIntForm::showEvent(QShowEvent* event) {
  // Reset before the base event, so the boxes hold the flight's values when the dialog appears.
  FormShow();
  QDialog::showEvent(event);
}

void TExportIntForm::FormShow() {
  setWindowTitle(QStringLiteral("Export Interpreted Data"));
  // The boxes are reset along with the values, so that what the dialog
  // shows is what Save will use.
  Edit1->setText(QStringLiteral("0"));
  // Set before Edit2's text below, because that setText runs Edit2Change, which only accepts an
  // end after startTime.
  options_.startTime = 0;
  const RocketDB& db = document_.record();
  // The whole flight: 5000 samples at 0.004 s give 20.000 s.
  options_.endTime = static_cast<float>(db.SampleCount) * db.SamplePeriod;
  // This setText runs Edit2Change, which stores the three-decimal value; with no samples, "0.000"
  // is not after the start, so endTime keeps the 0 set above.
  Edit2->setText(
      QString::fromStdString(fmt::sprintf("%.3f", static_cast<double>(options_.endTime))));
  // setChecked emits nothing when the comma is already checked, so the delimiter is also set
  // directly below.
  RadioGroups[5]->button(0)->setChecked(true);
  RadioGroup6Click(0);
}

std::optional<float> TExportIntForm::ReadTime(const QString& text) {
  const std::string typed = text.trimmed().toStdString();
  // A box being typed into passes through "", "-" and "."; those are no
  // reason to interrupt the user.
  if (typed.empty() || typed == "-" || typed == "+" || typed == "." || typed == "-.")
    return std::nullopt;
  const char* begin = typed.data();
  const char* end = typed.data() + typed.size();
  // std::from_chars does not accept a leading plus sign, so it is skipped here.
  if (*begin == '+')
    ++begin;
  float value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  // stop != end rejects a number followed by anything else, such as "1.5s".
  if (error != std::errc() || stop != end) {
    dialogs_.Tell(QStringLiteral("'%1' is not a valid floating point value").arg(text),
                  QLatin1String(kApplicationTitle), MessageIcon::Error);
    return std::nullopt;
  }
  return value;
}

void TExportIntForm::Edit1Change(const QString& text) {
  // Text that is not a number leaves the previous start time in place.
  if (const auto time = ReadTime(text))
    options_.startTime = *time;
}

void TExportIntForm::Edit2Change(const QString& text) {
  const auto time = ReadTime(text);
  // An end at or before the start is dropped without a message: with a start of 2, typing "1" is
  // ignored and "15" is then taken.
  if (time && *time > options_.startTime)
    options_.endTime = *time;
}

void TExportIntForm::RadioGroup6Click(int index) {
  static constexpr char kDelimiters[] = {',', ' ', '\t'};
  // Built rather than assigned from a literal, which g++ 12 at -O3 warns
  // about wrongly.
  options_.delimiter = std::string(1, index >= 1 && index <= 2 ? kDelimiters[index] : ',');
}

void TExportIntForm::Button1Click() {
  const QString path =
      dialogs_.SaveFile({QLatin1String(kCsvFilter), QStringLiteral(".csv"), QString(), true});
  // An empty path means no file was chosen, so nothing is written.
  if (path.isEmpty())
    return;
  // Formatted in full before writing, so the notice's row count comes from the very text that was
  // written.
  const std::string text = FormatInterpretedCsv(document_.record(), options_);
  // Writes the file whole or not at all; on failure its message is shown and no notice follows.
  const Status status = WriteFileAtomically(path.toStdString(), text);
  if (!status.ok()) {
    dialogs_.Tell(QString::fromStdString(status.error), QStringLiteral("Export Error"),
                  MessageIcon::Error);
    return;
  }
  dialogs_.Notice(ExportedRowsText(DataRows(text), path));
}

} // namespace kavro
