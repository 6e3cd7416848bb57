#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QColor>
#include <QObject>
#include <QString>

#include "app/main_window.h"
#include "app/scripted_dialogs.h"
#include "support/test_support.h"

namespace kavro::test {

// Every test class registers itself; the test program runs them all.
using AppTestFactory = std::function<std::unique_ptr<QObject>()>;
std::vector<std::pair<const char*, AppTestFactory>>& AppTestRegistry();

struct RegisterAppTest {
  RegisterAppTest(const char* name, AppTestFactory factory) {
    AppTestRegistry().emplace_back(name, std::move(factory));
  }
};

#define KAVRO_APP_TEST(Class)                                                                      \
  static const ::kavro::test::RegisterAppTest kRegister##Class(                                    \
      #Class, [] { return std::make_unique<Class>(); })

// Writes a generated flight of the given length as a .kdf file.
void WriteGeneratedFlight(const std::string& path, uint64_t seed, int sampleCount = 4000);

// A main window with scripted dialogs, shown and through its start-up steps.
struct RunningWindow {
  ScriptedDialogs dialogs;
  // The link watch's clock: it stands still unless a test moves it, so no
  // busy machine makes the window tell of a wait that went on too long.
  std::chrono::steady_clock::time_point linkTime{};
  std::unique_ptr<TForm1> window;

  // Starts with the given settings file and command-line argument.
  bool Start(const QString& settingsPath, const QString& fileArgument = {});
  // Starts in folder with a settings file that reaches no port.
  bool StartWithoutPort(const TempDir& folder);
  // Starts in folder with a settings file that reaches no port and a
  // generated flight given on the command line.
  bool StartWithGeneratedFlight(const TempDir& folder, uint64_t seed, int sampleCount);
  // Closes the window as the close box does; returns whether it closed.
  bool Close();
};

// Makes every window the main window makes on first use, hidden.
void MakeEveryWindow(TForm1& window);

// A settings file whose port is a device that does not exist, so that no
// test reaches a real serial port.
void WriteSettingsWithoutPort(const QString& path, const QString& extraLines = {});

// The contrast ratio of two colours as the accessibility guidelines define
// it, 1 (none) to 21 (black on white); text needs 4.5.
double Contrast(const QColor& a, const QColor& b);

} // namespace kavro::test
