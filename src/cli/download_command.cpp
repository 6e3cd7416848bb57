#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/kavro_cli.h"
#include "cli/link_session.h"
#include "core/downloaded_flight.h"
#include "core/file_io.h"
#include "core/kdf_file.h"
#include "core/user_folders.h"
#include "link/link_watch.h"

namespace kavro::cli {
namespace {

struct DownloadOptions {
  std::string port;
  std::string output;
  int timeoutSeconds = static_cast<int>(LinkWatch::kDefaultLimit.count());
  std::string trace;
};

// A bar of 40 cells on stderr, redrawn when the filled part grows.
class ProgressBar {
public:
  void Show(int32_t position, int32_t maximum) {
    if (maximum <= 0)
      return;
    int cells = static_cast<int>(40LL * (position + 1) / maximum);
    if (cells == cells_)
      return;
    cells_ = cells;
    std::fprintf(stderr, "\rDownloading Data... [%-40s] %3d%%", std::string(cells, '#').c_str(),
                 static_cast<int>(100LL * (position + 1) / maximum));
    std::fflush(stderr);
  }
  void End() {
    if (cells_ >= 0)
      std::fprintf(stderr, "\n");
    cells_ = -1;
  }

private:
  int cells_ = -1;
};

// Where a downloaded flight goes when its file cannot be written: the
// user's data folder, under a name of its own, so that the flight is never
// lost after a download.
std::string RescuePath() {
  std::filesystem::path folder = KavroDataFolder();
  if (folder.empty())
    folder = std::filesystem::temp_directory_path() / "kavro";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::tm local = LocalTime(std::time(nullptr));
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return (folder / (std::string("download-") + stamp + ".kdf")).string();
}

// Writes the flight; when the file cannot be written, saves it beside in
// the user's data folder and says where.
int SaveDownloadedFlight(RocketDB& db, const std::string& output) {
  int32_t version = 0;
  const Status saved = SaveKdfFile(output, db, &version);
  if (saved.ok()) {
    std::cout << "Downloaded " << db.ReceivedAccHi().size() << " samples to " << output
              << " (version " << version << ")\n";
    return kSuccess;
  }
  const std::string rescue = RescuePath();
  if (SaveKdfFile(rescue, db, &version).ok())
    return Report(Status::Fail(saved.error + "; the flight was saved to " + rescue + " instead"),
                  kFailed);
  return Report(Status::Fail(saved.error + "; the flight could not be saved anywhere"), kFailed);
}

int RunDownload(const DownloadOptions& options) {
  // The files are checked before the altimeter is asked: a download takes
  // seconds, and a path that cannot be written should not cost them.
  for (const std::string& path : {options.output, options.trace}) {
    if (path.empty())
      continue;
    const Status writable = CheckWritable(path);
    if (!writable.ok())
      return Report(writable, kFailed);
  }
  RocketDB db;
  LinkSession session(std::chrono::seconds(options.timeoutSeconds), options.trace);
  ProgressBar bar;
  Status status = session.Connect(options.port);
  if (status.ok() && !session.engine().StartDownload().ok())
    status = Status::Fail("the altimeter is not ready for a download");
  if (status.ok())
    status = session.WaitUntil(
        [](const LinkEvents& e) { return e.flight != nullptr; }, "the flight data",
        [&](const LinkEvents& e) { bar.Show(e.progress, e.progressMaximum); });
  bar.End();
  if (!status.ok()) {
    session.engine().AbortDownload(status.error);
    // The engine's word, when it gave one, also says the held flight is safe.
    session.WithEvents([&](LinkEvents& e) {
      if (!e.failure.empty())
        status.error = e.failure;
    });
    session.Finish();
    return Report(Status::Fail("download failed: " + status.error), kFailed);
  }
  std::unique_ptr<DownloadedFlight> flight;
  session.WithEvents([&](LinkEvents& e) { flight = std::move(e.flight); });
  Status traced = session.Finish();
  std::fprintf(stderr, "Processing...\n");
  ApplyDownload(*flight, db);
  // The flight matters more than the trace: a trace that could not be
  // written after all is a warning.
  if (!traced.ok())
    std::fprintf(stderr, "warning: %s\n", traced.error.c_str());
  return SaveDownloadedFlight(db, options.output);
}

} // namespace

void AddLinkOptions(CLI::App& command, std::string& port, int& timeoutSeconds, std::string& trace) {
  command.add_option("--port", port, "Serial device: COMn, a name under /dev, or a path")
      ->required();
  command
      .add_option("--timeout", timeoutSeconds,
                  "Seconds of silence, or of waiting for a prompt or reply, before giving up (a "
                  "download gets its time on the line and this)")
      ->check(CLI::Range(1, 3600))
      ->capture_default_str();
  command.add_option("--trace", trace, "Write every byte sent and received to this file");
}

void AddDownloadCommand(CLI::App& download, int& exitCode) {
  auto options = std::make_shared<DownloadOptions>();
  AddLinkOptions(download, options->port, options->timeoutSeconds, options->trace);
  download.add_option("-o,--output", options->output, ".kdf file to write")->required();
  download.callback([options, &exitCode] { exitCode = RunDownload(*options); });
}

} // namespace kavro::cli
