#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_process.h"

namespace kavro::test {
namespace {

// What bash completes after the words, with kavro's own completion script.
std::string Completions(const std::string& words) {
  const std::string script = std::string("source <(\"$0\" --bash-completion) || exit 3\n"
                                         "cd \"$(mktemp -d)\" && touch flight.kdf notes.txt\n"
                                         "COMP_WORDS=(") +
                             words +
                             ")\n"
                             "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                             "_kavro\n"
                             "printf '%s\\n' \"${COMPREPLY[@]}\" | sort | tr '\\n' ' '\n";
  const ProcessResult run = RunProcess({"/bin/bash", "-c", script, KAVRO_CLI_PATH});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return run.out;
}

TEST(CommandLineDocuments, BashCompletesSubcommandsOptionsChoicesAndFiles) {
  const struct {
    const char* words;
    const char* expected;
  } cases[] = {
      {"kavro in", "info "},
      {"kavro altimeter pe", "peek "},
      {"kavro info --f", "--format "},
      {"kavro info --format ''", "auto csv-old kdf pre098 tessik "},
      {"kavro simulate --rate 2", "20 200 "},
      // A value that is a file, and a flag that takes none.
      {"kavro motor --eng-rasp fl", "flight.kdf "},
      {"kavro info --json --se", "--series "},
      {"kavro info n", "notes.txt "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Completions(c.words), c.expected) << c.words;
}

TEST(CommandLineDocuments, ManualPagesNameEveryCommandAndEndTheProgram) {
  const ProcessResult kavro = RunKavro({"--manual-page"});
  ASSERT_EQ(kavro.exitCode, 0) << kavro.err;
  EXPECT_EQ(kavro.out.rfind(".TH KAVRO 1 ", 0), 0u);
  for (const char* heading :
       {".SS \"kavro info [OPTIONS] FILE\"", ".SS \"kavro altimeter peek [OPTIONS] location\"",
        "\\fB\\-o, \\-\\-output\\fR \\fITEXT\\fR"})
    EXPECT_NE(kavro.out.find(heading), std::string::npos) << heading;
  // No line may start with a dot or quote that troff would take as a request.
  EXPECT_EQ(kavro.out.find("\n'"), std::string::npos);
}

} // namespace
} // namespace kavro::test
