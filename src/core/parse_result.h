#pragma once

#include <string>
#include <vector>

namespace kavro {

// What a parser of a flight file gave: the record holds the flight, or
// error says why it does not (one line a person can act on, the record then
// empty); warnings are remarks on a flight that did load, naming what a
// person can look at ("line 12: ...").
struct ParseResult {
  std::string error;
  std::vector<std::string> warnings;
  bool ok() const { return error.empty(); }
};

} // namespace kavro
