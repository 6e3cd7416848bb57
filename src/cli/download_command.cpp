#include <cstdio>
#include <iostream>
#include <memory>

#include "cli/commands.h"
#include "cli/kavro_cli.h"
#include "cli/link_session.h"
#include "core/kdf_file.h"
#include "link/downloaded_flight.h"

namespace kavro::cli {
namespace {

struct DownloadOptions {
  std::string port;
  std::string output;
  int timeoutSeconds = 10;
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

int RunDownload(const DownloadOptions& options) {
  RocketDB db;
  LinkSession session(std::chrono::seconds(options.timeoutSeconds), options.trace);
  ProgressBar bar;
  Status status = session.Connect(options.port);
  if (status.ok() && !session.engine().StartDownload())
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
  int32_t version = 0;
  Status saved = SaveKdfFile(options.output, db, &version);
  if (!saved.ok())
    return Report(saved, kFailed);
  if (!traced.ok())
    return Report(traced, kFailed);
  std::cout << "Downloaded " << db.ReceivedAccHi().size() << " samples to " << options.output
            << " (version " << version << ")\n";
  return kSuccess;
}

} // namespace

void AddLinkOptions(CLI::App& command, std::string& port, int& timeoutSeconds, std::string& trace) {
  command.add_option("--port", port, "Serial device: COMn, a name under /dev, or a path")
      ->required();
  command.add_option("--timeout", timeoutSeconds, "Seconds of silence before giving up")
      ->check(CLI::Range(1, 3600))
      ->capture_default_str();
  command.add_option("--trace", trace, "Write every byte sent and received to this file");
}

void AddDownloadCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<DownloadOptions>();
  CLI::App* download = app.add_subcommand("download", "Download the flight held by the altimeter");
  AddLinkOptions(*download, options->port, options->timeoutSeconds, options->trace);
  download->add_option("-o,--output", options->output, ".kdf file to write")->required();
  download->callback([options, &exitCode] { exitCode = RunDownload(*options); });
}

} // namespace kavro::cli
