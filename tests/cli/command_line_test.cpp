// kavro builds the options of only the commands named on its line; every
// help text and usage error must read as when all of them are built.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/kavro_cli.h"

namespace kavro::test {
namespace {

using Args = std::vector<std::string>;

struct Printed {
  std::string out;
  std::string err;
  int exitCode = 0;
};

// What kavro prints for a line that ends in help or a usage error, with the
// options of every command or of those named on the line. The line must not
// parse: a parsed line would run its command.
Printed HelpOrError(const Args& args, bool everyCommand) {
  CLI::App app;
  int exitCode = 0;
  cli::BuildCommandLine(app, exitCode, [&](std::string_view name) {
    return everyCommand || std::find(args.begin(), args.end(), name) != args.end();
  });
  std::vector<const char*> argv{"kavro"};
  for (const std::string& arg : args)
    argv.push_back(arg.c_str());
  std::ostringstream out, err;
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& error) {
    const int code = app.exit(error, out, err);
    return {out.str(), err.str(), code};
  }
  ADD_FAILURE() << "the line parsed";
  return {};
}

// The words that reach every command and nested subcommand, "altimeter peek".
void CollectPaths(const CLI::App& command, const Args& path, std::vector<Args>& paths) {
  for (const CLI::App* sub : command.get_subcommands([](const CLI::App*) { return true; })) {
    Args subPath = path;
    subPath.push_back(sub->get_name());
    paths.push_back(subPath);
    CollectPaths(*sub, subPath, paths);
  }
}

TEST(CommandLine, OnlyTheNamedCommandsOptionsGiveTheSameHelpAndErrors) {
  CLI::App full;
  int exitCode = 0;
  cli::BuildCommandLine(full, exitCode, [](std::string_view) { return true; });
  std::vector<Args> paths;
  CollectPaths(full, {}, paths);
  ASSERT_GT(paths.size(), 30u);

  std::vector<Args> lines{
      {},
      {"--help"},
      {"-h"},
      {"frobnicate"},
      {"--frobnicate"},
      {"--help", "info"},
      {"ports", "info", "--json"},
      {"log", "info"},
      {"simulate", "-o", "x.kdf", "--rate", "33"},
      {"export", "interpreted", "f.kdf", "-o", "x", "--acc", "furlongs"},
      {"info", "f.kdf", "--series"},
      {"info", "--format", "xyz", "f.kdf"},
      {"altimeter", "--port", "/dev/null", "profile-read", "3"},
      {"log", "list", "--sort", "nowhere"},
  };
  for (const Args& path : paths) {
    Args help = path;
    help.push_back("--help");
    lines.push_back(help);
    Args unknown = path;
    unknown.push_back("--no-such-option");
    lines.push_back(unknown);
  }
  for (const Args& line : lines) {
    std::string joined;
    for (const std::string& word : line)
      joined += word + " ";
    SCOPED_TRACE(joined);
    const Printed all = HelpOrError(line, true);
    const Printed named = HelpOrError(line, false);
    EXPECT_EQ(named.out, all.out);
    EXPECT_EQ(named.err, all.err);
    EXPECT_EQ(named.exitCode, all.exitCode);
    EXPECT_FALSE(all.out.empty() && all.err.empty());
  }
}

TEST(CommandLine, HelpListsEveryCommandWithoutBuildingAny) {
  const Printed help = HelpOrError({"--help"}, false);
  EXPECT_EQ(help.exitCode, 0);
  for (const char* name : {"info", "export", "convert", "simulate", "download", "ports",
                           "altimeter", "motor", "log", "sim-compare"})
    EXPECT_NE(help.out.find("\n  " + std::string(name) + " "), std::string::npos) << name;
}

} // namespace
} // namespace kavro::test
