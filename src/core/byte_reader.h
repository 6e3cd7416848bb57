#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace kavro {

// Little-endian field access on raw bytes; the caller has checked the size.
inline uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline int32_t LoadI32(const uint8_t* p) {
  return static_cast<int32_t>(LoadU32(p));
}
inline float LoadF32(const uint8_t* p) {
  return std::bit_cast<float>(LoadU32(p));
}
inline int16_t LoadI16(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

// Walks a byte image front to back. A read that the remaining bytes cannot
// satisfy records why and fails; every later read fails too, so a parser can
// read a whole layout and look at ok() once. Failed reads yield zeros.
class ByteReader {
public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  size_t remaining() const { return bytes_.size() - position_; }

  // Keeps the first failure only: later ones are consequences of it.
  void Fail(std::string message) {
    if (ok())
      error_ = std::move(message);
  }

  // The next size bytes, or an empty span when they are not all there (the
  // caller words the failure, since only it knows what was announced).
  std::span<const uint8_t> Take(size_t size) {
    if (!ok() || size > remaining())
      return {};
    auto taken = bytes_.subspan(position_, size);
    position_ += size;
    return taken;
  }

  // A fixed-size block, zeros when it is cut short.
  template <size_t N> std::array<uint8_t, N> Block(std::string_view what) {
    std::array<uint8_t, N> block{};
    if (!ok())
      return block;
    if (N > remaining()) {
      Fail(fmt::format("truncated: {} needs {} bytes, {} present", what, N, remaining()));
      return block;
    }
    std::memcpy(block.data(), bytes_.data() + position_, N);
    position_ += N;
    return block;
  }

  int32_t Int32(std::string_view what) { return LoadI32(Block<4>(what).data()); }

private:
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
  std::string error_;
};

} // namespace kavro
