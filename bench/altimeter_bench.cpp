// The altimeter windows' figures: opening each window, the live sensor
// window while frames arrive as fast as the line carries them (the GUI
// thread's share of a core, and how long the newest value waits for the
// screen), and a paced download with the progress window on screen. With
// --shots DIR it saves a picture of every altimeter window, talking to the
// emulated altimeter.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app/main_window.h"
#include "bench_table.h"
#include "link/altimeter_link.h"
#include "link/port_description.h"
#include "silent_dialogs.h"
#include "sim/altimeter_emulator.h"
#include "sim/flight_generator.h"
#include "ui/flight_document.h"
#include "ui/qt_altimeter_listener.h"
#include "views/altimeter/altimeter_diags_form.h"
#include "views/altimeter/altimeter_status_form.h"
#include "views/altimeter/peek_form.h"
#include "views/altimeter/poke_form.h"
#include "views/altimeter/progress_form.h"
#include "views/altimeter/sensor_display_form.h"
#include "views/altimeter/serial_port_selection_form.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs the event loop until done holds; false after a minute.
template <typename Done> bool RunUntil(Done done) {
  // Each pass handles events for at most 20 ms, so done is re-checked at least that often. The
  // minute is tested before each pass, so a wait can run one 20 ms slice past 60000 ms before it
  // gives up.
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 60000)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// The main window connected to the emulated altimeter, with PeekPoke set.
struct ConnectedWindow {
  // This is declared first, so it is destroyed last, after the window and the emulator that use
  // the paths inside it.
  QTemporaryDir folder;
  SilentDialogs dialogs;
  std::unique_ptr<kavro::sim::AltimeterEmulator> emulator;
  std::unique_ptr<kavro::TForm1> window;

  // The steps must run in this order. The runtime directory is set before the emulator registers
  // its link. The emulator is started before the settings are written, since the settings need its
  // PortPath. The window is built only once that file exists. Start returns false if the emulator
  // fails, the file cannot be opened, or the window is not ready within a minute.
  bool Start(kavro::sim::EmulatorOptions options = {}) {
    // The emulator announces its link in a registry of this run's own, so
    // the port list names it.
    qputenv("XDG_RUNTIME_DIR", folder.path().toLocal8Bit());
    options.linkPath = folder.filePath(QStringLiteral("vorn")).toStdString();
    // The 612 on the accelerometer is the value SaveShots waits to see on the live sensor window.
    options.sensorBaro = 900;
    options.sensorAcc = 612;
    emulator = std::make_unique<kavro::sim::AltimeterEmulator>(options);
    if (!emulator->Start().ok())
      return false;
    const QString settings = folder.filePath(QStringLiteral("DataAnalyzer.INI"));
    QFile file(settings);
    if (!file.open(QIODevice::WriteOnly))
      return false;
    // The settings text is built as a std::string from the emulator's port path. It is written
    // before the window reads it at construction.
    file.write(("[Settings]\nCOMPort=" + emulator->PortPath() + "\nPeekPoke=1\n").c_str());
    file.close();
    window = std::make_unique<kavro::TForm1>(
        kavro::StartupOptions{QString(), {settings, true, QString()}, {}}, dialogs);
    window->show();
    // Waits until the context has its objects and the engine reports ready. This is the result of
    // Start, and it is false after a minute.
    return RunUntil([&] { return window->context().HasObjects() && Engine().IsReady(); });
  }
  // This is only usable after Start has built the window.
  kavro::TVORN2& Engine() { return window->context().altimeter(); }
  // The window is destroyed before the emulator it is connected to. The member destructors then
  // drop the dialogs and, last, the temporary folder.
  ~ConnectedWindow() {
    window.reset();
    emulator.reset();
  }
};

