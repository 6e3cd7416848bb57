#pragma once

#include <string>
#include <vector>

#include "support/test_support.h"

namespace kavro::test {

// What a program a test starts runs in, chosen by the test rather than taken
// from whoever runs the tests: a fresh HOME, a fresh working folder and a
// short environment. Its standard input is the starter's business: empty
// unless the test writes one.
class ChildSurroundings {
public:
  // Extra variables as "NAME=value", added to the fixed set or taking the
  // place of one of it.
  explicit ChildSurroundings(std::vector<std::string> extra = {});
  ChildSurroundings(const ChildSurroundings&) = delete;
  ChildSurroundings& operator=(const ChildSurroundings&) = delete;

  std::string home() const { return dir_.file("home"); }
  std::string folder() const { return dir_.file("work"); }
  const std::vector<std::string>& variables() const { return variables_; }
  // For posix_spawn: the variables as a null-ended array.
  char* const* environment();

private:
  TempDir dir_;
  std::vector<std::string> variables_;
  std::vector<char*> pointers_;
};

} // namespace kavro::test
