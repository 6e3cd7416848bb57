#pragma once

#include <cstdint>
#include <optional>

#include <QDialog>

#include "link/sensor_conversion.h"
#include "views/altimeter/altimeter_access.h"

class QLabel;
class QPushButton;
class QTimer;

namespace kavro {

// The live sensor values while the altimeter streams them. Frames arrive as
// fast as the line carries them, so the newest values are kept and the
// labels are repainted by RepaintTimer, at most every 30 ms.
class TV2_SensorDisplayForm : public QDialog {
  Q_OBJECT

public:
  static constexpr int kRepaintIntervalMs = 30;

  TV2_SensorDisplayForm(AltimeterAccess access, QWidget* parent = nullptr);

  QLabel* BaroLiveDataRawADLabel = nullptr;
  QLabel* BaroLiveDataPressurekPaLabel = nullptr;
  QLabel* BaroLiveDataPressurePSILabel = nullptr;
  QLabel* BaroLiveDataAltitudeLabel = nullptr; // hidden, with its caption
  QLabel* AccLiveDataLabel = nullptr;
  QPushButton* SensorDataOKButton = nullptr;
  // Single-shot, started by the first value after a repaint; tests run
  // RepaintTimerTimer themselves.
  QTimer* RepaintTimer = nullptr;

  // Whether values have arrived that the labels do not show yet.
  bool HasPendingValues() const { return pendingBaro_.has_value() || pendingAcc_.has_value(); }

public slots:
  void SensorDataOKButtonClick();
  // Shows the newest values.
  void RepaintTimerTimer();
  // Escape and the close box stop the stream as OK does.
  void reject() override;

private:
  void BaroValue(const BaroReading& reading);
  void AccValue(int counts);
  void PortClosed();
  void Schedule();

  AltimeterAccess access_;
  std::optional<BaroReading> pendingBaro_;
  std::optional<int> pendingAcc_;
};

} // namespace kavro
