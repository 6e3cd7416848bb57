/*
 * Shows the streamed sensor readings in a dialog that the listener opens and closes. BaroValue and
 * AccValue only store the newest reading in pendingBaro_ or pendingAcc_ and call Schedule. The
 * single-shot RepaintTimer then runs RepaintTimerTimer, which writes whatever is pending into the
 * labels and empties it. OK, Escape and the close box ask the engine to stop the stream, and a
 * closed port hides the window with a message.
 */
#include "views/altimeter/sensor_display_form.h"

#include <fmt/printf.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "link/vorn2.h"
#include "ui/qt_altimeter_listener.h"
#include "ui/user_dialogs.h"
#include "views/value_label.h"
#include "views/window_placement.h"

namespace kavro {

namespace {

// The label is created under parent, the group box, and placed in rows; initial is what it shows
// before the first reading.
QLabel* AddValue(QFormLayout* rows, QWidget* parent, const char* caption, const char* name,
                 const char* accessibleName, const char* initial) {
  auto* value = new QLabel(QLatin1String(initial), parent);
  value->setObjectName(QLatin1String(name));
  SetValueCaption(*value, QLatin1String(accessibleName));
  value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Room for the widest reading, so the window does not jitter as values change.
  value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("-00000.000")));
  value->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  rows->addRow(QLatin1String(caption), value);
  return value;
}

// format is a printf-style format applied through fmt::sprintf, so "%.3f" gives three decimals and
// "%.0f" rounds to a whole number.
QString Printed(const char* format, double value) {
  return QString::fromStdString(fmt::sprintf(format, value));
}

} // namespace

TV2_SensorDisplayForm::TV2_SensorDisplayForm(AltimeterAccess access, QWidget* parent)
    : QDialog(parent), access_(std::move(access)) {
  setObjectName(QStringLiteral("V2_SensorDisplayForm"));
  setWindowTitle(QStringLiteral("Live Sensor Data"));

  auto* baro = new QGroupBox(QStringLiteral("Baro"), this);
  auto* baroRows = new QFormLayout(baro);
  baroRows->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  BaroLiveDataRawADLabel = AddValue(baroRows, baro, "Raw A/D Value:", "BaroLiveDataRawADLabel",
                                    "Baro raw A/D value", "0");
  BaroLiveDataPressurekPaLabel = AddValue(
      baroRows, baro, "Pressure (kPa):", "BaroLiveDataPressurekPaLabel", "Pressure (kPa)", "-");
  BaroLiveDataPressurePSILabel = AddValue(
      baroRows, baro, "Pressure PSI:", "BaroLiveDataPressurePSILabel", "Pressure PSI", "-");
  BaroLiveDataAltitudeLabel = AddValue(
      baroRows, baro, "Altitude (ISA):", "BaroLiveDataAltitudeLabel", "Altitude (ISA)", "-");
  // The altitude label is still filled on each repaint; only its row, caption included, is kept
  // out of view.
  baroRows->setRowVisible(BaroLiveDataAltitudeLabel, false);

  auto* acc = new QGroupBox(QStringLiteral("Accelerometer"), this);
  auto* accRows = new QFormLayout(acc);
  accRows->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  AccLiveDataLabel = AddValue(accRows, acc, "Raw A/D Value:", "AccLiveDataLabel",
                              "Accelerometer raw A/D value", "512");

  SensorDataOKButton = new QPushButton(QStringLiteral("OK"), this);
  SensorDataOKButton->setObjectName(QStringLiteral("SensorDataOKButton"));
  SensorDataOKButton->setAccessibleName(QStringLiteral("OK"));
  SensorDataOKButton->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(SensorDataOKButton);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(baro);
  layout->addWidget(acc);
  layout->addLayout(buttons);

  RepaintTimer = new QTimer(this);
  RepaintTimer->setSingleShot(true);
  RepaintTimer->setInterval(kRepaintIntervalMs);
  connect(RepaintTimer, &QTimer::timeout, this, &TV2_SensorDisplayForm::RepaintTimerTimer);
  connect(SensorDataOKButton, &QPushButton::clicked, this,
          &TV2_SensorDisplayForm::SensorDataOKButtonClick);
  QtAltimeterListener& listener = access_.listener;
  // The listener decides visibility: false hides the window, and true puts it on screen through
  // ShowOnScreen.
  connect(&listener, &QtAltimeterListener::sensorWindowShown, this, [this](bool shown) {
    if (!shown) {
      hide();
      return;
    }
    ShowOnScreen(*this);
  });
  connect(&listener, &QtAltimeterListener::baroValue, this, &TV2_SensorDisplayForm::BaroValue);
  connect(&listener, &QtAltimeterListener::accValue, this, &TV2_SensorDisplayForm::AccValue);
  connect(&listener, &QtAltimeterListener::portClosed, this, &TV2_SensorDisplayForm::PortClosed);
}

void TV2_SensorDisplayForm::SensorDataOKButtonClick() {
  // The engine hides the window when it stops the stream; a window left
  // over from a stream that already ended is hidden here.
  TVORN2* engine = access_.engine();
  if (engine == nullptr || !engine->StopSensorStream().ok())
    hide();
}

void TV2_SensorDisplayForm::reject() {
  // QDialog::reject is not called, so the dialog is not closed here; its visibility follows the
  // stop, as it does for OK.
  SensorDataOKButtonClick();
}

void TV2_SensorDisplayForm::BaroValue(const BaroReading& reading) {
  pendingBaro_ = reading;
  Schedule();
}

void TV2_SensorDisplayForm::AccValue(int counts) {
  pendingAcc_ = counts;
  Schedule();
}

void TV2_SensorDisplayForm::Schedule() {
  // Starting only an idle timer keeps the first value's deadline: frames at 0, 10 and 20 ms give
  // one repaint at 30 ms showing the 20 ms values.
  if (!RepaintTimer->isActive())
    RepaintTimer->start();
}

void TV2_SensorDisplayForm::RepaintTimerTimer() {
  // Baro and accelerometer are handled separately, so a repaint updates only the sensors that sent
  // something since the last one and leaves the other labels as they were.
  if (pendingBaro_) {
    const BaroReading& b = *pendingBaro_;
    ShowValue(*BaroLiveDataRawADLabel, QString::number(b.raw));
    ShowValue(*BaroLiveDataPressurekPaLabel, Printed("%.3f", b.pressureKpa));
    ShowValue(*BaroLiveDataPressurePSILabel, Printed("%.3f", b.pressurePsi));
    ShowValue(*BaroLiveDataAltitudeLabel, Printed("%.0f", b.altitudeFeet));
    // Resetting marks the value as shown, which HasPendingValues then reports.
    pendingBaro_.reset();
  }
  if (pendingAcc_) {
    ShowValue(*AccLiveDataLabel, QString::number(*pendingAcc_));
    pendingAcc_.reset();
  }
}

void TV2_SensorDisplayForm::PortClosed() {
  // A port that closes while the window is hidden raises no message.
  if (!isVisible())
    return;
  hide();
  access_.dialogs.Tell(QStringLiteral("The altimeter's port closed: the live sensor data "
                                      "stopped."),
                       windowTitle(), MessageIcon::Exclamation);
}

} // namespace kavro
