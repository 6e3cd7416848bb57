#include <string>

#include <gtest/gtest.h>

#include "logbook/content_hash.h"

namespace kavro::logbook {
namespace {

std::string HashOf(const std::string& text) {
  return ContentHash({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// Published test vectors, chosen so that the padding falls in the same
// block, exactly fills it, and spills into another one.
TEST(ContentHash, MatchesThePublishedDigests) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HashOf(c.message), c.digest) << c.message.size() << " bytes";
}

} // namespace
} // namespace kavro::logbook
