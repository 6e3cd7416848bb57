#pragma once

#include <array>
#include <cstdint>

#include <QColor>
#include <QPalette>
#include <QString>

namespace kavro {

// The settings the program keeps between runs, with their defaults.
struct AppSettings {
  // The motor database grid of the flight information window has ten columns.
  static constexpr int kMotorColumnCount = 10;
  // A width missing from the settings file is the grid's starting width, so
  // that a first run shows readable columns (not 15 pixels each).
  static constexpr std::array<int32_t, kMotorColumnCount> kInitialMotorColumnWidths = {
      18, 46, 48, 34, 57, 54, 62, 60, 57, 152};
  // 0xFF00000F: the system colour with index 15, the button face.
  static constexpr int32_t kButtonFaceColour = -16777201;
  static constexpr int32_t kYellow = 0x0000FFFF;

  QString ComPort = QStringLiteral("COM2");
  std::array<int32_t, kMotorColumnCount> MotorsCol = kInitialMotorColumnWidths;
  int32_t ChartBackgroundColor = kButtonFaceColour;
  int32_t ChartCrossHairColor = kYellow;
  bool OnPadIsZeroG = true;
  bool PeekPoke = false;
  // The summary shows the best estimate beside the exact figures.
  bool BestEstimate = false;
  // What the program writes for people to read (the flight report) is in
  // metric units; the windows keep the altimeter's feet.
  bool MetricUnits = false;
};

// A 0x00BBGGRR colour; a top byte of 0xFF names a system colour by index,
// of which the button face (15) is taken from the palette and any other
// index gives the window colour.
QColor ColourFromSetting(int32_t value, const QPalette& palette);
int32_t SettingFromColour(const QColor& colour);

} // namespace kavro
