// Every source file includes only from its own layer and the layers below
// it, so that the build's layers stay what the design draws.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

struct Include {
  std::string file;
  int line = 0;
  std::string target;
};

std::vector<Include> IncludesOf(const fs::path& file) {
  static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
  static const std::regex angled(R"re(^\s*#\s*include\s*<([^>]+)>)re");
  std::vector<Include> includes;
  std::ifstream in(file);
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    std::smatch match;
    if (std::regex_search(text, match, quoted) || std::regex_search(text, match, angled))
      includes.push_back({file.string(), number, match[1]});
  }
  return includes;
}

// Breaches of the rules in the tree under root, one line each.
std::vector<std::string> Breaches(const fs::path& root) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
      continue;
    const std::string layer = entry.path().lexically_relative(root).begin()->string();
    const auto rule = AllowedBelow().find(layer);
    if (rule == AllowedBelow().end()) {
      found.push_back(entry.path().string() + ": folder is no known layer");
      continue;
    }
    for (const Include& include : IncludesOf(entry.path())) {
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
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
      continue;
    const fs::path relative = entry.path().lexically_relative(root);
    const std::string module = relative.parent_path().string() + "/" + relative.stem().string();
    for (const Include& include : IncludesOf(entry.path()))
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

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  return text;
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
