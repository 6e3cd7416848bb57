/*
 * Gathers the flight files under a set of folders and records them into the logbook one at a time,
 * then marks logged files under those folders that are gone as missing. FlightFilesUnder builds
 * the sorted, duplicate-free list that ScanFolders walks. Each file's outcome feeds both the
 * counts in ScanResult and the ScanStep passed to progress. A cancel or a logbook failure returns
 * before the missing-marking pass, so that pass runs only after every file has been handled.
 */
#include "logbook/folder_scan.h"

#include <algorithm>
#include <filesystem>

#include "core/flight_formats.h"

namespace kavro::logbook {

namespace fs = std::filesystem;

std::vector<std::string> FlightFilesUnder(const std::vector<std::string>& folders) {
  std::vector<std::string> files;
  for (const std::string& folder : folders) {
    std::error_code error;
    // A path given directly as a file is kept without the extension check.
    if (fs::is_regular_file(folder, error)) {
      files.push_back(folder);
      continue;
    }
    auto options = fs::directory_options::skip_permission_denied;
    for (fs::recursive_directory_iterator it(folder, options, error), end; !error && it != end;
         it.increment(error))
      if (it->is_regular_file(error) && HasFlightFileExtension(it->path().string()))
        files.push_back(it->path().string());
  }
  // Sorting and then unique drops a file listed twice when the folders overlap, matched by exact
  // path string.
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

ScanResult ScanFolders(Logbook& logbook, const std::vector<std::string>& folders,
                       const std::function<void(const ScanStep&)>& progress,
                       const std::atomic<bool>* cancel) {
  ScanResult result;
  const std::vector<std::string> files = FlightFilesUnder(folders);
  ScanStep step;
  step.total = files.size();
  for (const std::string& path : files) {
    // Cancel is checked only before a file, so the file being recorded always finishes; the counts
    // so far are returned and no file is marked missing.
    if (cancel && cancel->load()) {
      result.cancelled = true;
      return result;
    }
    step.path = path;
    step.reason.clear();
    result.status = RecordFlightFile(logbook, path, Arrival::Scanned, step.outcome, step.reason);
    if (!result.status.ok())
      return result;
    ++step.done;
    ++(step.outcome == FileOutcome::Added   ? result.added
       : step.outcome == FileOutcome::Known ? result.known
                                            : result.skipped);
    if (progress)
      progress(step);
  }
  for (const std::string& folder : folders) {
    std::error_code error;
    if (!fs::is_regular_file(folder, error))
      if (result.status = logbook.MarkMissingUnder(folder); !result.status.ok())
        return result;
  }
  return result;
}

} // namespace kavro::logbook
