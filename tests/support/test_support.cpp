/*
 * Provides helpers shared by the tests: a temporary folder that is removed with its object, guards
 * that set an environment variable or a file-size limit and restore the earlier state when they
 * go, whole-file reads and writes, a sorted folder listing, and a builder for one particular
 * flight record. Each guard records the old state in its constructor and puts it back in its
 * destructor.
 */
#include "support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <csignal>
#include <sys/resource.h>

#include "core/rocket_db.h"

namespace kavro::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kavro-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, which is why the pattern is a mutable string.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // This form of remove_all does not throw, so the destructor never throws; whatever cannot be
  // removed is left behind.
  std::filesystem::remove_all(path_, ignored);
}

ScopedEnvironment::ScopedEnvironment(std::string name, const std::string& value)
    : name_(std::move(name)) {
  // setenv may invalidate the pointer that getenv returned, so the old value is copied before the
  // change.
  if (const char* previous = std::getenv(name_.c_str()))
    previous_ = previous;
  ::setenv(name_.c_str(), value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
  if (previous_)
    ::setenv(name_.c_str(), previous_->c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

ScopedFileSizeLimit::ScopedFileSizeLimit(uint64_t bytes) {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  previousSoft_ = limit.rlim_cur;
  // While SIGXFSZ is ignored, a write past the limit fails with an error instead of ending the
  // process.
  previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit changes; the hard limit stays as read, which lets the destructor raise the
  // soft limit back.
  limit.rlim_cur = bytes;
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
    throw std::runtime_error("cannot limit the file size");
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = previousSoft_;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, previousHandler_);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file gives an empty result, not an error.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path))
    names.push_back(entry.path().filename().string());
  // directory_iterator gives no fixed order, so the names are sorted to make listings comparable.
  std::sort(names.begin(), names.end());
  return names;
}

void FillFlightWithoutSampleRate(RocketDB& db) {
  db.SourceVersion = 3;
  for (int i = 0; i < 100; ++i) {
    db.AppendAccHi(500);
    db.AppendBaroHi(800);
    db.AppendAccBaroLo(0);
    db.AppendState(0);
  }
  // The ±1 G words at 21 and 25; the rate bytes at 32 and 48 stay 0.
  db.SetConfigByte(21, (484 * 64) >> 8);
  db.SetConfigByte(25, (516 * 64) >> 8);
}

} // namespace kavro::test
