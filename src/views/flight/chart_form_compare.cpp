// The graph's compared flights: other flights' curves beside the held
// flight's, aligned at launch, with their values at the cross-hair's time.
#include <algorithm>
#include <cmath>

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>

#include "core/rocket_db.h"
#include "ui/flight_document.h"
#include "ui/user_dialogs.h"
#include "views/estimate/best_estimate.h"
#include "views/flight/chart_form.h"
#include "views/flight/flight_series.h"

namespace kavro {

namespace {

// Every file the main window opens or imports.
const char* const kAddFlightFilter =
    "Flight Files (*.kdf;*.csv;*.dat)|*.kdf;*.csv;*.dat|Kavro Data File (*.kdf)|*.kdf|"
    "Comma Separated Values (*.csv)|*.csv|Tessik flight data (*.dat)|*.dat|All Files (*.*)|*.*";

struct ReadOutLook {
  const char* prefix;
  const char* unit;
};

const ReadOutLook kReadOutLooks[kComparedCurves] = {
    {"Alt: ", " ft"}, {"Vel: ", " ft/s"}, {"Acc: ", " ft/s/s"}};

// One decimal is as close as a comparison by eye needs; a dash where the
// flight has no sample at that time.
QString ReadOutText(ComparedCurve curve, std::optional<double> value) {
  const ReadOutLook& look = kReadOutLooks[curve];
  if (!value)
    return QLatin1String(look.prefix) + QStringLiteral("-");
  return QLatin1String(look.prefix) + KavroChart::FormatValue(std::round(*value * 10) / 10) +
         QLatin1String(look.unit);
}

} // namespace

void TChartForm::BuildComparedPanel() {
  ComparedPanel = new QWidget(this);
  ComparedPanel->setObjectName(QStringLiteral("ComparedPanel"));
  ComparedPanel->setAccessibleName(QStringLiteral("Compared flights"));
  readOutGrid_ = new QGridLayout(ComparedPanel);
  readOutGrid_->setContentsMargins(8, 4, 8, 4);
  readOutGrid_->setVerticalSpacing(2);
  readOutGrid_->setHorizontalSpacing(16);
  readOutGrid_->setAlignment(Qt::AlignTop);
  ComparedPanel->hide();
}

void TChartForm::AddFlight1Click() {
  const QString path = dialogs_.OpenFile(
      {QLatin1String(kAddFlightFilter), QStringLiteral(".kdf"), QString(), false});
  if (!path.isEmpty())
    AddComparedFlight(path);
}

Status TChartForm::AddComparedFlight(const QString& path) {
  ComparedFlight flight;
  const Status loaded = LoadComparedFlight(path, flight);
  if (!loaded.ok()) {
    dialogs_.Tell(QStringLiteral("The flight in %1 could not be added.\n%2")
                      .arg(path, QString::fromStdString(loaded.error)),
                  QStringLiteral("Add Flight"), MessageIcon::Exclamation);
    return loaded;
  }
  compared_->Add(std::move(flight), CurrentPlacement());
  ComparedFlightsChanged();
  return Status::Ok();
}

void TChartForm::RemoveComparedFlight(int flight) {
  if (flight < 0 || flight >= compared_->Count())
    return;
  compared_->Remove(flight);
  ComparedFlightsChanged();
}

ComparedPlacement TChartForm::CurrentPlacement() const {
  const RocketDB& record = document_.record();
  ComparedPlacement placement;
  placement.heldLaunch = estimate_.Estimate().LaunchTime.value.value_or(0.0);
  placement.accelerationOffset = record.OnPadIsZeroG != 0 ? 0.0 : kOneGOffset;
  placement.altitudeAxis = Chart1->SeriesAxis(kSeries1);
  placement.otherAxis = Chart1->SeriesAxis(kSeries3);
  return placement;
}

void TChartForm::PlaceComparedFlights() {
  if (compared_->Count() == 0)
    return;
  compared_->Place(CurrentPlacement());
  ShowComparedValues(cursorTime_);
}

// The list to remove from and the read-out rows follow the flights.
void TChartForm::ComparedFlightsChanged() {
  // Later, not now: the item that was chosen may be the one still at work.
  for (QAction* item : RemoveFlight1->actions()) {
    RemoveFlight1->removeAction(item);
    item->deleteLater();
  }
  for (int i = 0; i < compared_->Count(); ++i) {
    QAction* item = RemoveFlight1->addAction(compared_->Flight(i).Label());
    connect(item, &QAction::triggered, this, [this, i] { RemoveComparedFlight(i); });
  }
  RemoveFlight1->setEnabled(compared_->Count() > 0);

  for (ReadOutRow& row : readOuts_) {
    delete row.name;
    for (QLabel* value : row.values)
      delete value;
  }
  readOuts_.clear();
  for (int i = 0; i < compared_->Count(); ++i) {
    ReadOutRow row;
    const QString label = compared_->Flight(i).Label();
    QPalette colours = ComparedPanel->palette();
    colours.setColor(QPalette::WindowText, compared_->Colour(i));
    row.name = new QLabel(label, ComparedPanel);
    row.name->setPalette(colours);
    QFont bold = row.name->font();
    bold.setBold(true);
    row.name->setFont(bold);
    readOutGrid_->addWidget(row.name, i, 0);
    for (int curve = 0; curve < kComparedCurves; ++curve) {
      row.values[curve] = new QLabel(ComparedPanel);
      row.values[curve]->setPalette(colours);
      // Wide enough for the longest value, so the columns hold still while
      // the cross-hair moves.
      row.values[curve]->setMinimumWidth(row.values[curve]->fontMetrics().horizontalAdvance(
          QStringLiteral("Acc: -00,000.0 ft/s/s")));
      readOutGrid_->addWidget(row.values[curve], i, curve + 1);
    }
    // At once: a layout shows the widgets added to a shown panel only when
    // the event loop next runs.
    row.name->show();
    for (QLabel* value : row.values)
      value->show();
    readOuts_.push_back(row);
  }
  readOutGrid_->setColumnStretch(kComparedCurves, 1);
  // Room for four rows, then for eight, so that most flights added or taken
  // off leave the chart's size, and the layout of every curve on it, alone.
  const int rows = compared_->Count() <= 4 ? 4 : std::max(8, compared_->Count());
  const QMargins margins = readOutGrid_->contentsMargins();
  ComparedPanel->setFixedHeight(margins.top() + margins.bottom() +
                                rows *
                                    (fontMetrics().height() + 2 + readOutGrid_->verticalSpacing()));
  ComparedPanel->setVisible(compared_->Count() > 0);
  ShowComparedValues(cursorTime_);
}

void TChartForm::ShowComparedValues(std::optional<double> time) {
  cursorTime_ = time;
  for (int i = 0; i < static_cast<int>(readOuts_.size()); ++i) {
    std::array<std::optional<double>, kComparedCurves> values{};
    if (time)
      values = compared_->ValuesAt(i, *time);
    for (int curve = 0; curve < kComparedCurves; ++curve) {
      QLabel* label = readOuts_[i].values[curve];
      label->setText(ReadOutText(static_cast<ComparedCurve>(curve), values[curve]));
      // Read as one: which flight, which curve, what value.
      label->setAccessibleName(compared_->Flight(i).Label() + QStringLiteral(": ") + label->text());
    }
  }
}

} // namespace kavro
