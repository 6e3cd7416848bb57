#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kavro::test {

// One #include line of a source file.
struct Include {
  std::string file;
  int line = 0;
  std::string target; // what is between the quotes or the angle brackets
};

std::vector<Include> IncludesOf(const std::filesystem::path& file);

// The .h and .cpp files under root, its subfolders included.
std::vector<std::filesystem::path> SourceFilesUnder(const std::filesystem::path& root);

std::string Joined(const std::vector<std::string>& lines);

} // namespace kavro::test
