#pragma once

#include <string>

#include "core/rocket_db.h"

namespace kavro {

// The motor analysis window's figures as its labels and the chart's foot
// show them.
struct MotorFigureTexts {
  std::string totalImpulse;    // "Ttl Impulse: %.0f Ns"
  std::string burnTime;        // "Burn Time: %.3f s"
  std::string maxThrust;       // "Max Thrust: %.0f N"
  std::string averageThrust;   // "Avg Thrust: %.0f N"
  std::string specificImpulse; // "Isp: %3.0f s"
  std::string rating;          // "Rating: %s\n"
  std::string meco;            // "MECO: %6.3f sec"
  std::string foot;            // "Total Impulse: ... Rating: ... Isp: ... sec"
};
MotorFigureTexts FormatMotorFigures(const RocketDB& db);

// The Isp label, written by the spin buttons before the curve is rescaled.
std::string IspLabelText(float specificImpulse);
// The MECO label: the burn-out sample's time.
std::string MecoLabelText(const RocketDB& db);

} // namespace kavro
