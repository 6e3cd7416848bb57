#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "core/flight_formats.h"
#include "core/rocket_db.h"

namespace kavro {

// Where the held flight came from.
enum class FlightOrigin { None, File, Import, Download };

// How a flight arrived, with what the caption, the logbook and the user are
// told of it.
struct FlightArrival {
  FlightOrigin origin = FlightOrigin::None;
  // The file the flight was read from; empty for a download.
  QString path;
  FlightFormat format = FlightFormat::Kdf;
  // The file's bytes as read, for the logbook's hash. They belong to the
  // caller: valid only while arrived is delivered (a direct connection).
  std::span<const uint8_t> bytes;
  // Whether the logbook records the arrival: a download is recorded once
  // it is saved, a flight opened from the logbook is there already.
  bool logged = true;
  // The reader's remarks on the flight ("line 12: ..."), told once.
  std::vector<std::string> warnings;
};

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
  // A flight arrived: swapped in as Replace does, under the file's name
  // when a file was opened and none otherwise (Save must never write over
  // the file an import came from), then announced with arrived.
  void Arrive(std::unique_ptr<RocketDB> record, const FlightArrival& arrival);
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
  // After flightReplaced, when the flight came through Arrive.
  void arrived(const FlightArrival& arrival);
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
