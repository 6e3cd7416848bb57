#pragma once

#include <string>
#include <utility>

namespace kavro {

// Outcome of an operation that can fail: empty error means success. The
// message is short and names what a person can act on.
struct Status {
  std::string error;

  bool ok() const { return error.empty(); }
  static Status Ok() { return {}; }
  static Status Fail(std::string message) { return {std::move(message)}; }
};

} // namespace kavro