// Pending events are handled before the grab, so the picture shows the widget's latest state. The
// file is saved as folder/name.png.
void Save(QWidget& widget, const QString& folder, const char* name) {
  QCoreApplication::processEvents();
  widget.grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Returns the program's exit code: 1 if the emulated altimeter never became ready, otherwise 0.
// The windows are driven one after another, and each waits for the engine to be ready before the
// next command.
int SaveShots(const QString& folder) {
  QDir().mkpath(folder);
  ConnectedWindow connected;
  if (!connected.Start()) {
    std::fprintf(stderr, "the emulated altimeter did not answer\n");
    return 1;
  }
  kavro::TForm1& window = *connected.window;
  kavro::TV2_AltimeterDiagsForm& diags = window.Windows().Diagnostics();
  window.MenuAltimeterDiagsClick();
  Save(diags, folder, "diagnostics");

  // The main window's task timer handler is called by hand on every pass instead of waiting for
  // its timer. The wait's result is ignored, so the picture is saved even after a timeout.
  diags.Boomers->click();
  RunUntil([&] {
    window.TaskTimerTimer();
    return window.Windows().AltimeterStatus().isVisible();
  });
  Save(window.Windows().AltimeterStatus(), folder, "altimeter_status");

  kavro::TV2_SensorDisplayForm& sensors = window.Windows().SensorDisplay();
  // The sensor test is started only when the engine is ready again after the status window.
  RunUntil([&] { return connected.Engine().IsReady(); });
  diags.SensorTest->click();
  // The form's repaint handler is driven by hand. The wait ends when the accelerometer label shows
  // 612, the value the emulator was started with.
  RunUntil([&] {
    sensors.RepaintTimerTimer();
    return sensors.isVisible() && sensors.AccLiveDataLabel->text() == QStringLiteral("612");
  });
  Save(sensors, folder, "live_sensors");
  sensors.SensorDataOKButton->click();
  // The next command waits until the sensor window has closed and the engine is ready.
  RunUntil([&] { return connected.Engine().IsReady() && !sensors.isVisible(); });

  kavro::TV2_PokeForm& poke = diags.PokeForm();
  poke.show();
  poke.LocationEdit->setText(QStringLiteral("$46"));
  poke.DataEdit->setText(QStringLiteral("5"));
  poke.PokeButton->click();
  // Polls until the poke form no longer reports that it is waiting.
  RunUntil([&] { return !poke.Waiting(); });
  Save(poke, folder, "poke");
  poke.hide();
  // Waits for the engine to be ready again before the peek is sent.
  RunUntil([&] { return connected.Engine().IsReady(); });

  kavro::TV2_PeekForm& peek = diags.PeekForm();
  peek.show();
  // This picture is taken before any address is typed.
  Save(peek, folder, "peek_initial");
  peek.Edit1->setText(QStringLiteral("0x46"));
  peek.PeekButton->click();
  RunUntil([&] { return !peek.Waiting(); });
  Save(peek, folder, "peek");
  peek.hide();

  kavro::TV2_ProgressForm& progress = window.Windows().Progress();
  // The progress window is set by hand, with no download running. It shows 6000 of the maximum
  // sample count, then the processing state, and each state is saved.
  progress.StartDownload();
  progress.SetProgress(6000, kavro::RocketDB::kMaxSampleCount);
  Save(progress, folder, "progress");
  progress.ShowProcessing();
  Save(progress, folder, "progress_processing");
  progress.hide();

  kavro::TSerialPortSelectionForm& ports = window.Windows().PortSelection();
  // The real port list for the link's port gets one made-up extra entry, so the picture shows more
  // than one row. The link's current port is passed as the selected one. The second picture uses
  // an empty list with nothing selected.
  std::vector<kavro::PortEntry> entries = kavro::ListPorts(&window.context().link().port(), {});
  entries.push_back({"/dev/ttyUSB0", "Acme Devices USB Serial Cable, serial A1B2C3"});
  ports.SetPorts(entries, QString::fromStdString(window.context().link().PortName()));
  ports.show();
  Save(ports, folder, "port_selection");
  ports.SetPorts({}, QString());
  Save(ports, folder, "port_selection_empty");
  ports.hide();
  std::printf("pictures in %s\n", qPrintable(folder));
  return 0;
}

// The first show of each window, painted.
double OpenMilliseconds(QWidget& widget) {
  // show, repaint and processEvents are timed together, so the figure includes a synchronous
  // paint. The widget is hidden afterwards so that the next window is timed on its own.
  QElapsedTimer timer;
  timer.start();
  widget.show();
  widget.repaint();
  QCoreApplication::processEvents();
  const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  widget.hide();
  return ms;
}

// Uses the calling thread's CPU clock only. Called from the GUI thread, it leaves out the feeder
// thread's work.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Reports every byte as sent and drops them all, so the engine can run with no port behind it.
class DiscardedOutput : public kavro::ByteOutput {
public:
  int32_t sendData(const uint8_t*, int32_t length) override { return length; }
};

struct StreamFigures {
  double guiBusyPercent = 0;
  double worstWaitMs = 0;
};

// Frames fed to the engine at the line's pace (3840 bytes a second, six
// bytes a frame) from a thread of their own, as the port thread would.
StreamFigures StreamSensors(double seconds) {
  // With 3840 bytes a second, 3840 / 6 gives 640 frames a second. This is the "640/s" in the table
  // rows.
  constexpr int kFramesPerSecond = kavro::sim::AltimeterEmulator::kBytesPerSecond / 6;
  kavro::AltimeterReplies replies;
  DiscardedOutput output;
  kavro::QtAltimeterListener listener;
  kavro::TVORN2 engine(replies, output, listener);
  SilentDialogs dialogs;
  kavro::TV2_SensorDisplayForm sensors({listener, dialogs, {}});
  // The engine is brought up by hand, with the bytes fed straight to it, before the sensor stream
  // begins.
  engine.LinkUp(1);
  engine.ReceiveByte('>');
  engine.ReceiveByte('>');
  engine.BeginSensorStream();

  // Frame i carries the accelerometer value i % 1024; when it was fed is
  // kept under that value.
  std::array<std::atomic<int64_t>, 1024> fedAt{};
  // Lets the GUI thread end the feeder early. Otherwise the feeder stops after total frames.
  std::atomic<bool> stop{false};
  // For example, 3.0 s × 640 gives 1920 frames.
  const int total = static_cast<int>(seconds * kFramesPerSecond);
  // Each frame sleeps until an absolute time from start, so late wake-ups do not add up. Frame
  // 640, for example, is due at 1'000'000 × 640 / 640 µs, which is 1 s.
  std::thread feeder([&] {
    const auto start = Clock::now();
    for (int i = 0; i < total && !stop; ++i) {
      std::this_thread::sleep_until(start +
                                    std::chrono::microseconds(1'000'000LL * i / kFramesPerSecond));
      const int value = i % 1024;
      // The time is stored before the bytes are fed, so a measured wait includes the engine's own
      // handling of the frame.
      fedAt[static_cast<size_t>(value)] = Clock::now().time_since_epoch().count();
      // The value travels in the last two bytes, high byte first. For example, 612 becomes 0x02
      // then 0x64.
      const uint8_t frame[6] = {
          'B', 0x03, 0x84, 'A', static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
      for (uint8_t byte : frame)
        engine.ReceiveByte(byte);
    }
  });

  // After each repaint: how long the first value the screen did not show
  // yet had been waiting.
  StreamFigures figures;
  // -1 means no reading yet, so the first tick only records what is shown.
  int shown = -1;
  QObject::connect(sensors.RepaintTimer, &QTimer::timeout, [&] {
    const int now = sensors.AccLiveDataLabel->text().toInt();
    if (shown >= 0 && now != shown) {
      // The first value not yet shown is the one after the shown value, wrapping at 1024: after
      // 1023 it is slot 0. A slot is reused every 1024 frames, which is 1.6 s at 640 frames a
      // second.
      const int64_t firstUnshown = fedAt[static_cast<size_t>((shown + 1) % 1024)];
      const double waitMs =
          static_cast<double>(Clock::now().time_since_epoch().count() - firstUnshown) / 1e6;
      // Only the worst wait across all repaints is kept.
      figures.worstWaitMs = std::max(figures.worstWaitMs, waitMs);
    }
    shown = now;
  });
  // CPU time and wall time are both read just before the loop. For example, 0.15 s of CPU over 3 s
  // of wall time gives 5 %.
  const double cpuStart = ThreadCpuSeconds();
  const auto wallStart = Clock::now();
  QEventLoop loop;
  // The loop runs for the stream's length, and the form's timer drives the repaints during it.
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
  const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
  figures.guiBusyPercent = 100.0 * (ThreadCpuSeconds() - cpuStart) / wall;
  // The feeder is stopped and joined before returning. Otherwise it would go on using the engine
  // and fedAt, which are locals of this function.
  stop = true;
  feeder.join();
  return figures;
}

// A paced download started from the diagnostics window, with the progress
// window on screen, against the line time of the bytes the emulator sent
// (3840 a second): the windows must not slow the line down.
struct PacedDownloadFigures {
  // Wall time from the click until the document's flight is replaced.
  double seconds = 0;
  // Bytes the emulator sent during the download divided by 3840 a second. For example, 38400 bytes
  // gives 10 s.
  double lineSeconds = 0;
};
std::optional<PacedDownloadFigures> PacedDownloadWithProgress() {
  kavro::RocketDB served;
  // A flight generated from the default plan is packed into the emulator, which serves it paced to
  // the line's speed.
  kavro::sim::GenerateFlight(kavro::sim::FlightPlan{}, served);
  kavro::sim::EmulatorOptions options;
  options.flight = kavro::sim::PackFlight(served);
  options.pace = true;
  ConnectedWindow connected;
  if (!connected.Start(options))
    return std::nullopt;
  kavro::TForm1& window = *connected.window;
  bool replaced = false;
  // Setting this flag when the flight is replaced marks the end of the download.
  QObject::connect(&window.context().document(), &kavro::FlightDocument::flightReplaced,
                   [&] { replaced = true; });
  window.Windows().Diagnostics().show();
  // The count is read before the click, so only the download's bytes are counted.
  const uint64_t sentBefore = connected.emulator->SentCount();
  const auto start = Clock::now();
  window.Windows().Diagnostics().DownloadData->click();
  // Gives up and returns nullopt if the progress window does not appear, or if the flight is not
  // replaced, each within a minute.
  if (!RunUntil([&] { return window.Windows().Progress().isVisible(); }) ||
      !RunUntil([&] { return replaced; }))
    return std::nullopt;
  PacedDownloadFigures figures;
  figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  figures.lineSeconds = static_cast<double>(connected.emulator->SentCount() - sentBefore) /
                        kavro::sim::AltimeterEmulator::kBytesPerSecond;
  return figures;
}

} // namespace

// Exactly "--shots DIR" saves pictures instead of measuring. Any other arguments run the
// benchmark.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc == 3 && std::string(argv[1]) == "--shots")
    return SaveShots(QString::fromLocal8Bit(argv[2]));

  ConnectedWindow connected;
  if (!connected.Start()) {
    std::fprintf(stderr, "the emulated altimeter did not answer\n");
    return 1;
  }
  kavro::TForm1& window = *connected.window;
  kavro::TV2_AltimeterDiagsForm& diags = window.Windows().Diagnostics();
  struct Opened {
    const char* name;
    QWidget* widget;
  };
  // The windows are timed in this order, and the table rows follow the same order.
  const Opened windows[] = {
      {"Diagnostics window", &diags},
      {"Live sensor window", &window.Windows().SensorDisplay()},
      {"Altimeter status", &window.Windows().AltimeterStatus()},
      {"Progress window", &window.Windows().Progress()},
      {"Peek window", &diags.PeekForm()},
      {"Poke window", &diags.PokeForm()},
      {"COM port dialog", &window.Windows().PortSelection()},
  };
  std::vector<double> openMs;
  for (const Opened& opened : windows)
    openMs.push_back(OpenMilliseconds(*opened.widget));
  const StreamFigures stream = StreamSensors(3.0);
  // The download runs last, after the stream. If it fails, the program exits with 1 before
  // printing any table.
  const auto download = PacedDownloadWithProgress();
  if (!download) {
    std::fprintf(stderr, "the paced download did not finish\n");
    return 1;
  }

  PrintBenchmarkHeader();
  for (size_t i = 0; i < openMs.size(); ++i)
    PrintBenchmarkRow(windows[i].name, "first open, painted", openMs[i], 30, "ms");
  // The GUI thread may use at most 10 % of a core, and the newest value may wait at most 50 ms.
  PrintBenchmarkRow("Live sensors 640/s", "GUI thread busy", stream.guiBusyPercent, 10, "%");
  PrintBenchmarkRow("Live sensors 640/s", "newest value waits", stream.worstWaitMs, 50, "ms");
  // The target is the line time of the bytes sent, plus 2 %.
  PrintBenchmarkRow("Paced download", "with progress window", download->seconds,
                    download->lineSeconds * 1.02, "s");
  return 0;
}
