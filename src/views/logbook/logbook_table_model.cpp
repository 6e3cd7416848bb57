/*
 * Presents logged flights as a Qt table and keeps, per row, a lower-cased search string built from
 * its text fields. SetFlights replaces both vectors inside one model reset; search_ is indexed by
 * row like flights_, so the two must always change together. data answers display, edit, tooltip
 * and Qt::UserRole, the last giving raw numbers for sorting. Tag and note edits go through
 * setData, which calls the writer first and changes the row, its search text and writeProblem_
 * only after the write succeeded.
 */
#include "views/logbook/logbook_table_model.h"

#include "logbook/flight_facts.h"

namespace kavro {
namespace {

// Order matches the Column enum; headerData indexes this array by section.
const char* const kHeadings[] = {
    "Rocket",        "Date",        "Location",  "Motor", "Apogee (ft)", "Max velocity (ft/s)",
    "Drogue (ft/s)", "Main (ft/s)", "Rate (/s)", "File",  "Tags",        "Notes"};

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// Example: an apogee of 1234.56 with one decimal shows "1234.6" and sorts by 1234.56; an absent
// figure shows "-" and sorts as -1e300, below every real value.
QVariant Figure(const std::optional<double>& value, int decimals, int role) {
  if (!value)
    return role == Qt::UserRole ? QVariant(-1e300) : QVariant(QStringLiteral("-"));
  return role == Qt::UserRole ? QVariant(*value) : QVariant(QString::number(*value, 'f', decimals));
}

} // namespace

LogbookTableModel::LogbookTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void LogbookTableModel::SetFlights(std::vector<logbook::LoggedFlight> flights) {
  beginResetModel();
  flights_ = std::move(flights);
  search_.clear();
  for (const logbook::LoggedFlight& flight : flights_)
    search_.push_back(SearchTextOf(flight));
  endResetModel();
}

QString LogbookTableModel::SearchTextOf(const logbook::LoggedFlight& flight) const {
  const logbook::FlightFacts& f = flight.facts;
  // Fields are joined by newlines so that the end of one and the start of the next never run
  // together into one word.
  return Text(f.rocket + '\n' + f.flightDay + '\n' + f.launchDate + '\n' + f.location + '\n' +
              f.motor + '\n' + flight.path() + '\n' + flight.tags + '\n' + flight.notes)
      .toLower();
}

int LogbookTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(flights_.size());
}

int LogbookTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant LogbookTableModel::data(const QModelIndex& index, int role) const {
  if (index.isValid() && role == Qt::TextAlignmentRole) {
    // Relies on the enum order: every column from kApogee to kRate is a number.
    const bool number = index.column() >= kApogee && index.column() <= kRate;
    return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
  }
  // Any other role, and an invalid index, gets an empty variant.
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole &&
                           role != Qt::UserRole && role != Qt::ToolTipRole))
    return {};
  const logbook::LoggedFlight& flight = flights_[static_cast<size_t>(index.row())];
  const logbook::FlightFacts& f = flight.facts;
  switch (index.column()) {
  case kRocket:
    return Text(f.rocket);
  case kDate:
    // Which day it is: the flight's own, or only the file's.
    if (role == Qt::ToolTipRole)
      return logbook::DayOfLaunchDate(f.launchDate).empty()
                 ? QStringLiteral("The day the file was last changed: the flight information "
                                  "has no launch date")
                 : QStringLiteral("The launch date of the flight information");
    return Text(f.flightDay);
  case kLocation:
    return Text(f.location);
  case kMotor:
    return Text(f.motor);
  case kApogee:
    return Figure(f.apogeeFt, 1, role);
  case kMaxVelocity:
    return Figure(f.maxVelocity, 1, role);
  case kDrogueRate:
    return Figure(f.drogueRate, 1, role);
  case kMainRate:
    return Figure(f.mainRate, 1, role);
  case kRate:
    return Figure(f.sampleRate, 0, role);
  case kFile:
    return flight.missing() ? Text(flight.path()) + QStringLiteral(" (missing)")
                            : Text(flight.path());
  case kTags:
    return Text(flight.tags);
  case kNotes:
    return Text(flight.notes);
  default:
    return {};
  }
}

QVariant LogbookTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= kColumnCount)
    return QAbstractTableModel::headerData(section, orientation, role);
  return QString::fromLatin1(kHeadings[section]);
}

Qt::ItemFlags LogbookTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  // Only these two columns are editable, the same two setData accepts.
  if (index.column() == kTags || index.column() == kNotes)
    flags |= Qt::ItemIsEditable;
  return flags;
}

bool LogbookTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const auto column = static_cast<Column>(index.column());
  // Without a writer no edit is accepted, and writeProblem_ is left as it was.
  if (role != Qt::EditRole || (column != kTags && column != kNotes) || !writer_)
    return false;
  logbook::LoggedFlight& flight = flights_[static_cast<size_t>(index.row())];
  const std::string text = value.toString().toStdString();
  // Writing before changing the row means the table never shows text that was not stored.
  if (const Status written = writer_(flight.id, column, text); !written.ok()) {
    writeProblem_ = Text(written.error);
    return false;
  }
  writeProblem_.clear();
  (column == kTags ? flight.tags : flight.notes) = text;
  // Recomputed so the search filter sees the new tags or notes at once.
  search_[static_cast<size_t>(index.row())] = SearchTextOf(flight);
  emit dataChanged(index, index);
  return true;
}

} // namespace kavro
