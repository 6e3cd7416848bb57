/*
 * Turns a RocketDB's analysed motor figures into the fixed-format strings shown by the motor
 * analysis window's labels and its chart foot. FormatMotorFigures builds the whole set at once.
 * The Isp and MECO texts also have their own functions so each can be refreshed alone.
 */
#include "views/analysis/motor_analysis_texts.h"

#include <fmt/printf.h>

namespace kavro {

MotorFigureTexts FormatMotorFigures(const RocketDB& db) {
  const auto impulse = static_cast<double>(db.TotalImpulse);
  const auto isp = static_cast<double>(db.SpecificImpulse);
  MotorFigureTexts texts;
  texts.totalImpulse = fmt::sprintf("Ttl Impulse: %.0f Ns", impulse);
  texts.burnTime = fmt::sprintf("Burn Time: %.3f s", static_cast<double>(db.MecoTime));
  texts.maxThrust = fmt::sprintf("Max Thrust: %.0f N", static_cast<double>(db.MaxThrust));
  texts.averageThrust = fmt::sprintf("Avg Thrust: %.0f N", static_cast<double>(db.AverageThrust));
  texts.specificImpulse = IspLabelText(db.SpecificImpulse);
  texts.rating = fmt::sprintf("Rating: %s\n", db.MotorDesignation);
  texts.meco = MecoLabelText(db);
  texts.foot = fmt::sprintf("Total Impulse: %.0f Ns    Rating: %s    Isp: %3.0f sec", impulse,
                            db.MotorDesignation, isp);
  return texts;
}

std::string IspLabelText(float specificImpulse) {
  return fmt::sprintf("Isp: %3.0f s", static_cast<double>(specificImpulse));
}

std::string MecoLabelText(const RocketDB& db) {
  // The MECO time is the sample index times the sample period, not the stored burn time: index 250
  // at 0.004 s gives "MECO:  1.000 sec", padded to width 6.
  return fmt::sprintf("MECO: %6.3f sec",
                      static_cast<double>(db.MecoIndex) * static_cast<double>(db.SamplePeriod));
}

} // namespace kavro
