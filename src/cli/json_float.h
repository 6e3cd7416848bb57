#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace kavro::cli {

// Writes a finite float as the JSON library prints it (the fewest digits
// that read back as the same float, "2.0" for whole numbers, "1e+06" and
// "1e-05" outside 0.0001 .. 999999) and returns the end; needs 32 chars of
// room. Faster than the library's own, for the series of a flight.
char* WriteJsonFloat(char* out, float value);

// Appends finite floats as WriteJsonFloat writes them, remembering the text of
// recent ones: a flight's series repeat values often (a sensor's 1024
// counts, the still pad before launch), and a repeat costs a lookup.
class JsonFloatAppender {
public:
  JsonFloatAppender();
  void Append(std::string& out, float value);

private:
  struct Entry {
    uint32_t bits = 0;
    uint8_t length = 0; // 0: empty
    char text[11];      // longer texts (rare: "-0.00012345678") are not kept
  };
  std::unique_ptr<std::array<Entry, 2048>> entries_;
};

} // namespace kavro::cli
