#pragma once

#include <string>

#include "core/rocket_db.h"

namespace kavro {

// The flight graph's 1 G and Gain nudges: each tests its limit, changes the
// field by 0.1 when allowed, then re-interprets (ClearDerived + Interpret).
// They return whether the value changed.
bool LowerOneGCounts(RocketDB& db); // while above 1.0
bool RaiseOneGCounts(RocketDB& db); // while below 999.0
bool LowerAccGain(RocketDB& db);    // while above 1.0
bool RaiseAccGain(RocketDB& db);    // while below 99.0

// The graph's label texts: "1 G    %3.1f" and "Gain  %5.1f".
std::string OneGLabelText(const RocketDB& db);
std::string GainLabelText(const RocketDB& db);

} // namespace kavro
