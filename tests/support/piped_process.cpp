/*
 * Starts a program with pipes on its standard input, output and error so that a test can hold a
 * dialogue with it. The constructor spawns the program in the folder and environment of its own
 * ChildSurroundings. Write and CloseInput feed the program's input. Pump reads whatever has
 * arrived into one text per stream, and WaitFor and Finish call Pump in a loop under a time limit.
 * Finish reads until both streams close and then reaps the program; the destructor kills and reaps
 * any program that Finish did not reap.
 */
#include "support/piped_process.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace kavro::test {
namespace {

// Each call to WaitFor or Finish gets this much time, counted from its own start.
constexpr auto kLimit = std::chrono::seconds(120);

// Turns the time left before end into a poll timeout and clamps it at 0 once end has passed, so
// callers can take 0 to mean the time is up.
int MillisecondsLeft(std::chrono::steady_clock::time_point end) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Each search starts one character past the last match, so matches may overlap: "aa" counts twice
// in "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

} // namespace

PipedProcess::PipedProcess(const std::vector<std::string>& argv) {
  // A write to a program that has ended must fail, not end the test.
  std::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  // O_CLOEXEC keeps the test's own pipe ends out of the program; the dup2 actions give the program
  // copies that lack the flag.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("cannot make pipes");
  std::vector<char*> args;
  for (const auto& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, surroundings_.folder().c_str());
  const int spawned =
      posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), surroundings_.environment());
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes the program's ends of the pipes so that the program's exit brings
  // end-of-file on the output pipes; otherwise Pump would never see the streams end.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  input_ = in[1];
  output_[kOut] = out[0];
  output_[kErr] = err[0];
  if (spawned != 0)
    throw std::runtime_error("cannot start " + argv[0]);
}

PipedProcess::~PipedProcess() {
  // The program is killed and then reaped so that no zombie outlives the object.
  if (!exited_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {input_, output_[kOut], output_[kErr]})
    if (fd >= 0)
      close(fd);
}

void PipedProcess::Write(const std::string& text) {
  size_t done = 0;
  // A failed write, such as EPIPE after the program ended (SIGPIPE is ignored), stops the loop
  // quietly. After CloseInput, calls do nothing.
  while (input_ >= 0 && done < text.size()) {
    const ssize_t n = write(input_, text.data() + done, text.size() - done);
    if (n <= 0)
      return;
    done += static_cast<size_t>(n);
  }
}

void PipedProcess::CloseInput() {
  if (input_ >= 0)
    close(input_);
  // With input_ at -1, later Write calls do nothing and the destructor does not close the
  // descriptor a second time.
  input_ = -1;
}

void PipedProcess::Signal(int signal) {
  if (!exited_)
    kill(pid_, signal);
}

bool PipedProcess::Pump(int milliseconds) {
  pollfd fds[2] = {{output_[kOut], POLLIN, 0}, {output_[kErr], POLLIN, 0}};
  if (output_[kOut] < 0 && output_[kErr] < 0)
    return false;
  // A poll timeout returns true when a wait was requested, so the caller can check its own clock;
  // a closed stream has fd -1, which poll skips.
  if (poll(fds, 2, milliseconds) <= 0)
    return milliseconds > 0;
  for (int stream : {kOut, kErr}) {
    if (!(fds[stream].revents & (POLLIN | POLLHUP | POLLERR)))
      continue;
    char buffer[4096];
    const ssize_t n = read(output_[stream], buffer, sizeof buffer);
    if (n > 0) {
      text_[stream].append(buffer, static_cast<size_t>(n));
    } else {
      // End-of-file or a read error closes the stream, and Finish's loop ends once both streams
      // are closed.
      close(output_[stream]);
      output_[stream] = -1;
    }
  }
  return true;
}

bool PipedProcess::WaitFor(Stream stream, const std::string& text, int occurrences) {
  const auto end = std::chrono::steady_clock::now() + kLimit;
  // The count covers all text read so far, including text read before this call: with occurrences
  // 2 and one "ok" already read, the call waits for one more.
  while (Count(text_[stream], text) < static_cast<size_t>(occurrences)) {
    const int left = MillisecondsLeft(end);
    // Pump returns false once both streams are closed, so a program that ended without printing
    // the text fails the wait at once rather than at the limit.
    if (left == 0 || !Pump(left))
      return false;
  }
  return true;
}

int PipedProcess::Finish() {
  const auto end = std::chrono::steady_clock::now() + kLimit;
  while (output_[kOut] >= 0 || output_[kErr] >= 0) {
    const int left = MillisecondsLeft(end);
    // On a timeout exited_ stays false, so the destructor kills the program.
    if (left == 0)
      return -1;
    Pump(left);
  }
  int status = 0;
  if (waitpid(pid_, &status, 0) != pid_)
    return -1;
  exited_ = true;
  // A program killed by SIGKILL (9) gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace kavro::test
