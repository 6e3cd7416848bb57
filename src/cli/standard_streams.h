#pragma once

namespace kavro::cli {

// Makes stdout and stderr pass bytes as they are, so that kavro writes the
// same bytes on every system: on Windows the C library would otherwise
// turn every "\n" into "\r\n". Nothing to do on POSIX systems.
void UseBinaryStandardStreams();

} // namespace kavro::cli
