#pragma once

#include <cstdint>

namespace kavro {

// Where the altimeter engine queues the bytes it sends: the serial port in
// the program, a plain buffer in tests and benchmarks.
class ByteOutput {
public:
  virtual ~ByteOutput() = default;
  // Queues length bytes without blocking; the result follows sendData.
  virtual int32_t sendData(const uint8_t* data, int32_t length) = 0;
};

} // namespace kavro
