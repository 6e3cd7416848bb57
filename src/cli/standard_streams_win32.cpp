/*
 * Flushes pending text, then puts stdout and stderr in binary mode so newlines pass unchanged.
 */
#include "cli/standard_streams.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace kavro::cli {

void UseBinaryStandardStreams() {
  std::fflush(stdout);
  std::fflush(stderr);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

} // namespace kavro::cli
