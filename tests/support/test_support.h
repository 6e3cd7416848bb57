#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavro {
class RocketDB;
}

namespace kavro::test {

// A fresh empty folder under the system's temporary folder, removed when the
// object goes.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

// Sets an environment variable while the object lives, then restores the
// value it had or its absence.
class ScopedEnvironment {
public:
  ScopedEnvironment(std::string name, const std::string& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
  std::string name_;
  std::optional<std::string> previous_;
};

// Caps the size of any file this process writes while the object lives, so
// that a write runs out of room half-way as on a full disk (the error holds
// for root too); the signal such a write would raise is ignored meanwhile.
class ScopedFileSizeLimit {
public:
  explicit ScopedFileSizeLimit(uint64_t bytes);
  ~ScopedFileSizeLimit();
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
  uint64_t previousSoft_;
  void (*previousHandler_)(int);
};

std::vector<uint8_t> ReadBytes(const std::string& path);
std::string ReadText(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteText(const std::string& path, const std::string& text);

// Names of the files in a folder, sorted.
std::vector<std::string> ListFolder(const std::string& path);

// A version-3 flight of 100 samples with a calibrated accelerometer (gain 16
// counts/G) but sample-rate bytes of 0, which cannot be interpreted.
void FillFlightWithoutSampleRate(RocketDB& db);

} // namespace kavro::test
