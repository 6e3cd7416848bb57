#pragma once

#include <thread>

namespace kavro {

// Reads the system's font configuration on a thread of its own while the
// application object is made, so that the first text the main window lays
// out does not wait for it. Wait() before the first window is built.
class FontConfigWarmUp {
public:
  FontConfigWarmUp();
  ~FontConfigWarmUp();
  FontConfigWarmUp(const FontConfigWarmUp&) = delete;
  FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

  void Wait();

private:
  std::thread thread_;
};

} // namespace kavro
