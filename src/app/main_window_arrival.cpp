// What the main window does once a flight has arrived, however it came:
// the caption, the logbook and the reader's warnings.
#include "app/app_texts.h"
#include "app/main_window.h"
#include "ui/user_dialogs.h"

namespace kavro {

namespace {

logbook::Arrival LoggedAs(FlightOrigin origin) {
  switch (origin) {
  case FlightOrigin::File:
    return logbook::Arrival::Opened;
  case FlightOrigin::Download:
    return logbook::Arrival::Downloaded;
  case FlightOrigin::None:
  case FlightOrigin::Import:
    break;
  }
  return logbook::Arrival::Imported;
}

} // namespace

void TForm1::FlightArrived(const FlightArrival& arrival) {
  // A flight without a file of its own (an import, a download) must not
  // keep the caption of the one it replaced.
  const QString& fileName = context_.document().FileName();
  setWindowTitle(fileName.isEmpty() ? QLatin1String(kMainCaption) : CaptionForFile(fileName));
  if (arrival.logged)
    context_.logbook().Record(context_.db(), arrival.format, arrival.bytes, arrival.path,
                              LoggedAs(arrival.origin));
  if (!arrival.warnings.empty())
    dialogs_.Tell(LoadWarningsText(arrival.path, arrival.warnings),
                  QLatin1String(kLoadWarningsCaption), MessageIcon::Exclamation);
}

} // namespace kavro
