#pragma once

namespace kavro {

// With KAVRO_STARTUP_TRACE set, start-up writes a line to stderr at each of
// its steps: "startup <ms since main> <step>". Without it, a mark costs a
// flag test.
void StartupMark(const char* step);

} // namespace kavro
