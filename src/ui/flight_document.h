#pragma once

#include <memory>

#include <QObject>
#include <QString>

#include "core/rocket_db.h"

namespace kavro {

// Where the held flight came from.
enum class FlightOrigin { None, File, Import, Download };

// The one flight the program holds, its file name and its origin. Every way
// a flight arrives or changes goes through here, and every window that
// shows the flight listens to the signals instead of being refreshed by
// hand.
class FlightDocument : public QObject {
  Q_OBJECT

public:
  explicit FlightDocument(QObject* parent = nullptr);
  ~FlightDocument() override;

  // Never null: an empty record until a flight arrives.
  RocketDB& record() { return *record_; }
  const RocketDB& record() const { return *record_; }
  bool HasFlight() const { return record_->DataLoaded != 0; }

  // The file the flight is saved to; empty for a download or an import not
  // saved yet.
  const QString& FileName() const { return fileName_; }
  FlightOrigin Origin() const { return origin_; }
  // Whether replacing the held flight would lose something the user has
  // not saved: a flight with no file yet, or one changed since it was
  // opened or saved.
  bool HasUnsavedWork() const { return HasFlight() && (fileName_.isEmpty() || edited_); }

  // Swaps in a flight built elsewhere (a file, an import, a download), then
  // announces it. The record it replaces is gone after flightReplaced.
  void Replace(std::unique_ptr<RocketDB> record, FlightOrigin origin, const QString& fileName);
  // The held flight was saved under another name.
  void SetFileName(const QString& fileName);
  // The held flight, as it is now, is in its file.
  void MarkSaved() { edited_ = false; }

  // Whether an analysis change is the user's edit or figures worked out
  // afresh from what the flight already holds.
  enum class Change { Edited, Recomputed };

  // Announcements of changes made to the held record in place.
  void NotifyCalibrationChanged();
  void NotifyOnPadReadingChanged();
  void NotifyAnalysisChanged(Change change = Change::Edited);

signals:
  // A different flight is held now: everything showing a flight redraws.
  void flightReplaced();
  void fileNameChanged(const QString& fileName);
  // The accelerometer's zero or gain was nudged and the flight interpreted
  // again.
  void calibrationChanged();
  // The on-pad reading choice (one G or zero G) changed.
  void onPadReadingChanged();
  // The flight information, the motor and drag inputs or the analysis
  // points changed.
  void analysisChanged();

private:
  std::unique_ptr<RocketDB> record_;
  QString fileName_;
  FlightOrigin origin_ = FlightOrigin::None;
  bool edited_ = false;
};

} // namespace kavro
