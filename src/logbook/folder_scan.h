#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/status.h"
#include "logbook/flight_recording.h"
#include "logbook/logbook.h"

namespace kavro::logbook {

// One file of a scan, reported after its outcome is committed.
struct ScanStep {
  size_t done = 0;  // files handled so far, this one included
  size_t total = 0; // files the scan will look at
  std::string path;
  FileOutcome outcome = FileOutcome::Skipped;
  std::string reason; // why a Skipped file could not be read
};

struct ScanResult {
  size_t added = 0;
  size_t known = 0;
  size_t skipped = 0;
  bool cancelled = false;
  Status status; // a failure of the logbook, which ends the scan
};

// The files under the folders (and their subfolders) that may hold a
// flight: those with an extension of a flight format, sorted by path.
std::vector<std::string> FlightFilesUnder(const std::vector<std::string>& folders);

// Records every flight file under the folders, each in a transaction of its
// own (a scan that is killed loses at most the file it was reading), then
// marks the logged files under the folders that are gone as missing.
// progress (may be empty) hears of each file; cancel (may be null) is
// looked at between files.
ScanResult ScanFolders(Logbook& logbook, const std::vector<std::string>& folders,
                       const std::function<void(const ScanStep&)>& progress,
                       const std::atomic<bool>* cancel = nullptr);

} // namespace kavro::logbook
