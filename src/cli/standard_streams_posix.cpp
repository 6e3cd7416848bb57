/*
 * Leaves the standard streams alone, since POSIX systems pass bytes unchanged.
 */
#include "cli/standard_streams.h"

namespace kavro::cli {

void UseBinaryStandardStreams() {}

} // namespace kavro::cli
