/*
 * Finds the include lines of source files. SourceFilesUnder lists the .h and .cpp files anywhere
 * below a root. IncludesOf reads one file line by line and records each quoted or angled include
 * with its 1-based line number. Joined turns the layer checks' findings into one text, each line
 * ended by a newline.
 */
#include "layers/source_includes.h"

#include <fstream>
#include <regex>

namespace kavro::test {

namespace fs = std::filesystem;

std::vector<Include> IncludesOf(const fs::path& file) {
  // Both patterns allow spaces before and after the #, so "# include <sys/stat.h>" counts; only
  // the text between the delimiters is kept.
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

std::vector<fs::path> SourceFilesUnder(const fs::path& root) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp"))
      files.push_back(entry.path());
  }
  return files;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  return text;
}

} // namespace kavro::test
