/*
 * Starts the application: the font configuration is read on its own thread while the application
 * object is made, and the wait for it comes before any window. A report request runs without a
 * display and returns its exit code without an event loop; otherwise the main window is built with
 * the settings location and the first argument as a file, and the event loop runs. Exceptions from
 * event handlers and from building the window are both shown in a message box.
 */
#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include <exception>

#include "app/app_settings.h"
#include "app/app_texts.h"
#include "app/application_icon.h"
#include "app/font_config_warm_up.h"
#include "app/main_window.h"
#include "app/qt_user_dialogs.h"
#include "app/report_command.h"
#include "app/startup_trace.h"
#include "views/window_placement.h"

namespace {

// An exception from a command is shown and the program goes on.
class KavroApplication : public QApplication {
public:
  using QApplication::QApplication;

  // An exception thrown by any handler is shown here and the event counts as not handled, so the
  // event loop keeps running.
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
      QMessageBox::critical(nullptr, QLatin1String(kavro::kApplicationTitle),
                            QString::fromUtf8(error.what()));
    }
    return false;
  }
};

} // namespace

int main(int argc, char* argv[]) {
  kavro::StartupMark("main");
  // Made before the application object so its thread reads the font configuration while that
  // object is constructed.
  kavro::FontConfigWarmUp fonts;
  // A report is written without a window, so it needs no display.
  const bool report = kavro::AsksForReport(argc, argv);
  // A platform the user set in the environment is kept.
  if (report && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  KavroApplication app(argc, argv);
  kavro::StartupMark("application");
  fonts.Wait();
  kavro::StartupMark("font configuration");
  QApplication::setApplicationName(QStringLiteral("DataAnalyzer"));
  QApplication::setOrganizationName(QStringLiteral("Kavro"));
  // Desktops group the program's windows under its desktop entry by this
  // name, and show the icon installed with that entry.
  QGuiApplication::setDesktopFileName(QStringLiteral("kavro-data-analyzer"));
  QApplication::setWindowIcon(kavro::ApplicationIcon());
  kavro::StartupMark("window icon");
  // The report command's result is the process exit code; no window is built.
  if (report)
    return kavro::RunReportCommand(QApplication::arguments());
  try {
    kavro::StartupOptions options;
    const QStringList arguments = QApplication::arguments();
    // Only the first argument after the program name is taken, as a file to open.
    if (arguments.size() > 1)
      options.fileArgument = arguments.at(1);
    options.settings = kavro::DefaultSettingsLocation();
    kavro::QtUserDialogs dialogs;
    kavro::TForm1 window(options, dialogs);
    // Set once the window exists because notices are shown in its status bar.
    dialogs.SetNoticeShower([&window](const QString& text) { window.ShowNotice(text); });
    kavro::ShowOnScreen(window);
    kavro::StartupMark("shown");
    return QApplication::exec();
  } catch (const std::exception& error) {
    QMessageBox::critical(nullptr, QLatin1String(kavro::kApplicationTitle),
                          QString::fromUtf8(error.what()));
    return 1;
  }
}
