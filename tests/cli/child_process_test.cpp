// A program a test starts takes nothing from whoever runs the tests: not
// their standard input, environment, HOME or folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "support/piped_process.h"
#include "support/run_process.h"
#include "support/test_support.h"

namespace kavro::test {
namespace {

const char* const kReport = "cat; printf 'home=%s\\nfolder=%s\\nsecret=%s\\n' \"$HOME\" \"$(pwd)\" "
                            "\"$RUNNER_SECRET\"; ls -A \"$HOME\"";

// The runner's standard input, holding text, while the object lives.
class RunnerInputWithText {
public:
  RunnerInputWithText() {
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    EXPECT_EQ(write(pipeEnds[1], "runner's line\n", 14), 14);
    close(pipeEnds[1]);
    saved_ = dup(STDIN_FILENO);
    dup2(pipeEnds[0], STDIN_FILENO);
    close(pipeEnds[0]);
  }
  ~RunnerInputWithText() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }

private:
  int saved_ = -1;
};

void ExpectNothingInherited(const std::string& out) {
  EXPECT_EQ(out.find("runner's line"), std::string::npos) << out;
  EXPECT_NE(out.find("secret=\n"), std::string::npos) << out;
  const std::string runnerFolder = std::filesystem::current_path().string();
  EXPECT_EQ(out.find("folder=" + runnerFolder + "\n"), std::string::npos) << out;
  if (const char* runnerHome = std::getenv("HOME")) {
    EXPECT_EQ(out.find(std::string("home=") + runnerHome + "\n"), std::string::npos) << out;
  }
  // A fresh, empty HOME: the listing after the three lines is empty.
  EXPECT_TRUE(out.ends_with("secret=\n")) << out;
}

TEST(ChildProcess, GetsNoInputEnvironmentHomeOrFolderFromTheRunner) {
  const RunnerInputWithText input;
  const ScopedEnvironment secret("RUNNER_SECRET", "leaked");
  const ProcessResult run = RunProcess({"/bin/sh", "-c", kReport});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ExpectNothingInherited(run.out);

  PipedProcess piped({"/bin/sh", "-c", kReport});
  piped.CloseInput();
  ASSERT_EQ(piped.Finish(), 0) << piped.err();
  ExpectNothingInherited(piped.out());
}

} // namespace
} // namespace kavro::test
