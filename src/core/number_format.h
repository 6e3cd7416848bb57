#pragma once

#include <cstdint>
#include <string>

namespace kavro {

// Number output for the files we write: the digits printf's "%.*f", "%.*Lf"
// and "%d" give in the C locale (rounded from the exact binary value), with a
// point as the decimal separator whatever the process locale.
void AppendFixed(std::string& out, double value, int decimals);
void AppendFixed(std::string& out, long double value, int decimals);
void AppendInteger(std::string& out, int64_t value);

} // namespace kavro
