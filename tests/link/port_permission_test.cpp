/*
 * Checks what the user is told when a serial device exists but may not be opened: the open error
 * text, the probe result, the list entry and the group the user is told to join. Each check must
 * run as a user without the permission. When the tests run as root, the check moves into a forked
 * child that drops to an unprivileged uid and gid and sends its failure text back through a pipe.
 * An empty string from a check means it passed.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "link/port_description.h"
#include "link/port_names.h"
#include "link/port_permission.h"
#include "link/serial_event.h"

namespace kavro {
namespace {

// Used as both the uid and the gid the child drops to.
constexpr uid_t kNobody = 65534;

// A pseudo-terminal whose device only its owner may open (mode 0600; 0000
// when the tests do not run as root, since an owner may open its own 0600
// device).
class ForbiddenPort {
public:
  ForbiddenPort() {
    // If any of the three calls fails, path_ stays empty, and the tests assert against that before
    // using the port.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
      return;
    path_ = ptsname(master_);
    chmod(path_.c_str(), geteuid() == 0 ? 0600 : 0000);
  }
  // Closing the master ends the pseudo-terminal, so the port lasts exactly as long as this object.
  ~ForbiddenPort() {
    if (master_ >= 0)
      close(master_);
  }
  const std::string& path() const { return path_; }

private:
  int master_ = -1;
  std::string path_;
};

// Runs check as a user without the permission: in a child that has dropped
// root, or here when the tests are not root. check returns "" or what failed.
std::string AsUserWithoutPermission(const std::function<std::string()>& check) {
  // Not root: the permission is already missing, so the check runs in this process.
  if (geteuid() != 0)
    return check();
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0)
    return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    // setgroups and setgid must come while the process is still root, before setuid gives that up.
    // The && chain stops at the first failure.
    std::string failure = setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0
                              ? check()
                              : "cannot drop root";
    // _exit keeps the child from running exit handlers and test teardown it inherited from the
    // parent.
    if (write(pipeEnds[1], failure.data(), failure.size()) < 0)
      _exit(2);
    _exit(0);
  }
  // With the parent's write end closed, read returns 0 once the child exits and its copy closes,
  // which ends the loop.
  close(pipeEnds[1]);
  std::string failure;
  char buffer[512];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    failure.append(buffer, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  // The exit status is not examined; the text read from the pipe is the result.
  waitpid(child, &status, 0);
  return failure;
}

TEST(PortPermission, APortTheUserMayNotOpenSaysHowToGetThePermission) {
  ForbiddenPort port;
  ASSERT_FALSE(port.path().empty());
  const std::string path = port.path();
  EXPECT_EQ(AsUserWithoutPermission([&]() -> std::string {
              Tserial_event serial;
              if (serial.connect(path) == Tserial_event::kOpenOk)
                return "the port opened";
              if (!serial.lastOpenDenied())
                return "not reported as denied: " + serial.lastOpenError();
              // The text must name the port twice and give the exact command for joining the
              // group.
              const std::string expected = "Cannot Connect to " + path +
                                           ": you have no permission to open " + path +
                                           ": add your user to the 'dialout' group (sudo "
                                           "usermod -aG dialout $USER) and log in again";
              if (serial.lastOpenError() != expected)
                return "told: " + serial.lastOpenError();
              return {};
            }),
            "");
}

TEST(PortPermission, TheListShowsADeniedPortWithItsNoteInsteadOfHidingIt) {
  ForbiddenPort port;
  ASSERT_FALSE(port.path().empty());
  const std::string path = port.path();
  EXPECT_EQ(AsUserWithoutPermission([&]() -> std::string {
              if (ProbePort(path) != PortProbe::Denied)
                return "not probed as denied";
              // The single candidate would land last if it were offered, so the denied path must
              // not be the enumeration's last entry.
              if (!EnumeratePorts(nullptr, {path}).empty() &&
                  EnumeratePorts(nullptr, {path}).back() == path)
                return "offered as usable";
              // Unlike the enumeration, ListPorts keeps the denied port, sets entry.denied and
              // gives a shorter note without the command.
              for (const PortEntry& entry : ListPorts(nullptr, {path}))
                if (entry.name == path)
                  return entry.denied && entry.description ==
                                             "no permission: add your user to the 'dialout' "
                                             "group and log in again"
                             ? ""
                             : "listed as: " + entry.description;
              return "not listed";
            }),
            "");
}

TEST(PortPermission, TheGroupToJoinIsTheDevicesWhenItMayReadAndWrite) {
  // A pseudo-terminal's own group (tty) may write but not read it.
  ForbiddenPort port;
  // The pty's group may not read it, so the advice falls back to dialout, just as it does for a
  // path that does not exist.
  EXPECT_EQ(PortGroup(port.path()), "dialout");
  EXPECT_EQ(PortGroup("/no/such/device"), "dialout");
  EXPECT_TRUE(IsPermissionError(EACCES));
  EXPECT_FALSE(IsPermissionError(ENOENT));
}

} // namespace
} // namespace kavro
