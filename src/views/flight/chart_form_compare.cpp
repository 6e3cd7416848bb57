// The graph's compared flights: other flights' curves beside the held
// flight's, aligned at launch, with their values at the cross-hair's time.
#include <algorithm>
#include <cmath>

#include <QAction>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include "analysis/flight_estimate.h"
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

// The tool bar's names of the curves, with the held flight's units.
const ReadOutLook kReadOutLooks[kComparedCurves] = {{"Baro: ", " ft"},
                                                    {"AccAlt: ", " ft"},
                                                    {"Vel: ", " ft/s"},
                                                    {"Acc: ", " ft/s/s"},
                                                    {"Smooth: ", " ft"}};

// One decimal is as close as a comparison by eye needs; a dash where the
// flight has no sample at that time.
QString ReadOutText(ComparedCurve curve, std::optional<double> value) {
  const ReadOutLook& look = kReadOutLooks[curve];
  if (!value)
    return QLatin1String(look.prefix) + QStringLiteral("-");
  return QLatin1String(look.prefix) + KavroChart::FormatValue(std::round(*value * 10) / 10) +
         QLatin1String(look.unit);
}

// A short stroke of the flight's colour before its name: the colour tells
// the flight on the chart, while the name itself stays in the window's text
// colour, readable on any palette.
QPixmap Swatch(const QColor& colour, int height) {
  QPixmap picture(height * 2, height);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(QPen(colour, std::max(2, height / 5)));
  painter.drawLine(QPointF(1, height / 2.0), QPointF(height * 2 - 1, height / 2.0));
  return picture;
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
  simulations_->Detach();
  compared_->Add(std::move(flight), CurrentPlacement());
  simulations_->Attach();
  ComparedFlightsChanged();
  return Status::Ok();
}

void TChartForm::ListForRemoval(QMenu& menu, const QStringList& labels,
                                void (TChartForm::*remove)(int)) {
  // Later, not now: the item that was chosen may be the one still at work.
  for (QAction* item : menu.actions()) {
    menu.removeAction(item);
    item->deleteLater();
  }
  for (int i = 0; i < labels.size(); ++i) {
    QAction* item = menu.addAction(labels[i]);
    connect(item, &QAction::triggered, this, [this, remove, i] { (this->*remove)(i); });
  }
  menu.setEnabled(!labels.isEmpty());
}

void TChartForm::RemoveComparedFlight(int flight) {
  if (flight < 0 || flight >= compared_->Count())
    return;
  simulations_->Detach();
  compared_->Remove(flight);
  simulations_->Attach();
  ComparedFlightsChanged();
}

ComparedPlacement TChartForm::CurrentPlacement() const {
  const RocketDB& record = document_.record();
  const FlightEstimate& estimate = estimate_.Estimate();
  ComparedPlacement placement;
  placement.heldLaunch = estimate.LaunchTime.value.value_or(0.0);
  placement.heldLanding = FlightLandingTime(record, estimate);
  const QString file = document_.FileName().isEmpty() ? QStringLiteral("Unsaved flight")
                                                      : QFileInfo(document_.FileName()).fileName();
  placement.heldLabel = file + QStringLiteral(" \u2014 ") +
                        (record.RocketName.empty() ? QStringLiteral("Untitled")
                                                   : QString::fromStdString(record.RocketName));
  placement.accelerationOffset = record.OnPadIsZeroG != 0 ? 0.0 : kOneGOffset;
  placement.altitudeAxis = Chart1->SeriesAxis(kSeries1);
  placement.otherAxis = Chart1->SeriesAxis(kSeries3);
  return placement;
}

void TChartForm::PlaceComparedFlights() {
  compared_->Place(CurrentPlacement());
  PlaceSimulations();
  // With flights compared, the time axis spans their flights, not each
  // one's whole memory; alone, the held flight's recording again.
  Chart1->SetAxisSpan(ChartAxis::Bottom, compared_->TimeSpan());
  // The held flight may have been saved under another name.
  if (!readOuts_.empty())
    readOuts_.front().name->setText(Chart1->SeriesTitle(compared_->HeldLegendSeries()));
  ShowComparedValues(cursorTime_);
}

