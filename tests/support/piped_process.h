#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "support/child_surroundings.h"

namespace kavro::test {

// A program running with pipes on its standard input, output and error, so
// that a test can hold a dialogue with it: write a line, wait for an answer.
// Every wait ends as soon as its text arrives; the limit only keeps a broken
// program from hanging the test. The program runs in surroundings of its
// own (HOME, folder, environment).
class PipedProcess {
public:
  enum Stream { kOut, kErr };

  explicit PipedProcess(const std::vector<std::string>& argv);
  ~PipedProcess(); // a program still running is killed
  PipedProcess(const PipedProcess&) = delete;
  PipedProcess& operator=(const PipedProcess&) = delete;

  void Write(const std::string& text);
  void CloseInput();
  // Reads until the stream holds `text` `occurrences` times; false when the
  // program ended first or the limit passed.
  bool WaitFor(Stream stream, const std::string& text, int occurrences = 1);
  // Reads to the end of both streams and returns the exit code (128 + the
  // signal when killed; -1 when the limit passed).
  int Finish();
  void Signal(int signal);

  const std::string& out() const { return text_[kOut]; }
  const std::string& err() const { return text_[kErr]; }

private:
  // Reads what arrives within the time left; false when nothing more will.
  bool Pump(int milliseconds);

  ChildSurroundings surroundings_;
  pid_t pid_ = -1;
  int input_ = -1;
  int output_[2] = {-1, -1};
  std::string text_[2];
  bool exited_ = false;
};

} // namespace kavro::test
