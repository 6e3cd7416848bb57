#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kavro::test {

// A pseudo-terminal whose master side the test plays, with the slave's path
// to hand to the serial port.
class PtyPair {
public:
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  const std::string& slavePath() const { return slavePath_; }
  void Write(const std::vector<uint8_t>& bytes);
  // Bytes waiting to be read at the slave side.
  int QueuedAtSlave() const;
  // Reads until count bytes arrived or the hang guard ran out.
  std::vector<uint8_t> ReadExactly(size_t count);
  void CloseMaster();

private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

// Waits for a condition that another thread makes true; the limit only
// guards against a hang and is never what a test measures.
bool WaitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds limit = std::chrono::seconds(10));

// Counts and bytes collected from the port thread.
class Collector {
public:
  void Add(uint8_t byte);
  void Count();
  std::vector<uint8_t> Bytes() const;
  int Counted() const;

private:
  mutable std::mutex mutex_;
  std::vector<uint8_t> bytes_;
  int counted_ = 0;
};

} // namespace kavro::test