// The list to remove from and the read-out rows follow the flights.
void TChartForm::ComparedFlightsChanged() {
  QStringList labels;
  for (int i = 0; i < compared_->Count(); ++i)
    labels << compared_->Flight(i).Label();
  ListForRemoval(*RemoveFlight1, labels, &TChartForm::RemoveComparedFlight);
  Chart1->SetAxisSpan(ChartAxis::Bottom, compared_->TimeSpan());
  BuildReadOutRows();
}

// A row for the held flight, then one for each compared flight: its colour,
// its name, and the value of each shown curve at the cross-hair's time.
void TChartForm::BuildReadOutRows() {
  for (ReadOutRow& row : readOuts_) {
    delete row.swatch;
    delete row.name;
    for (QLabel* value : row.values)
      delete value;
  }
  readOuts_.clear();
  const int flights = compared_->Count();
  const int rows = flights > 0 ? flights + 1 : 0;
  const int lineHeight = fontMetrics().height();
  for (int row = 0; row < rows; ++row) {
    ReadOutRow labels;
    const bool held = row == 0;
    labels.swatch = new QLabel(ComparedPanel);
    labels.swatch->setPixmap(
        Swatch(held ? kBaroAltitudeColour : compared_->Colour(row - 1), lineHeight));
    labels.name = new QLabel(held ? Chart1->SeriesTitle(compared_->HeldLegendSeries())
                                  : compared_->Flight(row - 1).Label(),
                             ComparedPanel);
    QFont bold = labels.name->font();
    bold.setBold(true);
    labels.name->setFont(bold);
    readOutGrid_->addWidget(labels.swatch, row, 0);
    readOutGrid_->addWidget(labels.name, row, 1);
    // At once: a layout shows the widgets added to a shown panel only when
    // the event loop next runs.
    labels.swatch->show();
    labels.name->show();
    for (int curve = 0; curve < kComparedCurves; ++curve) {
      QLabel* value = new QLabel(ComparedPanel);
      // Wide enough for the longest value, so the columns hold still while
      // the cross-hair moves.
      value->setMinimumWidth(
          value->fontMetrics().horizontalAdvance(QStringLiteral("AccAlt: -00,000.0 ft/s/s")));
      readOutGrid_->addWidget(value, row, curve + 2);
      labels.values[curve] = value;
    }
    readOuts_.push_back(labels);
  }
  readOutGrid_->setColumnStretch(kComparedCurves + 2, 1);
  // Room for four rows, then for eight, so that most flights added or taken
  // off leave the chart's size, and the layout of every curve on it, alone.
  const int room = rows <= 5 ? 5 : std::max(9, rows);
  const QMargins margins = readOutGrid_->contentsMargins();
  ComparedPanel->setFixedHeight(margins.top() + margins.bottom() +
                                room * (lineHeight + 2 + readOutGrid_->verticalSpacing()));
  ComparedPanel->setVisible(rows > 0);
  ShowComparedValues(cursorTime_);
}

void TChartForm::ShowComparedValues(std::optional<double> time) {
  cursorTime_ = time;
  const RocketDB& record = document_.record();
  const double offset = record.OnPadIsZeroG != 0 ? 0.0 : kOneGOffset;
  for (int row = 0; row < static_cast<int>(readOuts_.size()); ++row) {
    std::array<std::optional<double>, kComparedCurves> values{};
    if (time && row == 0) {
      for (int curve = 0; curve < kComparedCurves; ++curve) {
        const CurveSamples samples =
            CurveOf(record, static_cast<ComparedCurve>(curve), record.ApogeeDetectIndex, offset);
        values[curve] =
            SampleValueAt(samples.samples, record.SamplePeriod, *time, samples.lastIndex);
        if (values[curve])
          *values[curve] += samples.offset;
      }
    } else if (time) {
      values = compared_->ValuesAt(row - 1, *time);
    }
    const QString name = readOuts_[row].name->text();
    for (int curve = 0; curve < kComparedCurves; ++curve) {
      QLabel* label = readOuts_[row].values[curve];
      label->setText(ReadOutText(static_cast<ComparedCurve>(curve), values[curve]));
      label->setVisible(compared_->CurveShown(static_cast<ComparedCurve>(curve)));
      // Read as one: which flight, which curve, what value.
      label->setAccessibleName(name + QStringLiteral(": ") + label->text());
    }
  }
}

} // namespace kavro
