#pragma once

#include <sys/types.h>

#include <string>

struct xcb_connection_t;

namespace kavro::bench {

// A private X server for the benchmark: Xvfb on a free display, ended with
// the object.
class PrivateXServer {
public:
  PrivateXServer();
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // ":N"
  const std::string& display() const { return display_; }

private:
  pid_t pid_ = 0;
  std::string display_;
};

// Watches the X server's root window for top-level windows being mapped,
// as a window manager would see them.
class MapWatch {
public:
  explicit MapWatch(const std::string& display);
  ~MapWatch();
  MapWatch(const MapWatch&) = delete;
  MapWatch& operator=(const MapWatch&) = delete;

  // Waits until a top-level window of the process is mapped; false when
  // none was within the time limit.
  bool WaitForMap(pid_t process, int limitMs);
  // Throws away the events of windows gone since.
  void Drain();

private:
  pid_t WindowProcess(unsigned window);

  xcb_connection_t* connection_ = nullptr;
  unsigned root_ = 0;
  unsigned pidAtom_ = 0;
};

} // namespace kavro::bench
