// Every source file includes only from its own layer and the layers below
// it, so that the build's layers stay what the design draws.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layers/source_includes.h"
#include "support/test_support.h"

namespace kavro::test {
namespace {

namespace fs = std::filesystem;

// What each layer may include besides itself.
const std::map<std::string, std::set<std::string>>& AllowedBelow() {
  static const std::map<std::string, std::set<std::string>> rules{
      {"core", {}},
      {"analysis", {"core"}},
      {"link", {"core"}},
      {"sim", {"core"}},
      {"logbook", {"core", "analysis"}},
      {"cli", {"core", "analysis", "link", "sim", "logbook"}},
      {"chart", {"core"}},
      {"ui", {"core", "analysis", "link", "chart"}},
      {"views", {"core", "analysis", "link", "logbook", "chart", "ui"}},
      {"app", {"core", "analysis", "link", "logbook", "chart", "ui", "views"}},
  };
  return rules;
}

// The plain C++ layers never see Qt.
bool IsPlainLayer(const std::string& layer) {
  return layer != "chart" && layer != "ui" && layer != "views" && layer != "app";
}

// Breaches of the rules in the tree under root, one line each.
std::vector<std::string> Breaches(const fs::path& root) {
  std::vector<std::string> found;
  for (const fs::path& file : SourceFilesUnder(root)) {
    const std::string layer = file.lexically_relative(root).begin()->string();
    const auto rule = AllowedBelow().find(layer);
    if (rule == AllowedBelow().end()) {
      found.push_back(file.string() + ": folder is no known layer");
      continue;
    }
    for (const Include& include : IncludesOf(file)) {
      const std::string where = include.file + ":" + std::to_string(include.line) + ": ";
      const size_t slash = include.target.find('/');
      const std::string first = include.target.substr(0, slash);
      if (IsPlainLayer(layer) && include.target.rfind('Q', 0) == 0 && slash == std::string::npos) {
        found.push_back(where + layer + " is plain C++ but includes <" + include.target + ">");
        continue;
      }
      if (slash == std::string::npos || !AllowedBelow().contains(first))
        continue; // a system or library header
      if (first != layer && !rule->second.contains(first))
        found.push_back(where + layer + " includes " + include.target + " from layer " + first);
    }
  }
  return found;
}

// Pairs of modules (a header and its source) that include each other's
// header: their shared types belong in a header of their own.
std::vector<std::string> MutualIncludes(const fs::path& root) {
  std::map<std::string, std::set<std::string>> includedBy;
  for (const fs::path& file : SourceFilesUnder(root)) {
    const fs::path relative = file.lexically_relative(root);
    const std::string module = relative.parent_path().string() + "/" + relative.stem().string();
    for (const Include& include : IncludesOf(file))
      if (include.target.ends_with(".h"))
        includedBy[module].insert(include.target.substr(0, include.target.size() - 2));
  }
  std::vector<std::string> found;
  for (const auto& [module, targets] : includedBy)
    for (const std::string& target : targets)
      if (module < target && includedBy[target].contains(module))
        found.push_back(module + " <-> " + target);
  return found;
}

TEST(IncludeRules, EveryLayerIncludesOnlyItselfAndTheLayersBelow) {
  const std::vector<std::string> breaches = Breaches(KAVRO_SOURCE_DIR);
  EXPECT_TRUE(breaches.empty()) << Joined(breaches);
}

TEST(IncludeRules, NoTwoModulesIncludeEachOther) {
  const std::vector<std::string> pairs = MutualIncludes(KAVRO_SOURCE_DIR);
  EXPECT_TRUE(pairs.empty()) << Joined(pairs);
}

// The check itself, on a small tree with one file of each kind of breach.
TEST(IncludeRules, FindsUpwardSidewaysQtAndUnknownFolders) {
  const TempDir dir;
  const fs::path root = dir.path();
  const auto write = [&](const std::string& file, const std::string& text) {
    fs::create_directories((root / file).parent_path());
    std::ofstream(root / file) << text;
  };
  write("core/a.h", "#include \"core/b.h\"\n#include <vector>\n");
  write("views/flight/w.cpp",
        "#include \"ui/flight_document.h\"\n#include \"app/main_window.h\"\n");
  write("link/l.cpp", "#include \"sim/flight_generator.h\"\n");
  write("analysis/q.cpp", "#include <QString>\n");
  write("stray/s.cpp", "\n");
  std::vector<std::string> breaches = Breaches(root);
  std::sort(breaches.begin(), breaches.end());
  ASSERT_EQ(breaches.size(), 4U) << Joined(breaches);
  EXPECT_NE(breaches[0].find("analysis is plain C++ but includes <QString>"), std::string::npos);
  EXPECT_NE(breaches[1].find("link includes sim/flight_generator.h from layer sim"),
            std::string::npos);
  EXPECT_NE(breaches[2].find("no known layer"), std::string::npos);
  EXPECT_NE(breaches[3].find("views includes app/main_window.h from layer app"), std::string::npos);

  write("core/b.cpp", "#include \"core/b.h\"\n#include \"core/a.h\"\n");
  EXPECT_EQ(MutualIncludes(root), std::vector<std::string>{"core/a <-> core/b"});
}

} // namespace
} // namespace kavro::test
