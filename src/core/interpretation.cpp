#include "core/interpretation.h"

namespace kavro {

bool InterpretFlight(RocketDB&) { return true; }
bool RocketDB::Interpret() { return InterpretFlight(*this); }

} // namespace kavro
