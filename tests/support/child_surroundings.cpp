#include "support/child_surroundings.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace kavro::test {

ChildSurroundings::ChildSurroundings(std::vector<std::string> extra) {
  std::filesystem::create_directory(home());
  std::filesystem::create_directory(folder());
  variables_ = {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + home(), "LANG=C.UTF-8",
                "TMPDIR=" + folder()};
  // The emulators a test starts register under the runtime folder the test
  // chose (tests set it for themselves), and the listing must find them.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
    variables_.push_back(std::string("XDG_RUNTIME_DIR=") + runtime);
  for (std::string& variable : extra) {
    const std::string name = variable.substr(0, variable.find('=') + 1);
    const auto same = std::find_if(variables_.begin(), variables_.end(),
                                   [&](const std::string& v) { return v.starts_with(name); });
    if (same != variables_.end())
      *same = std::move(variable);
    else
      variables_.push_back(std::move(variable));
  }
}

char* const* ChildSurroundings::environment() {
  pointers_.clear();
  for (std::string& variable : variables_)
    pointers_.push_back(variable.data());
  pointers_.push_back(nullptr);
  return pointers_.data();
}

} // namespace kavro::test
