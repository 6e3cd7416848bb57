#include "cli/kavro_cli.h"

#include <CLI/CLI.hpp>

namespace kavro::cli {

int Run(int argc, char** argv) {
  CLI::App app{"kavro: flight files of the VORN altimeter", "kavro"};
  app.require_subcommand(1);
  CLI11_PARSE(app, argc, argv);
  return kSuccess;
}

} // namespace kavro::cli
