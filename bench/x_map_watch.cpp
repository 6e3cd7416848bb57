/*
 * Starts a private Xvfb and watches it for top-level windows being mapped, so a benchmark can time
 * how long a child process takes to show its main window. PrivateXServer forks Xvfb, learns the
 * display number through a pipe, and ends the server when destroyed. MapWatch connects to that
 * display, asks the root window for substructure notifications, and ties each MapNotify to a
 * process through the window's _NET_WM_PID property. After each WaitForMap the caller kills the
 * child and calls Drain, so events left from that child are discarded before the next wait.
 */
#include "x_map_watch.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace kavro::bench {

PrivateXServer::PrivateXServer() {
  // Xvfb picks a free display itself and writes its number to the pipe once
  // it accepts clients.
  int ready[2];
  // The write end is inherited by the forked Xvfb, which is handed its descriptor number by
  // -displayfd.
  if (pipe(ready) != 0)
    throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ < 0)
    throw std::runtime_error("fork");
  if (pid_ == 0) {
    close(ready[0]);
    const std::string fd = std::to_string(ready[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x900x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent must close its own write end: otherwise read below would never see end of file if
  // Xvfb died without writing, and the constructor would hang.
  close(ready[1]);
  std::string number;
  char c = 0;
  // Reads one byte at a time up to the newline or end of file, so a reply of "1\n" gives the
  // display ":1".
  while (read(ready[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(ready[0]);
  // Nothing read means Xvfb exited, or the exec failed and the child left with 127, before it
  // accepted clients.
  if (number.empty()) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("Xvfb did not start (is it installed?)");
  }
  display_ = ":" + number;
}

PrivateXServer::~PrivateXServer() {
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

MapWatch::MapWatch(const std::string& display) {
  connection_ = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(connection_))
    throw std::runtime_error("cannot connect to " + display);
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  // Substructure notification on the root delivers a MapNotify for each of its direct children,
  // which are the top-level windows.
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
  const char name[] = "_NET_WM_PID";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
  // Stays 0 when the atom request fails.
  pidAtom_ = atom ? atom->atom : 0;
  std::free(atom);
  xcb_flush(connection_);
}

MapWatch::~MapWatch() {
  xcb_disconnect(connection_);
}

// Reads _NET_WM_PID as a single 32-bit CARDINAL; a window without it, or with another type or
// length, gives 0.
pid_t MapWatch::WindowProcess(unsigned window) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection_,
      xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
  pid_t process = 0;
  if (reply && xcb_get_property_value_length(reply) == 4)
    process = static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
  std::free(reply);
  return process;
}

bool MapWatch::WaitForMap(pid_t process, int limitMs) {
  // The deadline is fixed once, so the repeated polls below never stretch the limit.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      bool found = false;
      // Masking off the high bit also accepts events that another client sent with SendEvent.
      if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        // Menus and tool tips bypass the window manager; the main window
        // does not.
        found = map->event == root_ && !map->override_redirect &&
                WindowProcess(map->window) == process;
      }
      std::free(event);
      if (found)
        return true;
    }
    // Checked before polling, since a broken connection would otherwise wait out the whole limit.
    if (xcb_connection_has_error(connection_))
      throw std::runtime_error("lost the X server");
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return false;
    // Blocks on the connection's socket for the time left; an interrupted poll (EINTR) just goes
    // round the loop again.
    pollfd wait{xcb_get_file_descriptor(connection_), POLLIN, 0};
    if (poll(&wait, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)
      throw std::runtime_error("poll");
  }
}

void MapWatch::Drain() {
  // A round trip makes sure every event sent before it has arrived.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
    std::free(event);
}

} // namespace kavro::bench
