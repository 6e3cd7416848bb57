/*
 * Passes the arguments to Run and exits with its returned code.
 */
#include "cli/kavro_cli.h"

int main(int argc, char** argv) {
  return kavro::cli::Run(argc, argv);
}
