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
  static constexpr int kDefaultMotorColumnWidth = 15;
  // 0xFF00000F: the system colour with index 15, the button face.
  static constexpr int32_t kButtonFaceColour = -16777201;
  static constexpr int32_t kYellow = 0x0000FFFF;

  QString ComPort = QStringLiteral("COM2");
  std::array<int32_t, kMotorColumnCount> MotorsCol = FilledWidths();
  int32_t ChartBackgroundColor = kButtonFaceColour;
  int32_t ChartCrossHairColor = kYellow;
  bool OnPadIsZeroG = true;
  bool PeekPoke = false;

private:
  static constexpr std::array<int32_t, kMotorColumnCount> FilledWidths() {
    std::array<int32_t, kMotorColumnCount> widths{};
    widths.fill(kDefaultMotorColumnWidth);
    return widths;
  }
};

// A 0x00BBGGRR colour; a top byte of 0xFF names a system colour by index,
// of which the button face (15) is taken from the palette and any other
// index gives the window colour.
QColor ColourFromSetting(int32_t value, const QPalette& palette);
int32_t SettingFromColour(const QColor& colour);

} // namespace kavro
