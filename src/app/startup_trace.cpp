/*
 * Prints timed start-up marks to stderr only when KAVRO_STARTUP_TRACE is set; the environment is
 * read once, and the clock starts at the first mark.
 */
#include "app/startup_trace.h"

#include <cstdio>
#include <cstdlib>

#include <QElapsedTimer>

namespace kavro {

void StartupMark(const char* step) {
  static const bool tracing = std::getenv("KAVRO_STARTUP_TRACE") != nullptr;
  if (!tracing)
    return;
  static QElapsedTimer sinceFirstMark;
  if (!sinceFirstMark.isValid())
    sinceFirstMark.start();
  std::fprintf(stderr, "startup %8.2f %s\n", static_cast<double>(sinceFirstMark.nsecsElapsed()) / 1e6,
               step);
}

} // namespace kavro
